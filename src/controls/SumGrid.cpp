/*
 * Shows the records of a query in a table with row numbers, tick marks, a total row, sorting and
 * hidden field values. Grid row 0 is the title row and is no row of the view, so grid row = model
 * row + 1 wherever the two meet. ShowDataSet builds all lines first, hands them to the model and
 * then sets up marks, exact sums and column widths; AddTotalRow comes after such a fill. Marks and
 * hidden values lie in lists indexed by grid row beside the model, so code that moves or adds rows
 * has to keep them in step. The delegate reads this state while painting.
 */
#include "SumGrid.h"

#include "Dialect.h"
#include "SumGridCells.h"
#include "SumGridModel.h"
#include "ZhCollation.h"

#include "AppState.h"
#include "Messages.h"

#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyledItemDelegate>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>

using namespace SumGridCells;

namespace {

const QColor LinkColor(0, 0, 255);
const QColor TopLeftColor(255, 0, 0);
const QColor TotalColor(0, 128, 128);
const QColor OddRowColor(254, 255, 217);
const QColor EvenRowColor(245, 250, 250);
const QColor SubtotalColor(243, 221, 251);
const QColor SelectedColor(204, 228, 247);
// The label starts with a blank; the delegate looks for the word anywhere in the text of column 1,
// so the blank does not matter there.
const QString TotalLabel = QStringLiteral(" 合计");
const QString Subtotal = QStringLiteral("小计");
const QString Total = QStringLiteral("合计");

constexpr int TextInset = 3;
constexpr int CheckRoom = 23; // column 0 text starts this much further right
constexpr int DefaultRowHeight = 20;

// The title row of a fill: the column titles, "序号" in column 0.
SumGridModel::Line titleLine(const FieldLayout &layout)
{
    // Column 0 is kept apart as the line's number; append adds the cells from column 1 on, so they
    // must come in column order.
    SumGridModel::Line header;
    header.number = layout.titles.at(0);
    for (int c = 1; c < layout.columns(); ++c)
        header.append(QStringView(layout.titles.at(c)));
    return header;
}

// RAII hourglass.
class WaitCursor {
public:
    // Override cursors form a stack, so nested hourglasses work as long as each one set is
    // restored once; a copy would restore twice, hence no copying.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

// Draws each cell by the grid's rules: link style, the selection's top-left cell in red, the
// total row in teal, alternating and subtotal backgrounds, marks and check boxes in column 0.
class SumGridDelegate final : public QStyledItemDelegate {
public:
    // The grid is both the parent, which deletes the delegate, and the source of the marks, column
    // sets and switches read in paint.
    explicit SumGridDelegate(TSumGrid *grid) : QStyledItemDelegate(grid), grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int col = index.column();
        const int row = index.row() + 1;
        const int lastRow = grid->RowCount() - 1;
        const bool dataRow = row >= 1 && row <= lastRow;
        const QString text = index.data(Qt::DisplayRole).toString();
        const QString firstText = grid->Cells(1, row);
        const QRect rect = option.rect;

        QFont font = option.font;
        QColor textColor = option.palette.color(QPalette::Text);
        // Subtotal and total rows are known by the text of their column 1 and do not get the link
        // style, as they stand for no single record.
        if (inSet(grid->m_linkColumns, col) && dataRow && !firstText.contains(Subtotal)
            && !firstText.contains(Total)) {
            textColor = LinkColor;
            font.setUnderline(true);
        }
        const QRect selection = grid->Selection();
        // From here on a later text colour replaces an earlier one: the selection's corner beats
        // the link, the total row beats the corner, and a mark in column 0 beats both.
        if (col == selection.left() && row == selection.top() && grid->selectionModel()->hasSelection())
            textColor = TopLeftColor;
        if (row == lastRow && !grid->m_sumColumns.isEmpty())
            textColor = TotalColor;

        // The backgrounds follow the same pattern: the striping may cover column 0 too, while the
        // subtotal and selection colours leave it alone.
        QColor background = col == 0 ? option.palette.color(QPalette::Button) : option.palette.color(QPalette::Base);
        if (grid->m_rowColor && dataRow)
            background = row % 2 == 1 ? OddRowColor : EvenRowColor;
        if (col != 0 && firstText.trimmed().contains(Subtotal))
            background = SubtotalColor;
        if (col != 0 && (option.state & QStyle::State_Selected))
            background = SelectedColor;
        if (col == 0 && grid->IsRowSelected(row))
            textColor = TopLeftColor;
        if (grid->m_onDrowRowColor) {
            // The handler has the last word on the text colour of the whole row, column 0
            // included. Black is the starting value, so links and totals lose their colours while
            // a handler is set.
            QColor chosen = Qt::black;
            grid->m_onDrowRowColor(grid, row, chosen);
            textColor = chosen;
        }

        painter->save();
        painter->fillRect(rect, background);
        int textLeft = rect.left() + TextInset;
        if (col == 0)
            textLeft += CheckRoom;
        const QRect textRect(QPoint(textLeft, rect.top()), QPoint(rect.right() - TextInset, rect.bottom()));
        painter->setFont(font);
        painter->setPen(textColor);
        const Qt::Alignment align = Qt::AlignVCenter
            | (inSet(grid->m_rightColumns, col) ? Qt::AlignRight : Qt::AlignLeft);
        painter->drawText(textRect, int(align | Qt::TextSingleLine), text);

        // A total row adds up the rows; it is nothing to tick.
        if (col == 0 && dataRow && !grid->m_marks.isEmpty() && !grid->isTotalRow(row)) {
            // The box lies in the room kept free by CheckRoom: textLeft is 26 pixels from the
            // cell's edge, so the box runs from 5 to 25. In a cell 20 pixels high it is 16 high,
            // which makes the square 16 by 16. mousePressEvent tests fixed pixels for this area,
            // so the two belong together.
            const QRect box(QPoint(textLeft - 21, rect.top() + 2), QPoint(textLeft - 1, rect.bottom() - 2));
            const int side = qMin(box.width(), box.height());
            const QRect square(box.left(), box.top() + (box.height() - side) / 2, side, side);
            painter->setPen(QColor(96, 96, 96));
            painter->setBrush(Qt::white);
            painter->drawRect(square.adjusted(0, 0, -1, -1));
            if (grid->IsRowSelected(row)) {
                QPen tick(Qt::black, 2);
                painter->setPen(tick);
                painter->setRenderHint(QPainter::Antialiasing);
                // The three points of the tick are fractions of the square's side, so the tick
                // grows with the row height.
                const QPointF a(square.left() + side * 0.22, square.top() + side * 0.52);
                const QPointF b(square.left() + side * 0.42, square.top() + side * 0.72);
                const QPointF c(square.left() + side * 0.78, square.top() + side * 0.28);
                painter->drawPolyline(QList<QPointF>{a, b, c});
            }
        }
        // Undoes pen, brush, font and antialiasing, since the view uses the same painter for the
        // next cell.
        painter->restore();
    }

private:
    TSumGrid *grid;
};

TSumGrid::TSumGrid(QWidget *parent) : QTableView(parent), m_model(new SumGridModel(this))
{
    setModel(m_model);
    setItemDelegate(new SumGridDelegate(this));
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setContextMenuPolicy(Qt::NoContextMenu); // the right button opens our own menu
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
    verticalHeader()->setMinimumSectionSize(DefaultRowHeight);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Without tracking, move events come only while a button is down, and the hand cursor over
    // link columns would not appear.
    viewport()->setMouseTracking(true);
    buildMenu();

    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // Slots connected directly run inside the emit, so the hourglass stays until they have
        // returned.
        WaitCursor wait;
        emit OnClick(index.column(), index.row() + 1);
    });

    // Created state: two rows, no titles until the first fill, and the empty row not shown.
    m_model->resize(2, 2);
    setColumnWidth(0, RowNumberWidth);
    hideBlankRow(true);
}

TSumGrid::~TSumGrid() = default;

void TSumGrid::buildMenu()
{
    // The actions work on the current cell or the selection at the moment they run, which is why
    // the right press in mousePressEvent moves both before the menu opens.
    m_menu = new QMenu(this);
    m_sortDescending = m_menu->addAction(QStringLiteral("降  序"), this, [this] { SortColumn(Col(), false); });
    m_sortAscending = m_menu->addAction(QStringLiteral("升  序"), this, [this] { SortColumn(Col(), true); });
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("选   择"), this, [this] { markSelectedRange(); });
    QAction *thisRow = m_menu->addAction(QStringLiteral("选择本行"), this, [this] { SelectRow(Row(), true); });
    thisRow->setVisible(false);
    m_menu->addAction(QStringLiteral("全选"), this, [this] { SelectAllRows(true); });
    m_menu->addAction(QStringLiteral("取消选择"), this, [this] { SelectRow(Row(), false); });
    m_menu->addAction(QStringLiteral("全部取消"), this, [this] { SelectAllRows(false); });
    m_menu->addSeparator();
}

// --- filling ---------------------------------------------------------------------------------

void TSumGrid::ShowDataSet(QSqlQuery &dataSet, int rowLimit, const ColumnSet &linkColumns,
                           const ColumnSet &moneyColumns, const ColumnSet &rightColumns)
{
    ShowDataSet(dataSet, rowLimit, linkColumns, moneyColumns, rightColumns, {}, {});
}

void TSumGrid::ShowDataSet(int rowLimit, const ColumnSet &linkColumns, const ColumnSet &moneyColumns,
                           const ColumnSet &rightColumns, const ColumnSet &groupColumns,
                           const ColumnSet &hiddenFields)
{
    // Does nothing until a data set has been assigned.
    if (m_dataSet)
        ShowDataSet(*m_dataSet, rowLimit, linkColumns, moneyColumns, rightColumns, groupColumns, hiddenFields);
}

void TSumGrid::ShowDataSet(QSqlQuery &dataSet, int rowLimit, const ColumnSet &linkColumns,
                           const ColumnSet &moneyColumns, const ColumnSet &rightColumns,
                           const ColumnSet & /*groupColumns: the grouped display is never used*/,
                           const ColumnSet &hiddenFields)
{
    // Settled anew by each fill; only the branch without rows sets it back to true.
    m_isEmpty = false;
    // A prepared query that has not run yet is run now.
    if (!dataSet.isActive() && !dataSet.lastQuery().isEmpty())
        dataSet.exec();

    // Puts the query on the first record to show. A query already standing on a record is rewound
    // if it can be; a forward-only one starts from where it stands, and one that has run past its
    // end yields no rows.
    bool hasRow = false;
    if (dataSet.isActive()) {
        if (dataSet.isValid())
            hasRow = dataSet.isForwardOnly() || dataSet.first();
        else if (dataSet.at() == QSql::BeforeFirstRow)
            hasRow = dataSet.next();
        else
            hasRow = !dataSet.isForwardOnly() && dataSet.first();
    }
    if (!hasRow) {
        // The order counts: ClearGrid goes back to two columns, and the titles then widen the grid
        // again.
        ClearGrid();
        showTitlesOf(dataSet.record(), limited(hiddenFields));
        m_sumColumns.clear(); // the total row went with the rows
        m_totalRow = 0;
        m_hiddenNames.clear();
        m_hiddenValues.clear();
        m_isEmpty = true;
        return;
    }
    // An empty fill before this one may have left row 1 hidden.
    hideBlankRow(false);

    setEnabled(false); // no click may arrive while rows are incomplete
    m_sumColumns.clear();
    m_totalRow = 0;
    m_hiddenFields = limited(hiddenFields);
    m_linkColumns = limited(linkColumns);
    m_rightColumns = limited(rightColumns);
    m_moneyColumns = limited(moneyColumns);
    m_textColumns.clear();
    m_model->rightColumns = m_rightColumns.values();

    // The layout decides which field lands in which column and which fields are hidden; the steps
    // below take columns, names and width units from it.
    const FieldLayout layout = layOut(dataSet.record(), dataSet.record().count(), m_hiddenFields, m_moneyColumns);
    m_hiddenNames = layout.hiddenNames;
    m_textColumns = layout.textColumns;
    const int columns = layout.columns();
    const int fieldCount = int(layout.fields.size());

    // Rows, one pass over the records.
    std::vector<SumGridModel::Line> rows;
    // Lines are pushed in grid order, titles first, so the index in rows is the grid row.
    rows.push_back(titleLine(layout));
    const bool hidden = !m_hiddenNames.isEmpty();
    m_hiddenValues.clear();
    if (hidden)
        m_hiddenValues.emplace_back(); // row 0
    const int limit = qMax(0, rowLimit);
    // Money is summed from the values, not from their texts rounded to the cent.
    std::vector<double> moneySums(fieldCount, 0.0);
    int reserve = 64; // a row's text length, guessed from the row before
    // next() is called only while another row is wanted, so the query stays on the last record
    // shown: a limit of 2 on five records leaves it on the second. A limit of 0 gives the titles
    // alone.
    for (int i = 1; i <= limit && hasRow; ++i) {
        SumGridModel::Line line;
        line.number = QString::number(i);
        line.text.reserve(reserve);
        QStringList hiddenLine;
        fillLine(layout, dataSet, line, &hiddenLine, &moneySums);
        // Only a guess to save reallocations; the 16 spare characters allow for a somewhat longer
        // next row.
        reserve = int(line.text.size()) + 16;
        rows.push_back(std::move(line));
        if (hidden)
            m_hiddenValues.push_back(std::move(hiddenLine));
        if (i < limit)
            hasRow = dataSet.next();
    }

    m_model->reset(std::move(rows), columns);
    // Keyed by grid column, not by field, because AddTotalRow and Total ask by column and hidden
    // fields shift the two apart.
    m_exactSums.clear();
    for (int f = 0; f < fieldCount; ++f)
        if (layout.fields[size_t(f)].money)
            m_exactSums.insert(layout.fields[size_t(f)].column, moneySums[size_t(f)]);
    // One entry per grid row, the title row included, so a grid row is its own index. A list that
    // is not empty also switches the check boxes on.
    m_marks = QList<int>(m_model->gridRows(), 0);
    m_currentSelect = 0;
    setColumnWidth(0, qMax(columnWidth(0), RowNumberWidth));
    m_stretchUnits = layout.widths;
    if (m_stretchCol)
        stretchColumns();
    // Comes after model, marks and sums are in place, because it can emit OnSelectCell and a
    // handler may read the grid at once.
    if (m_model->gridRows() > 1)
        setCurrentCell(qMin(1, columns - 1), 1);
    setEnabled(true);
}

// The columns share the grid's width by their units. Unlike the old formula this leaves no 50
// pixels unused at the right (the grey strip).
void TSumGrid::stretchColumns()
{
    // The units describe the columns from 1 on, one each; column 0 keeps its width. Three units of
    // 10 sharing 300 pixels give a factor of 10 and 100 pixels per column. When the number of
    // units no longer fits the columns, nothing is changed.
    int sum = 0;
    for (const WidthUnit &unit : m_stretchUnits)
        sum += unit.sum;
    const int available = viewport()->width() - columnWidth(0);
    if (sum <= 0 || available <= 0 || int(m_stretchUnits.size()) != m_model->columnCount() - 1)
        return;
    // Setting widths can make a scroll bar come or go and so resize the viewport; the flag keeps
    // viewportEvent from starting a second stretch inside this one.
    m_stretching = true;
    const double factor = double(available) / sum;
    int used = 0;
    for (size_t i = 0; i < m_stretchUnits.size(); ++i) {
        setColumnWidth(int(i) + 1, int(std::lround(factor * m_stretchUnits[i].own)));
        // The width is read back because the header may not grant exactly what was asked for.
        used += columnWidth(int(i) + 1);
    }
    // A column too narrow for its title or texts grows, and the others give the room back as
    // far as they can; only then does the grid scroll sideways.
    used += growClippedColumns();
    if (used > available)
        used -= shrinkWideColumns(used - available);
    // The last column takes up what rounding and the units left over (or gave too much), as
    // long as its own title and texts still fit.
    const int last = m_model->columnCount() - 1;
    // With 301 pixels to fill and 300 used, a last column of 100 becomes 101; when too much was
    // used the difference is negative and the column gets narrower.
    const int fit = columnWidth(last) + available - used;
    if (fit >= qMax(sizeHintForColumn(last), horizontalHeader()->sectionSizeHint(last)))
        setColumnWidth(last, fit);
    m_stretching = false;
}

void TSumGrid::FitColumns()
{
    if (m_stretchCol)
        stretchColumns();
    else
        growClippedColumns();
}

bool TSumGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize && m_stretchCol && !m_stretching) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        // The widths depend on the viewport's width alone, so a change of height is ignored.
        if (resize->size().width() != resize->oldSize().width())
            stretchColumns();
    }
    return QTableView::viewportEvent(event);
}

// The stretch units come from the fields' declared sizes, which SQLite does not keep, so a
// date or a phone number can come out too narrow: such a column grows until its title and the
// rows on screen fit.
int TSumGrid::growClippedColumns()
{
    const QHeaderView *header = horizontalHeader();
    int grown = 0;
    for (int col = 1; col < m_model->columnCount(); ++col) {
        const int needed = qMax(sizeHintForColumn(col), header->sectionSizeHint(col));
        if (columnWidth(col) < needed) {
            grown += needed - columnWidth(col);
            setColumnWidth(col, needed);
        }
    }
    // The caller adds this to the width in use, so it counts just the pixels added.
    return grown;
}

// Takes up to excess pixels from the columns wider than their title and the rows on screen need,
// each in proportion to what it has to spare.
int TSumGrid::shrinkWideColumns(int excess)
{
    const QHeaderView *header = horizontalHeader();
    std::vector<int> spare(size_t(m_model->columnCount()), 0);
    qint64 spareTotal = 0;
    for (int col = 1; col < m_model->columnCount(); ++col) {
        const int needed = std::max({sizeHintForColumn(col), header->sectionSizeHint(col), header->minimumSectionSize()});
        spare[size_t(col)] = qMax(0, columnWidth(col) - needed);
        spareTotal += spare[size_t(col)];
    }
    // Never more than the columns can spare; with nothing to spare this is 0 and the loop below,
    // which divides by spareTotal, does not run.
    const int taken = int(qMin<qint64>(excess, spareTotal));
    int given = 0;
    for (int col = 1; col < m_model->columnCount() && given < taken; ++col) {
        // Rounded up so that the shares reach the goal: three columns with 10 to spare each and 10
        // to take have shares of 4, and the cap on what is still missing makes them 4, 4 and 2.
        // The product is taken in 64 bits so that it cannot overflow.
        const int share = qMin(spare[size_t(col)], int((qint64(spare[size_t(col)]) * taken + spareTotal - 1) / spareTotal));
        const int before = columnWidth(col);
        setColumnWidth(col, before - qMin(share, taken - given));
        given += before - columnWidth(col);
    }
    return given;
}

QString TSumGrid::MoneyFormat(const QString &value)
{
    const qsizetype point = value.indexOf(QLatin1Char('.'));
    // Text without a point is taken as a whole number and not checked: "5" becomes "5.00".
    if (point < 0)
        return value + QStringLiteral(".00");
    if (value == QStringLiteral("."))
        return QStringLiteral("0.00");
    const qsizetype decimals = value.size() - point - 1;
    if (decimals >= 2) {
        double number = 0;
        if (!readNumber(value, &number))
            return value;
        // "12.346" becomes 1234.6 cents, 1235 after rounding, and so 12.35. "3.999" rounds to 4,
        // and a text without a point gets its ".00" below.
        const double rounded = std::nearbyint(number * 100.0) / 100.0; // ties to even
        QString text = shortestNumber(rounded);
        if (!text.contains(QLatin1Char('.')))
            text += QStringLiteral(".00");
        return text;
    }
    // ".5" becomes "0.50" and "3.5" becomes "3.50".
    if (decimals == 1)
        return point == 0 ? QStringLiteral("0") + value + QStringLiteral("0") : value + QStringLiteral("0");
    return point == 1 ? value + QStringLiteral("00") : value;
}

QString TSumGrid::MoneyFormat(double value)
{
    // Written out in full, the largest double has 309 digits before the point, so the buffer also
    // has room for sign and cents.
    char buffer[420];
    return QString::fromLatin1(buffer, moneyChars(value, buffer));
}

bool TSumGrid::AddTotalRow(const ColumnSet &sumColumns, const ColumnSet &countColumns)
{
    // Kept as a member because painting, Total and SortColumn use it to tell that the last row is
    // a total.
    m_sumColumns = limited(sumColumns);
    const ColumnSet counts = limited(countColumns);
    const int columns = ColCount();
    std::vector<double> totals(columns, 0.0);
    // A list read by window adds up every row of the list, read for it.
    const int rows = isWindowed() ? 0 : RowCount();
    // windowTotals puts its sums into the same vector, and rows is 0, so the loop over the cells
    // below is passed over.
    if (isWindowed() && !windowTotals(counts, totals))
        return false;
    for (int row = 1; row < rows; ++row) {
        for (int c = 1; c < columns; ++c) {
            if (inSet(m_sumColumns, c)) {
                const QString text = Cells(c, row).trimmed();
                // An empty cell adds nothing to a sum, whereas a text that is no number ends the
                // whole call with a message, before a row has been added.
                if (!text.isEmpty()) {
                    double value = 0;
                    if (!readNumber(text, &value)) {
                        conversionError(text);
                        return false;
                    }
                    totals[c] += value;
                }
            }
            // Counts rows, whether or not the cell holds anything.
            if (inSet(counts, c))
                totals[c] += 1;
        }
    }
    // A money column sums what the rows held, so no rounding to the cent adds up in the total.
    for (auto sum = m_exactSums.constBegin(); sum != m_exactSums.constEnd(); ++sum)
        if (sum.key() < columns && inSet(m_sumColumns, sum.key()))
            totals[sum.key()] = sum.value();
    // Column 0 stays empty and column 1 takes the label, so sums are written from column 2 on.
    QStringList line(columns);
    if (columns > 1)
        line[1] = TotalLabel;
    // Three amounts of 1.004 sum to 3.012, although each reads 1.00 to the cent; "%12.2f" then
    // gives 3.01 behind eight blanks.
    for (int c = 2; c < columns; ++c) {
        if (inSet(m_sumColumns, c))
            line[c] = inSet(m_moneyColumns, c) ? QString::asprintf("%12.2f", totals[c]) : shortestNumber(totals[c]);
        else if (inSet(counts, c))
            line[c] = shortestNumber(totals[c]);
        else
            line[c] = QStringLiteral(" ");
    }
    m_model->appendRow(line);
    // Set after the append, when the total is the last row; isTotalRow compares both.
    m_totalRow = RowCount() - 1;
    if (!m_marks.isEmpty())
        m_marks.append(0); // one mark per row, the total row included (never set)
    if (m_stretchCol)
        FitColumns(); // a total is wider than the amounts it adds up
    return true;
}

void TSumGrid::conversionError(const QString &text)
{
    appMessages().error(QStringLiteral("“%1”不是有效的数值").arg(text));
}

void TSumGrid::ClearGrid()
{
    // Two lines, title and blank row, each with one empty cell beside its number, which makes the
    // two columns. The sum columns and hidden values are left to the caller: ShowTitles and the
    // empty fill clear them right afterwards.
    std::vector<SumGridModel::Line> rows(2);
    for (SumGridModel::Line &line : rows)
        line.append(QStringView());
    m_model->reset(std::move(rows), 2);
    m_marks.clear();
    m_currentSelect = 0;
    m_exactSums.clear();
    m_totalRow = 0;
    hideBlankRow(true);
}

// An empty list still says what it would list: the titles of the query's shown fields.
void TSumGrid::showTitlesOf(const QSqlRecord &record, const ColumnSet &hiddenFields)
{
    QStringList titles{QStringLiteral("序号")};
    const Dialect &dialect = Dialect::current();
    for (int i = 0; i < record.count(); ++i) {
        // Field sets count from 1, the record from 0.
        if (!inSet(hiddenFields, i + 1))
            titles.append(dialect.fieldName(record.fieldName(i)));
    }
    // Nothing but the number column is left when all fields are hidden or the record has none; the
    // cleared grid then stays as it is.
    if (titles.size() < 2)
        return;
    showTitles(titles);
}

void TSumGrid::showTitles(const QStringList &titles)
{
    m_model->resize(2, int(titles.size()));
    for (int c = 0; c < titles.size(); ++c)
        m_model->setCell(c, 0, titles.at(c));
    hideBlankRow(true);
    if (m_stretchCol) {
        // No fields, hence no declared sizes: equal units give the titles equal shares of the
        // width. The number column is left out, as stretchColumns expects.
        m_stretchUnits.assign(titles.size() - 1, WidthUnit{10, 10});
        stretchColumns();
    }
}

void TSumGrid::ShowTitles(const QStringList &titles)
{
    // Has to come first, since it takes the grid back to two empty rows and would wipe titles set
    // before it.
    ClearGrid();
    m_sumColumns.clear();
    m_hiddenNames.clear();
    m_hiddenValues.clear();
    if (!titles.isEmpty())
        showTitles(QStringList{QStringLiteral("序号")} + titles);
    m_isEmpty = true;
}

// The empty row an empty grid keeps (row 1) is not drawn: a list without rows shows its titles
// and nothing under them, not a coloured row that looks like data.
void TSumGrid::hideBlankRow(bool hide)
{
    // The view's row 0 is grid row 1. Only a real change is passed on to the view.
    if (isRowHidden(0) != hide)
        setRowHidden(0, hide);
}

// --- reading ---------------------------------------------------------------------------------

QString TSumGrid::GetCellByTitle(int row, const QString &title) const
{
    // A title that is not found leaves column 0, so the caller then gets the row's number, not an
    // empty text. Of two equal titles the left one counts.
    int column = 0;
    for (int c = 0; c < ColCount(); ++c) {
        if (Cells(c, 0).trimmed() == title) {
            column = c;
            break;
        }
    }
    return Cells(column, row).trimmed();
}

QString TSumGrid::GetHiddenValue(const QString &fieldName, int row) const
{
    // A list read by window does not use m_hiddenValues; the name is turned into a field index in
    // the same way and the value is fetched for the row.
    if (isWindowed()) {
        const int field = int(m_hiddenNames.indexOf(fieldName.trimmed()));
        return field < 0 ? QString() : windowHiddenValue(field, row);
    }
    // The list is empty when the fill hid no field. An unknown row or name gives an empty text,
    // not an error.
    if (m_hiddenValues.empty() || row < 0 || row >= int(m_hiddenValues.size()))
        return QString();
    const int field = int(m_hiddenNames.indexOf(fieldName.trimmed()));
    return field < 0 ? QString() : m_hiddenValues[row].value(field);
}

QString TSumGrid::HiddenRecord(int row) const
{
    if (!isWindowed() && (row < 0 || row >= int(m_hiddenValues.size())))
        return QString();
    QString record;
    const QStringList values = isWindowed() ? windowHiddenRecord(row) : m_hiddenValues[row];
    // Gives "name:value;" for each field in the order of the names, for example "id:7;kind:2;".
    // Colons and semicolons inside a value are not escaped.
    for (int i = 0; i < values.size() && i < m_hiddenNames.size(); ++i)
        record += m_hiddenNames.at(i) + QLatin1Char(':') + values.at(i) + QLatin1Char(';');
    return record;
}

// --- cells -----------------------------------------------------------------------------------

int TSumGrid::RowCount() const { return m_model->gridRows(); }
int TSumGrid::ColCount() const { return m_model->gridColumns(); }

void TSumGrid::setRowCount(int rows)
{
    // A list read by window is first taken over whole, as the rows are about to be changed by
    // hand.
    keepWindowRows();
    // The sums belonged to the rows of the fill; with another number of rows the totals have to be
    // read from the cells.
    m_exactSums.clear();
    hideBlankRow(false);
    m_model->resize(rows, ColCount());
    if (!m_hiddenValues.empty())
        m_hiddenValues.resize(m_model->gridRows());
}

void TSumGrid::setColCount(int columns)
{
    keepWindowRows();
    m_model->resize(RowCount(), columns);
}

QString TSumGrid::Cells(int col, int row) const { return m_model->cell(col, row); }

void TSumGrid::setCells(int col, int row, const QString &text)
{
    // A row's number stays what it is; any other cell of a list read by window is written into
    // the whole list, read for it.
    if (col != 0 && row >= 1)
        keepWindowRows();
    if (row == 1)
        hideBlankRow(false); // written into: a row of its caller's now
    // A money cell written by hand: its column's total is read from the texts again.
    if (row >= 1 && row < RowCount())
        m_exactSums.remove(col);
    m_model->setCell(col, row, text);
}

double TSumGrid::Total(int col) const
{
    // Columns that are not summed give 0, as does a grid of titles alone.
    if (m_sumColumns.isEmpty() || !inSet(m_sumColumns, col) || RowCount() < 2)
        return 0;
    const auto exact = m_exactSums.constFind(col);
    if (exact != m_exactSums.constEnd())
        return exact.value();
    // Without an exact sum the last row is read as the total row; a text there that is no number
    // gives 0.
    double value = 0;
    return readNumber(Cells(col, RowCount() - 1), &value) ? value : 0;
}

QStringList TSumGrid::RowTexts(int row) const
{
    QStringList texts;
    for (int c = 0; c < ColCount(); ++c)
        texts.append(Cells(c, row));
    return texts;
}

int TSumGrid::Row() const
{
    const QModelIndex current = currentIndex();
    // Without a current cell the first data row stands in, or 0 when there is only the title row.
    return current.isValid() ? current.row() + 1 : (RowCount() > 1 ? 1 : 0);
}

int TSumGrid::Col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : (ColCount() > 1 ? 1 : 0);
}

void TSumGrid::setCurrentCell(int col, int row)
{
    // The title row and positions outside the grid give an invalid index, and the current cell
    // then stays where it is.
    const QModelIndex index = m_model->index(row - 1, col);
    if (index.isValid())
        setCurrentIndex(index);
}

QRect TSumGrid::Selection() const
{
    const QItemSelection selected = selectionModel() ? selectionModel()->selection() : QItemSelection();
    // Without a selection the current cell counts as a selection of one cell, so callers need no
    // case of their own for it.
    if (selected.isEmpty())
        return QRect(QPoint(Col(), Row()), QPoint(Col(), Row()));
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (const QItemSelectionRange &range : selected) {
        left = qMin(left, range.left());
        right = qMax(right, range.right());
        top = qMin(top, range.top() + 1);
        bottom = qMax(bottom, range.bottom() + 1);
    }
    // Both corners belong to the selection: right() and bottom() are the last selected column and
    // row, which is why loops over it run up to and including bottom().
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// --- marks -----------------------------------------------------------------------------------

void TSumGrid::writeRowNumber(int row)
{
    // The number is the row's position. Writing to column 0 does not make a list read by window
    // load its rows.
    setCells(0, row, QString::number(row));
}

void TSumGrid::setMark(int row, bool selected, bool notify)
{
    // When the number of rows has changed since the marks were made, they all start again from
    // unmarked.
    if (m_marks.size() != RowCount())
        m_marks = QList<int>(RowCount(), 0);
    if (row < 1 || row >= m_marks.size() || isTotalRow(row))
        return; // the title row and the total row carry no mark
    if (selected) {
        m_marks[row] = 1;
        writeRowNumber(row);
        // With m_muitSelect off one mark replaces the other: marking row 5 after row 3 clears row
        // 3. The test for 1 matters because m_currentSelect keeps its value when its row is
        // unmarked by hand. No signal is sent for the row cleared here.
        if (!m_muitSelect && m_currentSelect != 0 && m_currentSelect != row && m_currentSelect < m_marks.size()
            && m_marks[m_currentSelect] == 1) {
            m_marks[m_currentSelect] = 0;
            writeRowNumber(m_currentSelect);
        }
        m_currentSelect = row;
    } else {
        m_marks[row] = 0;
        writeRowNumber(row);
    }
    viewport()->update();
    if (notify)
        emit OnSelectRow(row, selected);
}

void TSumGrid::SelectRow(int row, bool selected) { setMark(row, selected, true); }

// Emits no OnSelectRow, so a handler of that signal can set marks with it without being called
// again.
void TSumGrid::MarkRow(int row, bool selected) { setMark(row, selected, false); }

void TSumGrid::SelectAllRows(bool selected)
{
    if (m_marks.size() != RowCount())
        m_marks = QList<int>(RowCount(), 0);
    for (int row = 1; row < m_marks.size(); ++row) {
        // Marks every data row even when m_muitSelect is off, and sends no OnSelectRow.
        m_marks[row] = selected && !isTotalRow(row) ? 1 : 0;
        writeRowNumber(row);
    }
    viewport()->update();
}

bool TSumGrid::IsRowSelected(int row) const
{
    return row >= 0 && row < m_marks.size() && m_marks[row] == 1;
}

bool TSumGrid::HasSelectEd() const
{
    // Starts at 1 because index 0 is the title row.
    for (int row = 1; row < m_marks.size(); ++row) {
        if (m_marks[row] == 1)
            return true;
    }
    return false;
}

QList<int> TSumGrid::SelectedRows() const
{
    QList<int> rows;
    for (int row = 1; row < m_marks.size(); ++row) {
        if (m_marks[row] == 1)
            rows.append(row);
    }
    return rows;
}

bool TSumGrid::isTotalRow(int row) const
{
    // Requires the total to be still the last row: once rows are added below it, it counts as an
    // ordinary row here.
    return row > 0 && row == m_totalRow && row == RowCount() - 1;
}

void TSumGrid::markSelectedRange()
{
    const QRect range = Selection();
    // Emits OnSelectRow for each row. With m_muitSelect off each mark replaces the one before, so
    // just the last row of the range that can carry a mark keeps it.
    for (int row = range.top(); row <= range.bottom(); ++row)
        SelectRow(row, true);
}

// --- order -----------------------------------------------------------------------------------

bool TSumGrid::SortColumn(int column, bool ascending)
{
    if (column < 0 || column >= ColCount())
        return false;
    WaitCursor wait;
    if (isWindowed())
        return sortWindow(column, ascending);
    // The total row stays at the bottom: six grid rows with a total give last = 5 and count = 4,
    // so rows 1 to 4 are sorted.
    const int last = RowCount() - (m_sumColumns.isEmpty() ? 0 : 1); // rows 1 .. last - 1 move
    const int count = last - 1;
    if (count < 2)
        return true;
    // Holds grid rows from 1 on: after sorting, order[i] is the old row that moves to row i + 1.
    // With {3, 1, 2} the old row 3 comes first.
    std::vector<int> order(count);
    for (int i = 0; i < count; ++i)
        order[i] = i + 1;

    if (inSet(m_textColumns, column)) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(count + 1);
        // A key for the title row, never compared; it makes a grid row its own index into keys.
        // The values of the number branch leave index 0 unused for the same reason.
        keys.push_back(zhCollator().sortKey(QString()));
        for (int row = 1; row < last; ++row)
            keys.push_back(zhCollator().sortKey(trimmedRight(Cells(column, row))));
        // Stable, and descending turns the comparison round, not the result, so rows with equal
        // texts keep their order either way.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int c = keys[a].compare(keys[b]);
            return ascending ? c < 0 : c > 0;
        });
    } else {
        std::vector<double> values(count + 1, 0.0);
        for (int row = 1; row < last; ++row) {
            // All cells are read before anything moves, so a text that is no number leaves the
            // rows as they were.
            if (!readNumber(m_model->cellView(column, row), &values[row])) {
                conversionError(Cells(column, row));
                return false;
            }
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ascending ? values[a] < values[b] : values[a] > values[b];
        });
    }

    // The hidden values must move along, or GetHiddenValue would answer with another record's
    // fields. They are gathered in a second list first, since writing in place would overwrite
    // lines still needed.
    if (!m_hiddenValues.empty()) {
        std::vector<QStringList> moved;
        moved.reserve(count);
        for (int from : order)
            moved.push_back(m_hiddenValues[from]);
        for (int i = 0; i < count; ++i)
            m_hiddenValues[i + 1] = std::move(moved[i]);
    }
    m_model->reorder(order);
    return true;
}

void TSumGrid::SwapRows(int a, int b)
{
    keepWindowRows();
    m_model->swapRows(a, b);
    // The hidden values follow their rows; without hidden fields the list is empty and the test
    // fails.
    if (a >= 0 && b >= 0 && a < int(m_hiddenValues.size()) && b < int(m_hiddenValues.size()))
        std::swap(m_hiddenValues[a], m_hiddenValues[b]);
}

// --- switches --------------------------------------------------------------------------------

void TSumGrid::setRowColor(bool on)
{
    m_rowColor = on;
    viewport()->update();
}

void TSumGrid::setOnDrowRowColor(DrawRowColorHandler handler)
{
    m_onDrowRowColor = std::move(handler);
    viewport()->update();
}

// --- mouse -----------------------------------------------------------------------------------

int TSumGrid::gridRowAt(const QPoint &viewportPos) const
{
    const int modelRow = rowAt(viewportPos.y());
    // Below the last row rowAt gives -1, which must not turn into the title row 0.
    return modelRow < 0 ? -1 : modelRow + 1;
}

void TSumGrid::mousePressEvent(QMouseEvent *event)
{
    WaitCursor wait;
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(pos);
        // A press inside the selection keeps it, so that the menu can mark the whole range;
        // elsewhere the pressed cell becomes selection and current cell, which sorting and
        // unmarking then use.
        if (index.isValid() && !selectionModel()->isSelected(index))
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_sortDescending->setEnabled(true);
        m_sortAscending->setEnabled(true);
        // popup returns at once, so the hourglass does not stay on while the menu is open.
        m_menu->popup(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    // The position is in viewport pixels, so columnAt must confirm that column 0 is there when the
    // grid is scrolled sideways. An empty mark list means that no boxes are drawn.
    if (event->button() == Qt::LeftButton && pos.x() >= 3 && pos.x() <= 19 && columnAt(pos.x()) == 0
        && !m_marks.isEmpty()) {
        const int row = gridRowAt(pos);
        if (row >= 1 && row < RowCount()) {
            // Runs before the base class moves the current cell, so OnSelectRow reaches its
            // handlers ahead of OnSelectCell.
            SelectRow(row, !IsRowSelected(row));
        }
    }
    QTableView::mousePressEvent(event);
}

void TSumGrid::mouseMoveEvent(QMouseEvent *event)
{
    const int col = columnAt(event->position().toPoint().x());
    viewport()->setCursor(inSet(m_linkColumns, col) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QTableView::mouseMoveEvent(event);
}

void TSumGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Read after the base class has handled the event and kept in members, so the position is
    // still known once the signal has been sent.
    m_dblCliCol = Col();
    m_dblCliRow = Row();
    emit OnDblClick(m_dblCliCol, m_dblCliRow);
}

void TSumGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The delegate colours this cell from the whole selection, so cells outside the change may
    // need drawing again too.
    viewport()->update(); // the red top-left cell moves
    if (current.isValid())
        emit OnSelectCell(current.column(), current.row() + 1);
}
