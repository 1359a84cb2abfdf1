// The grid filled by window (ShowWindowed): a list of the whole customer base opens with the rows
// of its first screen; a window of rows is read when a row of it is wanted (painted, read by
// GetCellByTitle, marked and loaded) and the windows furthest back in time are let go, so the grid
// holds about MaxWindows of them. Sorting, totals and writing into cells keep their meaning.
#include "SumGrid.h"

#include "SumGridCells.h"
#include "SumGridModel.h"
#include "WindowedRows.h"
#include "ZhCollation.h"

#include <QApplication>
#include <QCollator>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <unordered_map>

using namespace SumGridCells;

namespace {

// About forty screens: scrolling back and forth stays in memory, a whole list never does.
constexpr int MaxWindows = 40;

} // namespace

class WindowedGridRows final : public SumGridWindow {
public:
    WindowedGridRows(std::shared_ptr<WindowedRows> rows, const ColumnSet &hiddenFields, const ColumnSet &moneyColumns)
        : rows(std::move(rows))
        , hiddenFields(hiddenFields)
        , moneyColumns(moneyColumns)
    {
    }

    // Opens the list with its first window; the columns are laid out by its first row's fields.
    bool open()
    {
        Window first;
        const bool opened = rows->open([&](int position, const QSqlQuery &row) {
            if (first.rows.size() <= size_t(position))
                first.rows.resize(size_t(position) + 1);
            take(first.rows[size_t(position)], row);
        });
        if (!opened)
            return false;
        if (count() > 0 && !laidOut) // no row of it came (another desk deleted them meanwhile)
            laidOut = lay(rows->record());
        first.rows.resize(size_t(qMin(WindowedRows::WindowSize, count())));
        for (size_t i = 0; i < first.rows.size(); ++i)
            first.rows[i].line.number = QString::number(int(i) + 1);
        // Read again if its rows were not those of the keys read after them.
        if (rows->firstWindowStands() && count() > 0)
            windows.emplace(0, std::move(first));
        return true;
    }

    int count() const override { return rows->count(); }
    const SumGridModel::Line &line(int i) override { return at(i).line; }
    const QStringList &hidden(int i) { return at(i).hidden; }
    const FieldLayout &fields() const { return layout; }
    WindowedRows &source() { return *rows; }
    int windowsHeld() const { return int(windows.size()); }
    // The rows were put in a new order: every window is read again.
    void forget() { windows.clear(); }

private:
    struct Row {
        SumGridModel::Line line;
        QStringList hidden;
    };
    struct Window {
        std::vector<Row> rows;
        quint64 used = 0;
    };

    Row &at(int i)
    {
        const int index = i / WindowedRows::WindowSize;
        auto found = windows.find(index);
        if (found == windows.end())
            found = load(index);
        found->second.used = ++clock;
        return found->second.rows[size_t(i % WindowedRows::WindowSize)];
    }

    std::unordered_map<int, Window>::iterator load(int index)
    {
        if (int(windows.size()) >= MaxWindows) {
            const auto oldest = std::min_element(windows.begin(), windows.end(), [](const auto &a, const auto &b) {
                return a.second.used < b.second.used;
            });
            windows.erase(oldest);
        }
        const int first = index * WindowedRows::WindowSize;
        Window window;
        window.rows.resize(size_t(qMin(WindowedRows::WindowSize, count() - first)));
        for (size_t i = 0; i < window.rows.size(); ++i)
            window.rows[i].line.number = QString::number(first + int(i) + 1);
        // A row gone since the list was opened (another desk deleted it) stays with its number
        // only; a failed statement has shown its box and leaves the window so, not asked again.
        rows->readRows(first, int(window.rows.size()), [&](int position, const QSqlQuery &row) {
            take(window.rows[size_t(position - first)], row);
        });
        return windows.emplace(index, std::move(window)).first;
    }

    void take(Row &filled, const QSqlQuery &row)
    {
        if (!laidOut)
            laidOut = lay(row.record());
        fillLine(layout, row, filled.line, &filled.hidden, nullptr);
    }

    bool lay(const QSqlRecord &record)
    {
        layout = layOut(record, record.count() - 1, hiddenFields, moneyColumns);
        return true;
    }

    std::shared_ptr<WindowedRows> rows;
    ColumnSet hiddenFields;
    ColumnSet moneyColumns;
    FieldLayout layout;
    bool laidOut = false;
    std::unordered_map<int, Window> windows;
    quint64 clock = 0;
};

WindowedGridRows *TSumGrid::windowRows() const
{
    return static_cast<WindowedGridRows *>(m_model->window());
}

bool TSumGrid::isWindowed() const
{
    return windowRows() != nullptr;
}

int TSumGrid::WindowsHeld() const
{
    return windowRows() ? windowRows()->windowsHeld() : 0;
}

bool TSumGrid::ShowWindowed(const std::shared_ptr<WindowedRows> &rows, const ColumnSet &linkColumns,
                            const ColumnSet &moneyColumns, const ColumnSet &rightColumns,
                            const ColumnSet &hiddenFields)
{
    m_isEmpty = false;
    auto window = std::make_unique<WindowedGridRows>(rows, limited(hiddenFields), limited(moneyColumns));
    if (!window->open())
        return false;
    m_sumColumns.clear();
    m_totalRow = 0;
    m_hiddenFields = limited(hiddenFields);
    m_linkColumns = limited(linkColumns);
    m_rightColumns = limited(rightColumns);
    m_moneyColumns = limited(moneyColumns);
    m_model->rightColumns = m_rightColumns.values();
    m_hiddenValues.clear();
    m_exactSums.clear();
    if (rows->count() == 0) {
        // Nothing to list: its titles, as an empty fill shows them.
        ClearGrid();
        QSqlRecord fields = rows->record();
        fields.remove(rows->fieldCount()); // the key, which is not the list's
        showTitlesOf(fields, m_hiddenFields);
        m_hiddenNames.clear();
        m_isEmpty = true;
        return true;
    }
    hideBlankRow(false);

    const FieldLayout &layout = window->fields();
    m_hiddenNames = layout.hiddenNames;
    m_textColumns = layout.textColumns;
    m_stretchUnits = layout.widths;
    const int columns = layout.columns();
    SumGridModel::Line title;
    title.number = layout.titles.at(0);
    for (int c = 1; c < columns; ++c)
        title.append(QStringView(layout.titles.at(c)));
    m_model->setWindow(std::move(title), std::move(window), columns);
    m_marks = QList<int>(m_model->gridRows(), 0);
    m_currentSelect = 0;
    setColumnWidth(0, qMax(columnWidth(0), RowNumberWidth));
    if (m_stretchCol)
        stretchColumns();
    setCurrentCell(qMin(1, columns - 1), 1);
    return true;
}

void TSumGrid::keepWindowRows()
{
    WindowedGridRows *window = windowRows();
    if (!window)
        return;
    if (!m_hiddenNames.isEmpty()) {
        m_hiddenValues.assign(1, QStringList());
        for (int i = 0; i < window->count(); ++i)
            m_hiddenValues.push_back(window->hidden(i));
        // The rows after the window (a total row) have none.
        m_hiddenValues.resize(size_t(RowCount()));
    }
    m_model->keepWindowRows();
}

QString TSumGrid::windowHiddenValue(int field, int row) const
{
    WindowedGridRows *window = windowRows();
    if (row < 1 || row > window->count())
        return QString();
    return window->hidden(row - 1).value(field);
}

QStringList TSumGrid::windowHiddenRecord(int row) const
{
    WindowedGridRows *window = windowRows();
    return row >= 1 && row <= window->count() ? window->hidden(row - 1) : QStringList();
}

// Every row's text of a column as the grid shows it, read from the list, not from the windows.
bool TSumGrid::windowColumnTexts(int column, std::vector<QString> &texts)
{
    WindowedGridRows *window = windowRows();
    const FieldLayout &layout = window->fields();
    int field = -1;
    for (size_t f = 0; f < layout.fields.size(); ++f)
        if (layout.fields[f].column == column)
            field = int(f);
    if (field < 0)
        return false;
    texts.assign(size_t(window->count()), QString());
    const FieldLayout::Field &kind = layout.fields[size_t(field)];
    return window->source().readField(field, [&](int position, const QVariant &value) {
        SumGridModel::Line line;
        appendField(line, value, kind.kind, kind.money);
        texts[size_t(position)] = std::move(line.text);
    });
}

bool TSumGrid::sortWindow(int column, bool ascending)
{
    WindowedGridRows *window = windowRows();
    const int count = window->count();
    if (count < 2 || column == 0)
        return true; // the numbers stay with their positions
    std::vector<QString> texts;
    if (!windowColumnTexts(column, texts))
        return false;
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    // The order of a grid sorted in memory: the same keys, the same stable sort.
    if (inSet(m_textColumns, column)) {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(size_t(count));
        for (const QString &text : texts)
            keys.push_back(zhCollator().sortKey(trimmedRight(text)));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int c = keys[size_t(a)].compare(keys[size_t(b)]);
            return ascending ? c < 0 : c > 0;
        });
    } else {
        std::vector<double> values(size_t(count), 0.0);
        for (int i = 0; i < count; ++i) {
            if (!readNumber(texts[size_t(i)], &values[size_t(i)])) {
                conversionError(texts[size_t(i)]);
                return false;
            }
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ascending ? values[size_t(a)] < values[size_t(b)] : values[size_t(a)] > values[size_t(b)];
        });
    }
    window->source().reorder(order);
    window->forget();
    m_model->windowReordered();
    return true;
}

bool TSumGrid::windowTotals(const ColumnSet &counts, std::vector<double> &totals)
{
    WindowedGridRows *window = windowRows();
    for (int c = 1; c < ColCount() && c < int(totals.size()); ++c) {
        if (inSet(counts, c))
            totals[size_t(c)] += window->count();
        if (!inSet(m_sumColumns, c))
            continue;
        std::vector<QString> texts;
        if (!windowColumnTexts(c, texts))
            return false;
        for (const QString &cell : texts) {
            const QString text = cell.trimmed();
            if (text.isEmpty())
                continue;
            double value = 0;
            if (!readNumber(text, &value)) {
                conversionError(text);
                return false;
            }
            totals[size_t(c)] += value;
        }
        // Money as the values are, not their texts rounded to the cent.
        const FieldLayout &layout = window->fields();
        for (size_t f = 0; f < layout.fields.size(); ++f) {
            if (layout.fields[f].column != c || !layout.fields[f].money)
                continue;
            double exact = 0;
            if (!window->source().readField(int(f), [&exact](int, const QVariant &value) {
                    bool ok = false;
                    const double number = value.toDouble(&ok);
                    if (ok && !value.isNull())
                        exact += number;
                }))
                return false;
            m_exactSums.insert(c, exact);
        }
    }
    return true;
}
