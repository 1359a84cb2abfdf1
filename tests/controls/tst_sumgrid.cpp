/*
 * Fills a TSumGrid from a small SQLite table and checks texts, hidden values, totals, sorting,
 * marks, mouse handling and column widths through the grid's public calls. Qt Test runs init
 * before a test and cleanup after it, so a test starts with its own database, a fresh application
 * state and an empty message recorder. A typical test runs SQL through query, hands the result to
 * ShowDataSet and reads cells back; errors the grid reports arrive in messages by way of appState.
 * Two row counts meet here: in the grid's own calls row 0 is the title row, while model row 0 is
 * the first data row.
 */
#include "SumGrid.h"

#include "AppState.h"
#include "RecordingMessages.h"

#include <QAbstractItemModelTester>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// A small in-memory table per test: names, amounts, counts and codes, as a list would show them.
class TestSumGrid : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup by name around a test function, and once more for every row
    // of a data-driven one.
    void init();
    void cleanup();

    void emptyResultShowsTitlesAndNoRow();
    void gridNeverFilledShowsNoPlaceholders();
    void fillBuildsColumnsRowsAndTitles();
    void hiddenFieldsAreSkippedAndReadableByExactName();
    void rowLimitShowsFirstRows();
    void fillReadsForwardOnlyAndPositionedQueries();
    // A slot whose name ends in _data fills the table for the slot of the same name without the
    // ending; renaming one of the pair alone breaks the link.
    void moneyFormat_data();
    void moneyFormat();
    void moneyFormatOfNumbers_data();
    void moneyFormatOfNumbers();
    void moneyColumnOfNumberField_data();
    void moneyColumnOfNumberField();
    void numberColumnTypedByItsFirstRow();
    void moneyTotalsComeFromTheValues();
    void totalRowSumsAndCounts();
    void nonNumericCellsAreReportedNotFatal();
    void sortKeepsTotalRowRowNumbersAndMarks();
    void sortTextInPinyinOrderAndNumbersAsNumbers();
    void swapRowsMovesCellsAndHiddenValuesOnly();
    void getCellByTitleFallsBackToRowNumber();
    void singleMarkModeClearsPreviousMark();
    void marksAndSignals();
    void contextMenuCaptionsAndRangeMark();
    void mouseTicksCheckBoxAndDoubleClickRemembersCell();
    void totalRowCarriesNoMark();
    void titlesOfAListNotReadYet();
    void stretchColSharesTheWidth();
    void stretchColGrowsClippedColumns();
    void stretchColFitsTheTotalRowWithoutScrolling();
    void stretchColFollowsTheGridWidth();
    void modelPassesModelTester();

private:
    // Declared outside the slots section, so Qt Test does not run it as a test.
    QSqlQuery query(const QString &sql);

    // Handle to the connection "grid". Cleanup has to empty it before that connection can be
    // removed.
    QSqlDatabase db;
    // The application state holds a plain pointer to this recorder. As a member it outlives the
    // single tests, and init clears it between them.
    RecordingMessages messages;
};

// Builds the table T that the queries of most tests read, then points the application state at the
// recorder.
void TestSumGrid::init()
{
    // An in-memory SQLite database lives only as long as its connection, so opening a new one here
    // gives the test a table no earlier test has touched.
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("grid"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(db.open());
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE T (ID INTEGER, NAME TEXT, SERV_ID INTEGER, AMOUNT REAL, NOTE TEXT)")));
    // Expected values in many tests come straight from these rows: the amounts add up to 16.50,
    // the IDs to 6, and the third note is null. The names sort differently by pinyin and by code
    // point. Changing a row means changing those expectations too.
    const QList<QVariantList> rows = {
        {1, QStringLiteral("张三"), 101, 5.0, QStringLiteral("a")},
        {2, QStringLiteral("李四"), 102, 10.5, QStringLiteral("b")},
        {3, QStringLiteral("王五"), 103, 1.0, QString()},
    };
    for (const QVariantList &row : rows) {
        q.prepare(QStringLiteral("INSERT INTO T VALUES (?, ?, ?, ?, ?)"));
        // Values are bound by position, so their order in a row must follow the column order of T.
        for (const QVariant &value : row)
            q.addBindValue(value);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    messages.clear();
    // The state is replaced first and the recorder set afterwards; the other way round the
    // assignment would wipe the pointer again.
    appState() = AppState();
    appState().messages = &messages;
}

// Undoes init, so neither the recorder's pointer nor the connection name is carried into the next
// test.
void TestSumGrid::cleanup()
{
    appState() = AppState();
    db.close();
    // Qt warns that a connection is still in use if removeDatabase runs while a QSqlDatabase copy
    // refers to it. Assigning an empty handle drops the member's copy first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("grid"));
}

// Runs sql on the test's connection and returns the executed query, placed before its first row.
QSqlQuery TestSumGrid::query(const QString &sql)
{
    QSqlQuery q(db);
    // The QVERIFY macros leave by a plain return, which a function with a result cannot use, so a
    // faulty statement ends the whole run with the driver's message instead.
    if (!q.exec(sql))
        qFatal("%s", qPrintable(q.lastError().text()));
    return q;
}

// The grid is first given rows, a total row and marks, so the empty fill that follows has
// something to drop.
void TestSumGrid::emptyResultShowsTitlesAndNoRow()
{
    TSumGrid grid;
    QSqlQuery full = query(QStringLiteral("SELECT NAME 姓名 FROM T"));
    grid.ShowDataSet(full, AllRows, {}, {}, {}, {}, {});
    QVERIFY(grid.AddTotalRow({}, {1}));
    grid.SelectAllRows(true);
    QVERIFY(grid.HasSelectEd());

    // The hidden field has no title; the shown ones keep theirs, and no row is drawn under them.
    QSqlQuery none = query(QStringLiteral("SELECT NAME 姓名, AMOUNT, NOTE 备注 FROM T WHERE ID < 0"));
    // Field 2, AMOUNT, is hidden. Fields are numbered from 1 in the order of the SELECT.
    grid.ShowDataSet(none, AllRows, {}, {}, {}, {}, {2});
    QVERIFY(grid.isEmpty());
    // An empty result still counts two rows: the titles and one blank row. The blank one is model
    // row 0, which the view hides.
    QCOMPARE(grid.RowCount(), 2);
    QCOMPARE(grid.RowTexts(0), QStringList({"序号", "姓名", "备注"}));
    QCOMPARE(grid.RowTexts(1), QStringList({"", "", ""}));
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("姓名"));
    QVERIFY(grid.isRowHidden(0));
    QVERIFY(!grid.HasSelectEd());
    QVERIFY(grid.SumColumns().isEmpty());
    // The hidden field is known by name, but without a record its value is an empty string.
    QCOMPARE(grid.GetHiddenValue(QStringLiteral("AMOUNT"), 1), QString());
    // A total row under no rows is still shown; the empty row stays away.
    QVERIFY(grid.AddTotalRow({}, {1}));
    // The total row is appended after the blank row, so it is model row 1 and the blank one keeps
    // its place and stays hidden.
    QVERIFY(grid.isRowHidden(0));
    QVERIFY(!grid.isRowHidden(1));

    // The next fill with rows clears the flag and shows its first row again.
    QSqlQuery again = query(QStringLiteral("SELECT NAME 姓名 FROM T"));
    grid.ShowDataSet(again);
    QVERIFY(!grid.isEmpty());
    QVERIFY(!grid.isRowHidden(0));
    QCOMPARE(grid.Cells(1, 1), QStringLiteral("张三"));

    // A form that writes its own rows after clearing sees them.
    grid.ClearGrid();
    // Clearing leaves the same blank, hidden row as an empty result. Writing into it with setCells
    // is what makes it visible again.
    QVERIFY(grid.isRowHidden(0));
    grid.setCells(1, 1, QStringLiteral("手写"));
    QVERIFY(!grid.isRowHidden(0));
}

// Qt's stock models label a section without a title with its number. Before the first fill the
// header must stay blank instead.
void TestSumGrid::gridNeverFilledShowsNoPlaceholders()
{
    TSumGrid grid;
    for (int c = 0; c < grid.ColCount(); ++c)
        QCOMPARE(grid.model()->headerData(c, Qt::Horizontal).toString().trimmed(), QString());
    QVERIFY(grid.isRowHidden(0));
}

void TestSumGrid::fillBuildsColumnsRowsAndTitles()
{
    TSumGrid grid;
    QSqlQuery q = query(QStringLiteral("SELECT ID 编号, NAME 姓名, AMOUNT 金额, NOTE 备注, 1000000.0 大数, 0.1 + 0.2 小数 FROM T ORDER BY ID"));
    // After the row limit come sets of column numbers. The first names the link columns, the
    // second the money columns; column 3 is in the second and third, and comes out with two
    // decimals and aligned to the right.
    grid.ShowDataSet(q, AllRows, {2}, {3}, {3}, {}, {});
    // Three records and the title row make 4 rows; six fields and the row-number column make 7
    // columns.
    QCOMPARE(grid.RowCount(), 4);
    QCOMPARE(grid.ColCount(), 7);
    QCOMPARE(grid.RowTexts(0), QStringList({"序号", "编号", "姓名", "金额", "备注", "大数", "小数"}));
    // Floating-point values in plain notation with at most 15 significant digits.
    QCOMPARE(grid.RowTexts(1), QStringList({"1", "1", "张三", "5.00", "a", "1000000", "0.3"}));
    QCOMPARE(grid.RowTexts(2), QStringList({"2", "2", "李四", "10.50", "b", "1000000", "0.3"}));
    QCOMPARE(grid.RowTexts(3), QStringList({"3", "3", "王五", "1.00", "", "1000000", "0.3"}));
    // Text columns are told by their field: the name and the note are in, the computed numbers in
    // columns 5 and 6 are not.
    QCOMPARE(grid.TextColumns(), ColumnSet({2, 4}));
    QCOMPARE(grid.LinkColumns(), ColumnSet({2}));
    QVERIFY(grid.SumColumns().isEmpty());
    QVERIFY(grid.isEnabled());
    // The titles are the view's header; model row 0 is the first data row.
    QCOMPARE(grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("姓名"));
    QCOMPARE(grid.model()->index(0, 2).data().toString(), QStringLiteral("张三"));
    QCOMPARE(grid.model()->index(0, 3).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
             Qt::AlignRight);
}

void TestSumGrid::hiddenFieldsAreSkippedAndReadableByExactName()
{
    TSumGrid grid;
    // Field 3 (SERV_ID) and field 1 (ID) hidden; the money column is the third *visible* one.
    QSqlQuery q = query(QStringLiteral("SELECT ID, NAME 姓名, SERV_ID, NOTE 备注, AMOUNT 金额 FROM T ORDER BY ID"));
    // Hidden fields are numbered as in the SELECT, the other sets by visible column. With ID and
    // SERV_ID out, the visible columns are 1 姓名, 2 备注 and 3 金额, so money column 3 is AMOUNT, which
    // is field 5.
    grid.ShowDataSet(q, AllRows, {}, {3}, {}, {}, {1, 3});
    QCOMPARE(grid.ColCount(), 4);
    QCOMPARE(grid.RowTexts(0), QStringList({"序号", "姓名", "备注", "金额"}));
    QCOMPARE(grid.RowTexts(2), QStringList({"2", "李四", "b", "10.50"}));
    // Hidden values of a row are kept as one text of name:value; pairs in field order.
    QCOMPARE(grid.HiddenRecord(2), QStringLiteral("ID:2;SERV_ID:102;"));
    QCOMPARE(grid.GetHiddenValue(QStringLiteral("SERV_ID"), 2), QStringLiteral("102"));
    // An exact match: "ID" is its own field, not the end of SERV_ID.
    QCOMPARE(grid.GetHiddenValue(QStringLiteral(" ID "), 2), QStringLiteral("2"));
    QCOMPARE(grid.GetHiddenValue(QStringLiteral("SERV"), 2), QString());
    // A row beyond the end gives an empty string, just as an unknown name does.
    QCOMPARE(grid.GetHiddenValue(QStringLiteral("ID"), 99), QString());

    // SERV_ID is the one hidden field here. A plain search for "ID:" would hit the end of
    // "SERV_ID:101;" and answer 101, where an empty string is right because ID was not selected.
    QSqlQuery onlyServ = query(QStringLiteral("SELECT NAME, SERV_ID FROM T ORDER BY ID"));
    grid.ShowDataSet(onlyServ, AllRows, {}, {}, {}, {}, {2});
    QCOMPARE(grid.GetHiddenValue(QStringLiteral("ID"), 1), QString());
}

void TestSumGrid::rowLimitShowsFirstRows()
{
    TSumGrid grid;
    QSqlQuery q = query(QStringLiteral("SELECT NAME 姓名 FROM T ORDER BY ID"));
    // The limit counts records, not grid rows: 2 records and the title row give a RowCount of 3.
    grid.ShowDataSet(q, 2);
    QCOMPARE(grid.RowCount(), 3);
    QCOMPARE(grid.Cells(1, 2), QStringLiteral("李四"));
}

// Covers the states a query can be in when it reaches the grid: forward-only, moved to a later
// row, and prepared but not yet executed.
void TestSumGrid::fillReadsForwardOnlyAndPositionedQueries()
{
    TSumGrid grid;
    QSqlQuery forward(db);
    // Must be set before exec to take effect. Such a query cannot go back, so the fill has to
    // manage in a single pass, without jumping to the end to count rows.
    forward.setForwardOnly(true);
    QVERIFY(forward.exec(QStringLiteral("SELECT NAME 姓名 FROM T ORDER BY ID")));
    grid.ShowDataSet(forward);
    QCOMPARE(grid.RowCount(), 4);
    QCOMPARE(grid.Cells(1, 1), QStringLiteral("张三"));

    // A scrollable query left on a later row is read from its first row.
    QSqlQuery moved = query(QStringLiteral("SELECT NAME 姓名 FROM T ORDER BY ID"));
    QVERIFY(moved.last());
    grid.ShowDataSet(moved);
    QCOMPARE(grid.RowCount(), 4);
    QCOMPARE(grid.Cells(1, 1), QStringLiteral("张三"));

    // The form's way: the query is set first, the fill comes later.
    QSqlQuery prepared(db);
    prepared.prepare(QStringLiteral("SELECT NAME 姓名 FROM T WHERE ID = :id"));
    prepared.bindValue(QStringLiteral(":id"), 3);
    // The test binds a value but never calls exec; the grid runs the query itself. With :id = 3
    // one record comes back, so RowCount is 2.
    grid.setDataSet(&prepared);
    grid.ShowDataSet(AllRows, {}, {}, {}, {}, {});
    QCOMPARE(grid.RowCount(), 2);
    QCOMPARE(grid.Cells(1, 1), QStringLiteral("王五"));
}

// Text with up to two decimals is filled up to two, so 5.5 gives 5.50. A longer fraction is
// rounded and then keeps its shortest form: 12.301 gives 12.3, not 12.30. If rounding leaves a
// whole number, the two zeros return: 12.001 gives 12.00. A trailing point depends on the length
// of the text, as the last two rows show.
void TestSumGrid::moneyFormat_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("integer") << "5" << "5.00";
    QTest::newRow("negative") << "-3" << "-3.00";
    QTest::newRow("one decimal") << "5.5" << "5.50";
    QTest::newRow("leading point") << ".5" << "0.50";
    QTest::newRow("point alone") << "." << "0.00";
    QTest::newRow("two decimals") << "12.34" << "12.34";
    QTest::newRow("rounded, shortest") << "12.301" << "12.3";
    QTest::newRow("rounded to whole") << "12.001" << "12.00";
    QTest::newRow("tie to even") << "0.125" << "0.12";
    QTest::newRow("trailing point, short") << "5." << "5.00";
    QTest::newRow("trailing point, long") << "12." << "12.";
}

void TestSumGrid::moneyFormat()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QCOMPARE(TSumGrid::MoneyFormat(value), shown);
    // A number gives what its shortest text gives, in plain notation.
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    // Texts ending in a point are left out because the number no longer knows about it: "12."
    // stays "12." as text, while the number 12 gives "12.00".
    if (isNumber && !value.endsWith(QLatin1Char('.')))
        QCOMPARE(TSumGrid::MoneyFormat(number), shown);
}

// Large values must not turn to exponent form, and binary noise must go before the text rules
// apply. 0.1 + 0.2 is stored as 0.30000000000000004; taken as a long fraction it would be rounded
// to 0.3, but cut to 0.3 first it is filled up to 0.30.
void TestSumGrid::moneyFormatOfNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("millions") << 1234567.5 << "1234567.50";
    QTest::newRow("whole") << 396.0 << "396.00";
    QTest::newRow("large") << 1e15 << "1000000000000000.00";
    QTest::newRow("sum with binary noise") << 0.1 + 0.2 << "0.30";
    QTest::newRow("negative") << -4.5 << "-4.50";
}

void TestSumGrid::moneyFormatOfNumbers()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    QCOMPARE(TSumGrid::MoneyFormat(value), shown);
}

void TestSumGrid::moneyColumnOfNumberField_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << QVariant(5.0) << "5.00";
    QTest::newRow("one decimal") << QVariant(0.5) << "0.50";
    QTest::newRow("rounded, shortest") << QVariant(12.301) << "12.3";
    QTest::newRow("rounded to whole") << QVariant(12.001) << "12.00";
    QTest::newRow("tie to even") << QVariant(0.125) << "0.12";
    QTest::newRow("negative") << QVariant(-3.0) << "-3.00";
    QTest::newRow("large") << QVariant(12345678.915) << "12345678.92";
    QTest::newRow("ten million, no exponent") << QVariant(1e7) << "10000000.00";
    QTest::newRow("integer field") << QVariant(qlonglong(7)) << "7.00";
    QTest::newRow("text field") << QVariant(QStringLiteral("8.5")) << "8.50";
}

// A money column of a number field follows the text rules on the number's plain decimal text.
void TestSumGrid::moneyColumnOfNumberField()
{
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QSqlQuery q(db);
    // A bare parameter has no declared type, so SQLite returns the value with the type it was
    // bound with. One statement thus covers floating-point, integer and text fields.
    q.prepare(QStringLiteral("SELECT :v 金额"));
    q.bindValue(QStringLiteral(":v"), value);
    QVERIFY(q.exec());
    TSumGrid grid;
    grid.ShowDataSet(q, AllRows, {}, {1}, {1});
    QCOMPARE(grid.Cells(1, 1), shown);
}

// SQLite types an expression column by its first row: a first 0 made the column an integer one.
void TestSumGrid::numberColumnTypedByItsFirstRow()
{
    const QString sql = QStringLiteral("SELECT 0 AS 折扣费, 'a' AS 名称 UNION ALL SELECT 31.5, 'b' "
                                       "UNION ALL SELECT 23.5, 'c'");
    TSumGrid grid;
    QSqlQuery q = query(sql);
    grid.ShowDataSet(q, AllRows);
    // Read as integers, after the type of the first row, 31.5 and 23.5 would lose their halves.
    QCOMPARE(grid.RowTexts(2).at(1), QStringLiteral("31.5"));
    QCOMPARE(grid.RowTexts(3).at(1), QStringLiteral("23.5"));
    // As money, the column is a number whatever its first row held: two decimals, sorted as numbers.
    grid.ShowDataSet(q = query(sql), AllRows, {}, {1});
    QCOMPARE((QStringList{grid.Cells(1, 1), grid.Cells(1, 2), grid.Cells(1, 3)}),
             QStringList({"0.00", "31.50", "23.50"}));
    QVERIFY(!grid.TextColumns().contains(1));
    // Descending by value the order is 31.5, 23.5, 0, which the names show as b, c, a.
    QVERIFY(grid.SortColumn(1, false));
    QCOMPARE((QStringList{grid.Cells(2, 1), grid.Cells(2, 2), grid.Cells(2, 3)}), QStringList({"b", "c", "a"}));
    QVERIFY(grid.AddTotalRow({1}, {}));
    // Column 1 carries the label even when it is listed as a sum column. Three records put the
    // total in row 4.
    QCOMPARE(grid.Cells(1, 4), QStringLiteral(" 合计"));
    QVERIFY(messages.shown.isEmpty());
}

// Each cell shows its amount to the cent; the total adds up the amounts, not the rounded texts.
void TestSumGrid::moneyTotalsComeFromTheValues()
{
    TSumGrid grid;
    QSqlQuery q = query(QStringLiteral("SELECT 'x' AS 名称, 1.005 AS 金额 UNION ALL SELECT 'y', 1.005"));
    grid.ShowDataSet(q, AllRows, {}, {2});
    // The nearest double to 1.005 lies slightly below it, so each cell rounds down to 1.00. Adding
    // those texts would give 2.00, whereas the values give 2.01.
    QCOMPARE(grid.Cells(2, 1), QStringLiteral("1.00"));
    QCOMPARE(grid.Cells(2, 2), QStringLiteral("1.00"));
    QVERIFY(grid.AddTotalRow({2}, {}));
    // A money total is padded with leading blanks to 12 characters, here 8 blanks and "2.01".
    QCOMPARE(grid.Cells(2, 3), QStringLiteral("        2.01"));
    QCOMPARE(grid.Total(2), 1.005 + 1.005);
    QCOMPARE(grid.Total(1), 0.0); // not a sum column

    // A cell written by hand since: its column's total follows the texts.
    grid.ShowDataSet(q = query(QStringLiteral("SELECT 'x' AS 名称, 1.005 AS 金额 UNION ALL SELECT 'y', 1.005")),
                     AllRows, {}, {2});
    // Arguments are column first, then row. Once a text in the column is written by hand, the sum
    // is 1.00 + 3.00 = 4.00 instead of being built from the stored values.
    grid.setCells(2, 2, QStringLiteral("3.00"));
    QVERIFY(grid.AddTotalRow({2}, {}));
    QCOMPARE(grid.Cells(2, 3), QStringLiteral("        4.00"));
    QCOMPARE(grid.Total(2), 4.0);
}

void TestSumGrid::totalRowSumsAndCounts()
{
    TSumGrid grid;
    QSqlQuery q = query(QStringLiteral("SELECT NAME 姓名, AMOUNT 金额, ID 编号, NOTE 备注, SERV_ID 客户 FROM T ORDER BY ID"));
    grid.ShowDataSet(q, AllRows, {}, {2}, {2}, {}, {});
    // The first set is summed, the second counted. Column 2 gives 5 + 10.5 + 1 = 16.50 and column
    // 3 gives 1 + 2 + 3 = 6. Column 4 shows 3 although the third note is blank, so the count is of
    // rows, not of filled cells. A column in neither set gets a single blank.
    QVERIFY(grid.AddTotalRow({2, 3}, {4}));
    QCOMPARE(grid.RowCount(), 5);
    QCOMPARE(grid.RowTexts(4), QStringList({"", " 合计", "       16.50", "6", "3", " "}));
    QCOMPARE(grid.SumColumns(), ColumnSet({2, 3}));

    // Column 1 is the label; blank cells of a sum column count as nothing.
    grid.ShowDataSet(q = query(QStringLiteral("SELECT AMOUNT a, NOTE b, NULL c FROM T")), AllRows);
    // The new fill has forgotten the sum columns of the previous total row.
    QVERIFY(grid.SumColumns().isEmpty());
    QVERIFY(grid.AddTotalRow({1, 3}, {}));
    QCOMPARE(grid.RowTexts(4), QStringList({"", " 合计", " ", "0"}));
    QVERIFY(messages.shown.isEmpty());
}

void TestSumGrid::nonNumericCellsAreReportedNotFatal()
{
    TSumGrid grid;
    QSqlQuery q = query(QStringLiteral("SELECT ID 编号, NAME 姓名, NOTE 备注 FROM T ORDER BY ID"));
    grid.ShowDataSet(q);
    // Column 2 holds names. The first one that is not a number stops the sum: one error naming the
    // cell's text, a false result, and no row appended.
    QVERIFY(!grid.AddTotalRow({2}, {}));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.at(0).icon, MessageIcon::Error);
    QVERIFY(messages.shown.at(0).text.contains(QStringLiteral("张三")));
    QCOMPARE(grid.RowCount(), 4); // no total row

    // A numeric column holding a blank cannot be sorted; nothing moves.
    grid.setCells(1, 2, QString());
    // Had the descending sort gone ahead, 王五 with ID 3 would stand in row 1. 张三 still being there
    // shows that the check comes before any row is moved.
    QVERIFY(!grid.SortColumn(1, false));
    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(grid.Cells(2, 1), QStringLiteral("张三"));
}

void TestSumGrid::sortKeepsTotalRowRowNumbersAndMarks()
{
    TSumGrid grid;
    QSqlQuery q = query(QStringLiteral("SELECT ID, NAME 姓名, AMOUNT 金额 FROM T ORDER BY ID"));
    grid.ShowDataSet(q, AllRows, {}, {2}, {}, {}, {1});
    QVERIFY(grid.AddTotalRow({2}, {}));
    grid.MarkRow(1, true);

    // The second argument is true for ascending. If the total row took part, its 16.50 would come
    // out on top here; it has to stay last.
    QVERIFY(grid.SortColumn(2, false));
    QCOMPARE(grid.RowCount(), 5);
    QCOMPARE(grid.RowTexts(1), QStringList({"1", "李四", "10.50"}));
    QCOMPARE(grid.RowTexts(2), QStringList({"2", "张三", "5.00"}));
    QCOMPARE(grid.RowTexts(3), QStringList({"3", "王五", "1.00"}));
    QCOMPARE(grid.RowTexts(4), QStringList({"", " 合计", "       16.50"}));
    // Hidden values travel with their record: row 1 now shows 李四 and answers with ID 2.
    QCOMPARE(grid.GetHiddenValue(QStringLiteral("ID"), 1), QStringLiteral("2"));
    // Row numbers and marks belong to the position, not to the record. The mark set on 张三 in row 1
    // is now on 李四, and 张三 in row 2 has none.
    QVERIFY(grid.IsRowSelected(1));
    QVERIFY(!grid.IsRowSelected(2));

    QVERIFY(grid.SortColumn(2, true));
    QCOMPARE(grid.Cells(1, 1), QStringLiteral("王五"));
    QCOMPARE(grid.GetHiddenValue(QStringLiteral("ID"), 1), QStringLiteral("3"));
    QCOMPARE(grid.Cells(1, 4), QStringLiteral(" 合计"));
}

void TestSumGrid::sortTextInPinyinOrderAndNumbersAsNumbers()
{
    TSumGrid grid;
    QSqlQuery q = query(QStringLiteral("SELECT NAME 姓名, ID * 5 + 0 数 FROM T ORDER BY ID"));
    grid.ShowDataSet(q);
    QVERIFY(grid.SortColumn(1, true));
    // li, wang, zhang — not code-point order (张 U+5F20 < 李 U+674E < 王 U+738B).
    QCOMPARE(QStringList({grid.Cells(1, 1), grid.Cells(1, 2), grid.Cells(1, 3)}),
             QStringList({"李四", "王五", "张三"}));
    // 5, 10, 15 as numbers: "10" < "15" < "5" as text.
    QVERIFY(grid.SortColumn(2, true));
    QCOMPARE(QStringList({grid.Cells(2, 1), grid.Cells(2, 2), grid.Cells(2, 3)}), QStringList({"5", "10", "15"}));
    QVERIFY(grid.SortColumn(2, false));
    QCOMPARE(grid.Cells(2, 1), QStringLiteral("15"));
    QVERIFY(messages.shown.isEmpty());
}

// Swapping follows the same rule as sorting: cells and hidden values change places, while row
// numbers and marks stay where they are.
void TestSumGrid::swapRowsMovesCellsAndHiddenValuesOnly()
{
    TSumGrid grid;
    QSqlQuery q = query(QStringLiteral("SELECT NAME 姓名, SERV_ID FROM T ORDER BY ID"));
    grid.ShowDataSet(q, AllRows, {}, {}, {}, {}, {2});
    grid.MarkRow(3, true);
    grid.SwapRows(1, 3);
    QCOMPARE(grid.RowTexts(1), QStringList({"1", "王五"}));
    QCOMPARE(grid.RowTexts(3), QStringList({"3", "张三"}));
    QCOMPARE(grid.GetHiddenValue(QStringLiteral("SERV_ID"), 1), QStringLiteral("103"));
    QVERIFY(grid.IsRowSelected(3));
    QVERIFY(!grid.IsRowSelected(1));
}

void TestSumGrid::getCellByTitleFallsBackToRowNumber()
{
    TSumGrid grid;
    // Both the title and the value carry blanks at either end. The lookup ignores them in the
    // title and returns the value trimmed.
    QSqlQuery q = query(QStringLiteral("SELECT ' x ' \" 备注 \", NAME 姓名 FROM T ORDER BY ID"));
    grid.ShowDataSet(q);
    QCOMPARE(grid.GetCellByTitle(2, QStringLiteral("姓名")), QStringLiteral("李四"));
    QCOMPARE(grid.GetCellByTitle(2, QStringLiteral("备注")), QStringLiteral("x"));
    // Part of a title does not match. Without a match the answer is the row's number, here "2",
    // not an empty string, so a caller cannot spot a wrong title by testing for empty.
    QCOMPARE(grid.GetCellByTitle(2, QStringLiteral("姓")), QStringLiteral("2"));
}

void TestSumGrid::singleMarkModeClearsPreviousMark()
{
    TSumGrid grid;
    QSqlQuery q = query(QStringLiteral("SELECT NAME 姓名 FROM T"));
    grid.ShowDataSet(q);
    // With multiple marks off, SelectRow clears the earlier mark before it sets the new one.
    grid.setMuitSelect(false);
    grid.SelectRow(1, true);
    grid.SelectRow(3, true);
    QVERIFY(!grid.IsRowSelected(1));
    QVERIFY(grid.IsRowSelected(3));
    QCOMPARE(grid.CurrentSelect(), 3);

    grid.setMuitSelect(true);
    grid.SelectRow(2, true);
    // Switching the mode back keeps the mark on row 3. The list comes in row order, not in the
    // order of marking, since 3 was marked before 2.
    QCOMPARE(grid.SelectedRows(), QList<int>({2, 3}));
}

void TestSumGrid::marksAndSignals()
{
    TSumGrid grid;
    QSignalSpy spy(&grid, &TSumGrid::OnSelectRow);
    QSqlQuery q = query(QStringLiteral("SELECT NAME 姓名 FROM T"));
    grid.ShowDataSet(q);
    QVERIFY(!grid.HasSelectEd());
    // MarkRow changes a mark silently; SelectRow makes the same change and raises OnSelectRow with
    // the row and its new state.
    grid.MarkRow(2, true);
    QCOMPARE(spy.count(), 0);
    grid.SelectRow(2, false);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0), QVariantList({2, false}));
    QVERIFY(!grid.HasSelectEd());
    grid.SelectRow(0, true); // the title row carries no mark
    QVERIFY(!grid.HasSelectEd());
    QCOMPARE(grid.Cells(0, 0), QStringLiteral("序号"));

    grid.SelectAllRows(true);
    QCOMPARE(grid.SelectedRows(), QList<int>({1, 2, 3}));
    QCOMPARE(spy.count(), 1); // neither the title row nor SelectAllRows raise the event
    grid.SelectAllRows(false);
    QVERIFY(!grid.HasSelectEd());
    // Asking for a row beyond the end is allowed and answers false.
    QVERIFY(!grid.IsRowSelected(99));

    // A new fill drops every mark.
    grid.SelectRow(1, true);
    grid.ShowDataSet(q = query(QStringLiteral("SELECT NAME 姓名 FROM T")));
    QVERIFY(!grid.HasSelectEd());
    // 0 means that no row was selected last; it cannot be mistaken for a data row, as row 0 holds
    // the titles.
    QCOMPARE(grid.CurrentSelect(), 0);
}

void TestSumGrid::contextMenuCaptionsAndRangeMark()
{
    TSumGrid grid;
    QSqlQuery q = query(QStringLiteral("SELECT NAME 姓名, AMOUNT 金额 FROM T ORDER BY ID"));
    grid.ShowDataSet(q);
    QStringList captions;
    for (QAction *action : grid.PopupMenu()->actions())
        captions.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    // The tests trigger menu entries by their position in this list, separators included, so an
    // entry added in between shifts the indexes used below and in totalRowCarriesNoMark.
    QCOMPARE(captions, QStringList({"降  序", "升  序", "-", "选   择", "选择本行", "全选", "取消选择", "全部取消", "-"}));
    QVERIFY(!grid.PopupMenu()->actions().at(4)->isVisible());

    // Select rows 2..3 of column 1, then "选   择" marks both.
    const QModelIndex from = grid.model()->index(1, 1);
    // Model rows 1 and 2 are grid rows 2 and 3. Selection returns a QRect whose x is the column
    // and whose y is the grid row.
    const QModelIndex to = grid.model()->index(2, 1);
    grid.selectionModel()->select(QItemSelection(from, to), QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current cell without touching the selection just made; the menu entries
    // need both.
    grid.selectionModel()->setCurrentIndex(from, QItemSelectionModel::NoUpdate);
    QCOMPARE(grid.Selection(), QRect(QPoint(1, 2), QPoint(1, 3)));
    grid.PopupMenu()->actions().at(3)->trigger();
    QCOMPARE(grid.SelectedRows(), QList<int>({2, 3}));

    grid.PopupMenu()->actions().at(6)->trigger(); // clear the current row (2)
    QCOMPARE(grid.SelectedRows(), QList<int>({3}));
    // Pinyin order is li, wang, zhang, so ascending puts 李四 first and descending 张三.
    grid.PopupMenu()->actions().at(1)->trigger(); // ascending by the current column (姓名)
    QCOMPARE(grid.Cells(1, 1), QStringLiteral("李四"));
    grid.PopupMenu()->actions().at(0)->trigger();
    QCOMPARE(grid.Cells(1, 1), QStringLiteral("张三"));
}

void TestSumGrid::mouseTicksCheckBoxAndDoubleClickRemembersCell()
{
    TSumGrid grid;
    grid.resize(400, 200);
    QSqlQuery q = query(QStringLiteral("SELECT NAME 姓名, AMOUNT 金额 FROM T ORDER BY ID"));
    grid.ShowDataSet(q);
    grid.show();
    // Clicks need real geometry: until the window is exposed, the cell rectangles taken below may
    // not be final.
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    const QRect second = grid.visualRect(grid.model()->index(1, 0));
    // Position x = 10 in column 0 hits the check box. A first click sets the mark and a second one
    // at the same place clears it.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(10, second.center().y()));
    QCOMPARE(grid.SelectedRows(), QList<int>({2}));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(10, second.center().y()));
    QVERIFY(!grid.HasSelectEd());

    QSignalSpy spy(&grid, &TSumGrid::OnDblClick);
    const QPoint cell = grid.visualRect(grid.model()->index(2, 2)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    // The double click lands on model cell (2, 2), which the grid remembers as column 2, row 3,
    // and raises OnDblClick once.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(grid.DblCliCol(), 2);
    QCOMPARE(grid.DblCliRow(), 3);
    QCOMPARE(spy.count(), 1);
}

// A total row adds up the rows: no check box is drawn on it, and neither the mouse, the menu
// nor a call marks it.
void TestSumGrid::totalRowCarriesNoMark()
{
    TSumGrid grid;
    grid.resize(400, 200);
    QSqlQuery q = query(QStringLiteral("SELECT NAME 姓名, AMOUNT 金额 FROM T ORDER BY ID"));
    grid.ShowDataSet(q, AllRows, {}, {2}, {2});
    QVERIFY(grid.AddTotalRow({2}, {}));
    QCOMPARE(grid.RowCount(), 5);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy spy(&grid, &TSumGrid::OnSelectRow);

    const QRect total = grid.visualRect(grid.model()->index(3, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(10, total.center().y()));
    QVERIFY(!grid.HasSelectEd());
    // Three records put the total in row 4. The call is ignored altogether: no mark, and no
    // OnSelectRow either.
    grid.SelectRow(4, true);
    QVERIFY(!grid.IsRowSelected(4));
    QCOMPARE(spy.count(), 0);
    grid.selectionModel()->setCurrentIndex(grid.model()->index(2, 1), QItemSelectionModel::ClearAndSelect);
    grid.PopupMenu()->actions().at(5)->trigger(); // 全选
    QCOMPARE(grid.SelectedRows(), QList<int>({1, 2, 3}));
    const QRect third = grid.visualRect(grid.model()->index(2, 0));
    // The third row was marked by the menu entry, so this click clears it and leaves rows 1 and 2.
    // Its box is therefore empty in the picture taken below, with no tick covering the pixel that
    // is read.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(10, third.center().y()));
    QCOMPARE(grid.SelectedRows(), QList<int>({1, 2}));

    // Drawn: a white box on the data rows, none on the total row.
    const QImage shot = grid.viewport()->grab().toImage();
    // In column 0, x = 12 lies inside the check box and x = 2 beside it. On a data row the two
    // colours differ; on the total row they are equal because no box is drawn.
    const auto boxCentre = [&](const QRect &cell) { return shot.pixelColor(12, cell.center().y()); };
    const auto besideTheBox = [&](const QRect &cell) { return shot.pixelColor(2, cell.center().y()); };
    QCOMPARE(boxCentre(third), QColor(Qt::white));
    QVERIFY(besideTheBox(third) != QColor(Qt::white));
    QCOMPARE(boxCentre(total), besideTheBox(total));

    // The next fill has no total row: its last row is a row like the others.
    grid.ShowDataSet(q = query(QStringLiteral("SELECT NAME 姓名 FROM T ORDER BY ID")));
    grid.SelectRow(3, true);
    QVERIFY(grid.IsRowSelected(3));
}

// ShowTitles leaves the grid as an empty result does: the given titles, one blank hidden row, and
// no marks, sums or hidden values from an earlier fill.
void TestSumGrid::titlesOfAListNotReadYet()
{
    TSumGrid grid;
    grid.ShowTitles({QStringLiteral("名称"), QStringLiteral("单价")});
    QCOMPARE(grid.RowTexts(0), QStringList({"序号", "名称", "单价"}));
    QVERIFY(grid.isEmpty());
    QVERIFY(grid.isRowHidden(0));
    QVERIFY(!grid.HasSelectEd());

    // After a fill, the titles again and nothing of the rows.
    QSqlQuery q = query(QStringLiteral("SELECT NAME 姓名, SERV_ID FROM T ORDER BY ID"));
    grid.ShowDataSet(q, AllRows, {}, {}, {}, {}, {2});
    QVERIFY(grid.AddTotalRow({}, {1}));
    grid.ShowTitles({QStringLiteral("名称"), QStringLiteral("单价")});
    QCOMPARE(grid.RowCount(), 2);
    QCOMPARE(grid.RowTexts(1), QStringList({"", "", ""}));
    QCOMPARE(grid.GetHiddenValue(QStringLiteral("SERV_ID"), 1), QString());
    QVERIFY(grid.SumColumns().isEmpty());
    QVERIFY(grid.isEmpty());
}

void TestSumGrid::stretchColSharesTheWidth()
{
    TSumGrid grid;
    grid.resize(800, 300);
    grid.setStretchCol(true);
    QSqlQuery q = query(QStringLiteral("SELECT NAME 姓名, ID 编号, AMOUNT 金额 FROM T"));
    grid.ShowDataSet(q);
    // The row-number column keeps its own width; only what remains of the viewport is shared out.
    const int available = grid.viewport()->width() - grid.ColWidths(0);
    // Units: text 20, integer 10, floating 6 (counting 9): 20 + 10 + 9 = 39. What the units
    // leave goes to the last column, so no grey strip stays at the right.
    QCOMPARE(grid.ColWidths(1), qRound(available * 20 / 39.0));
    QCOMPARE(grid.ColWidths(2), qRound(available * 10 / 39.0));
    QCOMPARE(grid.ColWidths(1) + grid.ColWidths(2) + grid.ColWidths(3), available);
    QVERIFY(grid.ColWidths(3) > qRound(available * 6 / 39.0));
}

void TestSumGrid::stretchColFollowsTheGridWidth()
{
    // Forms fill their grids before they are laid out; the columns follow the final width, and
    // a width too small for the texts scrolls sideways rather than clipping a title.
    TSumGrid grid;
    grid.resize(120, 200);
    grid.setStretchCol(true);
    QSqlQuery q = query(QStringLiteral("SELECT NAME 姓名, ID 编号, '2026-01-02 00:00:00' 录入时间 FROM T"));
    grid.ShowDataSet(q);
    grid.show();
    auto columnsWidth = [&grid] { return grid.ColWidths(1) + grid.ColWidths(2) + grid.ColWidths(3); };
    // The widths go down as well as up, so columns that have grown must also shrink again. Events
    // are processed after each resize so that the new layout is in place before measuring.
    for (int width : {900, 640, 1024}) {
        grid.resize(width, 200);
        QApplication::processEvents();
        QCOMPARE(columnsWidth(), grid.viewport()->width() - grid.ColWidths(0));
        QVERIFY(!grid.horizontalScrollBar()->isVisible());
    }
    grid.resize(200, 200);
    QApplication::processEvents();
    const QFontMetrics metrics(grid.font());
    QVERIFY(grid.ColWidths(3) >= metrics.horizontalAdvance(QStringLiteral("2026-01-02 00:00:00")));
    // At 200 pixels the texts win over the shares: the columns together exceed the room, and the
    // scroll bar gets a range.
    QVERIFY(columnsWidth() > grid.viewport()->width() - grid.ColWidths(0));
    QVERIFY(grid.horizontalScrollBar()->maximum() > 0);
}

void TestSumGrid::stretchColGrowsClippedColumns()
{
    // Too narrow for the shares: a column grows until its title and visible texts fit.
    TSumGrid grid;
    grid.resize(260, 300);
    grid.setStretchCol(true);
    grid.show();
    QSqlQuery q = query(QStringLiteral("SELECT '2026-01-02 00:00:00' 录入时间, ID 编号 FROM T"));
    grid.ShowDataSet(q);
    const QFontMetrics metrics(grid.font());
    // The 19-character time needs more than its share of 260 pixels, so its column takes the width
    // of the text. The narrow one must still hold its title.
    QVERIFY(grid.ColWidths(1) >= metrics.horizontalAdvance(QStringLiteral("2026-01-02 00:00:00")));
    QVERIFY(grid.ColWidths(2) >= metrics.horizontalAdvance(QStringLiteral("编号")));
}

void TestSumGrid::stretchColFitsTheTotalRowWithoutScrolling()
{
    // A total wider than the amounts' share: its column grows and the columns with room to spare
    // give it back (not the last one alone, whose own share is small), so the grid does not
    // scroll sideways; the same once a wider figure is written into the total row.
    TSumGrid grid;
    grid.resize(420, 300);
    grid.setStretchCol(true);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSqlQuery q = query(QStringLiteral("SELECT AMOUNT 金额, NAME 姓名, NOTE 备注, ID 编号 FROM T"));
    grid.ShowDataSet(q, AllRows, {}, {1});
    const QFontMetrics metrics(grid.font());
    // RowCount includes the title row, so with three records it is 4, which is the index the
    // appended row will have. It has to be read before AddTotalRow.
    const int total = grid.RowCount(); // the row AddTotalRow appends
    // A failed check returns from the lambda alone; the test is marked as failed but goes on. The
    // leading blanks of the total row's text are not counted as width that must fit.
    const auto fits = [&] {
        QVERIFY(grid.ColWidths(1) >= metrics.horizontalAdvance(grid.Cells(1, total).trimmed()));
        QCOMPARE(grid.ColWidths(1) + grid.ColWidths(2) + grid.ColWidths(3) + grid.ColWidths(4),
                 grid.viewport()->width() - grid.ColWidths(0));
        QCOMPARE(grid.horizontalScrollBar()->maximum(), 0);
    };
    QVERIFY(grid.AddTotalRow({1}, {}));
    QApplication::processEvents();
    fits();
    // Replaces the text in the total row with a longer one, after which FitColumns works out the
    // widths again.
    grid.setCells(1, total, QStringLiteral("123456789.00"));
    grid.FitColumns();
    QApplication::processEvents();
    fits();
}

void TestSumGrid::modelPassesModelTester()
{
    TSumGrid grid;
    // Attached before the first fill, the tester listens to the model's signals from then on. An
    // insert, removal or reset that is announced wrongly fails the test at that point.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSqlQuery q = query(QStringLiteral("SELECT ID, NAME 姓名, AMOUNT 金额 FROM T"));
    grid.ShowDataSet(q, AllRows, {}, {2}, {}, {}, {1});
    QVERIFY(grid.AddTotalRow({2}, {}));
    QVERIFY(grid.SortColumn(1, true));
    grid.SwapRows(1, 2);
    // Writing a cell leaves its neighbours alone, however its length changes.
    const QStringList before = grid.RowTexts(1);
    grid.setCells(1, 1, QStringLiteral("一个更长的名字"));
    grid.setCells(2, 1, QString());
    QCOMPARE(grid.RowTexts(1), QStringList({before.at(0), "一个更长的名字", ""}));
    // Grows the grid from 5 rows (titles, three records, total) to 6. The new row 5 is blank apart
    // from the cell written next.
    grid.setRowCount(6);
    grid.setCells(2, 5, QStringLiteral("x"));
    QCOMPARE(grid.RowTexts(5), QStringList({"", "", "x"}));
    // The count includes the row-number column, so 2 leaves that and column 1; the cells of column
    // 2 go in every row while the others keep their texts.
    grid.setColCount(2);
    QCOMPARE(grid.RowTexts(1), QStringList({before.at(0), "一个更长的名字"}));
    grid.ClearGrid();
    // One row remains in the model after clearing: the blank one that the view hides.
    QCOMPARE(grid.model()->rowCount(), 1);
}

// Supplies main with the application object that widgets need before they are created. The moc
// output is included below because the Q_OBJECT class is declared in a source file, and it has to
// follow the class.
QTEST_MAIN(TestSumGrid)
#include "tst_sumgrid.moc"
