// The grid filled by window, on a list of its own in the test database (both engines): it shows,
// sorts, totals and hands out hidden fields exactly as a grid filled with every row does, while
// it holds only the windows near where it has been.
#include "SumGrid.h"
#include "WindowedRows.h"

#include "RecordingGrid.h"
#include "TestDatabase.h"

#include <QScrollBar>

class TestSumGridWindow : public QObject {
    Q_OBJECT

private slots:
    void windowedFillShowsWhatAFullFillShows();
    void windowedSortAndTotalsMatchAFullGrid_data();
    void windowedSortAndTotalsMatchAFullGrid();
    void writingACellReadsTheWholeList();
    void emptyListShowsItsTitles();
    void aShortListTakesOneStatement();
    void scrollingReadsOnlyTheWindowsOnScreen();
    void plainTableTakesEveryRowInOrder();
};

namespace {

constexpr int Rows = 1234; // thirteen windows, the last one short

const char *const Syllables[] = {"张", "李", "王", "赵", "安", "毕", "曹", "邓"};

// T_LIST: an id, a name (many alike, for a stable sort to show), an amount with cents, a count
// and a code kept out of view.
void createList(TestDatabase &db)
{
    db.exec(QStringLiteral("CREATE TABLE T_LIST (ID INTEGER PRIMARY KEY, NAME VARCHAR(40), AMOUNT DOUBLE PRECISION, "
                           "N INTEGER, CODE VARCHAR(10))"));
    TPublic sql;
    QVERIFY(sql.ExecSQLRepeated(
        QStringLiteral("INSERT INTO T_LIST (ID, NAME, AMOUNT, N, CODE) VALUES (:id, :name, :amount, :n, :code)"), Rows,
        [](qsizetype i) {
            // Ids out of the list's order, so the order is the statement's, not the table's.
            const int id = int((i * 7919) % 100003) + 1;
            return SqlParams{{"id", id},
                             {"name", QString::fromUtf8(Syllables[i % 8]) + QString::fromUtf8(Syllables[(i / 8) % 8])},
                             {"amount", i % 5 == 0 ? QVariant() : QVariant(double(i % 97) + 0.125 * double(i % 3))},
                             {"n", int(i % 13)},
                             {"code", QStringLiteral("C%1").arg(i)}};
        }));
}

WindowedListQuery listQuery()
{
    return WindowedListQuery{
        .columns = QStringLiteral("T.ID AS \"编号\", T.NAME AS \"名称\", T.AMOUNT AS \"金额\", T.N AS \"数量\", "
                                  "T.CODE AS \"代码\""),
        .from = QStringLiteral("FROM T_LIST T WHERE T.N >= :least"),
        .key = QStringLiteral("T.ID"),
        .orderBy = QStringLiteral("T.N, T.ID"),
        .params = {{"least", 0}},
        .keysFrom = QString(),
        .fewRowsExpected = false};
}

const ColumnSet Money{3};
const ColumnSet Hidden{5}; // the code

// The same list filled the ordinary way, every row at once.
void fillWhole(TSumGrid &grid)
{
    TPublic sql;
    WindowedRows rows(listQuery());
    QVERIFY(sql.OpenQuery(rows.wholeStatement(), rows.params()));
    grid.ShowDataSet(sql.Query(), AllRows, {}, Money, {}, {}, Hidden);
}

bool fillWindowed(TSumGrid &grid)
{
    return grid.ShowWindowed(std::make_shared<WindowedRows>(listQuery()), {}, Money, {}, Hidden);
}

QList<QStringList> everyRow(const TSumGrid &grid)
{
    QList<QStringList> rows;
    for (int row = 0; row < grid.RowCount(); ++row)
        rows.append(grid.RowTexts(row) << grid.HiddenRecord(row));
    return rows;
}

} // namespace

void TestSumGridWindow::windowedFillShowsWhatAFullFillShows()
{
    TestDatabase db;
    createList(db);
    TSumGrid whole;
    fillWhole(whole);
    TSumGrid windowed;
    QVERIFY(fillWindowed(windowed));
    QVERIFY(windowed.isWindowed());
    // Filled, it has read one window: the first screen.
    QCOMPARE(windowed.WindowsHeld(), 1);
    QCOMPARE(windowed.RowCount(), Rows + 1);
    QCOMPARE(windowed.ColCount(), whole.ColCount());
    QCOMPARE(windowed.TextColumns(), whole.TextColumns());
    QCOMPARE(windowed.GetCellByTitle(Rows, QStringLiteral("代码")), whole.GetCellByTitle(Rows, QStringLiteral("代码")));
    QCOMPARE(windowed.GetHiddenValue(QStringLiteral("代码"), 777), whole.GetHiddenValue(QStringLiteral("代码"), 777));
    QCOMPARE(everyRow(windowed), everyRow(whole));
    // Having been everywhere it keeps no more than its bound.
    QVERIFY(windowed.WindowsHeld() <= 40);
    QVERIFY(windowed.isWindowed());
    QVERIFY(db.messages.shown.isEmpty());
}

void TestSumGridWindow::windowedSortAndTotalsMatchAFullGrid_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("ascending");
    QTest::newRow("names, pinyin order") << 2 << true;
    QTest::newRow("names, backwards") << 2 << false;
    QTest::newRow("amounts, empty ones first") << 3 << true;
    QTest::newRow("counts, largest first") << 4 << false;
    QTest::newRow("ids") << 1 << true;
}

void TestSumGridWindow::windowedSortAndTotalsMatchAFullGrid()
{
    QFETCH(int, column);
    QFETCH(bool, ascending);
    TestDatabase db;
    createList(db);
    TSumGrid whole;
    fillWhole(whole);
    TSumGrid windowed;
    QVERIFY(fillWindowed(windowed));
    for (TSumGrid *grid : {&whole, &windowed}) {
        grid->MarkRow(3, true);
        QVERIFY(grid->AddTotalRow({3, 4}, {1}));
        QVERIFY(grid->SortColumn(column, ascending));
    }
    QVERIFY(windowed.isWindowed());
    // Same order, ties as they stood; the total row stays last, marks stay with their positions.
    QCOMPARE(everyRow(windowed), everyRow(whole));
    QVERIFY(windowed.IsRowSelected(3));
    QCOMPARE(windowed.Total(3), whole.Total(3));
    QCOMPARE(windowed.Total(4), whole.Total(4));
    QCOMPARE(windowed.Cells(1, Rows + 1), QStringLiteral(" 合计"));
    QVERIFY(db.messages.shown.isEmpty());
}

void TestSumGridWindow::writingACellReadsTheWholeList()
{
    TestDatabase db;
    createList(db);
    TSumGrid whole;
    fillWhole(whole);
    TSumGrid windowed;
    QVERIFY(fillWindowed(windowed));
    windowed.setCells(2, 900, QStringLiteral("改过"));
    whole.setCells(2, 900, QStringLiteral("改过"));
    QVERIFY(!windowed.isWindowed());
    QCOMPARE(everyRow(windowed), everyRow(whole));
    // Row numbers are written as marks change, and keep the list read by window.
    TSumGrid again;
    QVERIFY(fillWindowed(again));
    again.SelectRow(1000, true);
    QVERIFY(again.isWindowed());
    QCOMPARE(again.SelectedRows(), QList<int>{1000});
    QCOMPARE(again.Cells(0, 1000), QStringLiteral("1000"));
}

void TestSumGridWindow::emptyListShowsItsTitles()
{
    TestDatabase db;
    createList(db);
    WindowedListQuery none = listQuery();
    none.params = {{"least", 99}};
    TSumGrid grid;
    QVERIFY(grid.ShowWindowed(std::make_shared<WindowedRows>(none), {}, Money, {}, Hidden));
    QVERIFY(grid.isEmpty());
    QVERIFY(!grid.isWindowed());
    QCOMPARE(grid.RowTexts(0), (QStringList{"序号", "编号", "名称", "金额", "数量"}));
    QVERIFY(db.messages.shown.isEmpty());
}

void TestSumGridWindow::aShortListTakesOneStatement()
{
    TestDatabase db;
    createList(db);
    const auto statementsOf = [&db](const WindowedListQuery &list, int rows) {
        TSumGrid grid;
        const quint64 trips = db.connection().roundTrips();
        if (!grid.ShowWindowed(std::make_shared<WindowedRows>(list), {}, Money, {}, Hidden) || grid.RowCount() - 1 != rows)
            return -1;
        grid.Cells(2, qMin(rows, WindowedRows::WindowSize)); // the first window came with the fill
        return int(db.connection().roundTrips() - trips);
    };
    // A search that finds less than a window (the 94 rows of count 12): one statement.
    WindowedListQuery search = listQuery();
    search.fewRowsExpected = true;
    search.params = {{"least", 12}};
    QCOMPARE(statementsOf(search, 94), 1);
    // One that finds more, and the whole list: the first window and the keys of every row.
    search.params = {{"least", 0}};
    QCOMPARE(statementsOf(search, Rows), 2);
    QCOMPARE(statementsOf(listQuery(), Rows), 2);
    // Both show what a fill with every row shows.
    TSumGrid whole;
    fillWhole(whole);
    TSumGrid found;
    QVERIFY(found.ShowWindowed(std::make_shared<WindowedRows>(search), {}, Money, {}, Hidden));
    QCOMPARE(everyRow(found), everyRow(whole));
}

void TestSumGridWindow::scrollingReadsOnlyTheWindowsOnScreen()
{
    TestDatabase db;
    createList(db);
    TSumGrid grid;
    grid.resize(800, 500);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(fillWindowed(grid));
    grid.repaint();
    QCOMPARE(grid.WindowsHeld(), 1);
    // To the end, as the scroll bar's handle is dragged there.
    QScrollBar *bar = grid.verticalScrollBar();
    bar->setValue(bar->maximum());
    grid.repaint();
    QVERIFY(grid.WindowsHeld() <= 3);
    const QModelIndex last = grid.indexAt(QPoint(grid.columnViewportPosition(1) + 2, grid.viewport()->height() - 3));
    QCOMPARE(last.row() + 1, Rows);
    TSumGrid whole;
    fillWhole(whole);
    QCOMPARE(last.data().toString(), whole.Cells(1, Rows));
    QCOMPARE(grid.Cells(4, Rows), whole.Cells(4, Rows));
}

void TestSumGridWindow::plainTableTakesEveryRowInOrder()
{
    TestDatabase db;
    createList(db);
    RecordingGrid table;
    QVERIFY(table.ShowWindowed(std::make_shared<WindowedRows>(listQuery()), {}, Money, {}, Hidden));
    QCOMPARE(table.rows.size(), Rows);
    QCOMPARE(table.titles.first(), QStringLiteral("编号"));
    QCOMPARE(table.hidden, Hidden);
    TSumGrid whole;
    fillWhole(whole);
    for (int row : {1, 500, Rows})
        QCOMPARE(table.rows.at(row - 1).at(0), whole.Cells(1, row));
}

QTEST_MAIN(TestSumGridWindow)
#include "tst_sumgrid_window.moc"
