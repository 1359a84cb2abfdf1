/*
 * Serves cells to the view from two sources: the lines the model owns and, while one is set, a
 * window that reads rows on demand. Reads from data and headerData pass through cellView to
 * lineAt, which picks the source for a grid row. resize, reorder and swapRows first turn the
 * window's rows into owned lines, because they work on lines directly; setCell and appendRow leave
 * the window in place.
 */
#include "SumGridModel.h"

QStringView SumGridModel::Line::cell(int col) const
{
    if (col == 0)
        return number;
    const int index = col - 1;
    // A column past the stored cells reads as empty, so a short line needs no padding.
    if (index < 0 || index >= ends.size())
        return {};
    const int start = index == 0 ? 0 : ends[index - 1];
    return QStringView(text).mid(start, ends[index] - start);
}

void SumGridModel::Line::set(int col, const QString &value)
{
    if (col == 0) {
        number = value;
        return;
    }
    // Padding cells end where the text ends, which gives them zero length.
    while (ends.size() < col)
        ends.append(int(text.size())); // empty cells up to col
    const int index = col - 1;
    const int start = index == 0 ? 0 : ends[index - 1];
    const int length = ends[index] - start;
    text.replace(start, length, value);
    // Later ends shift by the change in length: with text "abcd" and ends 2, 4, setting column 1
    // to "xyz" gives "xyzcd" and ends 3, 5.
    const int delta = int(value.size()) - length;
    for (qsizetype i = index; i < ends.size(); ++i)
        ends[i] += delta;
}

void SumGridModel::Line::truncate(int cols)
{
    // Column 0 is counted in cols but lives in number, so 3 columns keep 2 stored cells.
    const int keep = qMax(0, cols - 1);
    if (ends.size() <= keep)
        return;
    text.truncate(keep == 0 ? 0 : ends[keep - 1]);
    ends.resize(keep);
}

SumGridModel::SumGridModel(QObject *parent) : QAbstractTableModel(parent) {}

SumGridModel::~SumGridModel() = default;

int SumGridModel::gridRows() const
{
    return int(lines.size()) + (windowed ? windowed->count() : 0);
}

const SumGridModel::Line &SumGridModel::lineAt(int row) const
{
    if (!windowed || row == 0)
        return lines[size_t(row)];
    const int count = windowed->count();
    return row <= count ? windowed->line(row - 1) : lines[size_t(row - count)];
}

int SumGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : qMax(0, gridRows() - 1);
}

int SumGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant SumGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() + 1 >= gridRows() || index.column() >= columns)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cell(index.column(), index.row() + 1);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter
                                   | (rightColumns.contains(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

QVariant SumGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columns ? QVariant(cell(section, 0)) : QVariant();
    return section + 1;
}

Qt::ItemFlags SumGridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// The view points into the row's own string. With a window, reading further rows can let that row
// go, so use the view before the next read or take a copy through cell().
QStringView SumGridModel::cellView(int col, int row) const
{
    if (row < 0 || row >= gridRows() || col < 0 || col >= columns)
        return {};
    return lineAt(row).cell(col);
}

void SumGridModel::setCell(int col, int row, const QString &text)
{
    if (row < 0 || row >= gridRows() || col < 0 || col >= columns)
        return;
    const int windowRows = windowed ? windowed->count() : 0;
    if (row >= 1 && row <= windowRows) {
        // A window's row keeps its number; its other cells are the list's.
        if (col != 0)
            qWarning("SumGridModel: cell %d of row %d is read by window and is not written", col, row);
    } else {
        lines[size_t(row > windowRows ? row - windowRows : row)].set(col, text);
    }
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else {
        const QModelIndex changed = index(row - 1, col);
        emit dataChanged(changed, changed);
    }
}

void SumGridModel::resize(int rows, int cols)
{
    // Must come first: lines.resize counts owned lines only, and would otherwise ignore the
    // window's rows.
    keepWindowRows();
    rows = qMax(1, rows);
    cols = qMax(1, cols);
    beginResetModel();
    lines.resize(rows);
    columns = cols;
    for (Line &line : lines)
        line.truncate(cols);
    endResetModel();
}

void SumGridModel::appendRow(const QStringList &row)
{
    Line line;
    line.number = row.value(0);
    for (int c = 1; c < columns; ++c)
        line.append(QStringView(row.value(c)));
    // Model rows start after the title, so with a title and 3 data rows the new row is inserted at
    // 3.
    const int position = gridRows() - 1;
    beginInsertRows({}, position, position);
    lines.push_back(std::move(line));
    endInsertRows();
}

void SumGridModel::reset(std::vector<Line> &&rows, int cols)
{
    beginResetModel();
    // Held until the function returns, so the old window is destroyed only after the reset has
    // ended.
    std::unique_ptr<SumGridWindow> gone = std::move(windowed);
    lines.swap(rows);
    // A title row has to exist, since row 0 is read and counted as one everywhere.
    if (lines.empty())
        lines.emplace_back();
    columns = qMax(1, cols);
    for (Line &line : lines)
        line.truncate(columns);
    endResetModel();
    rows.clear(); // the old rows go after the view has let go of them
}

void SumGridModel::setWindow(Line &&title, std::unique_ptr<SumGridWindow> rows, int cols)
{
    beginResetModel();
    std::vector<Line> gone;
    gone.swap(lines);
    lines.push_back(std::move(title));
    columns = qMax(1, cols);
    lines.front().truncate(columns);
    std::unique_ptr<SumGridWindow> before = std::move(windowed);
    windowed = std::move(rows);
    endResetModel();
}

void SumGridModel::keepWindowRows()
{
    if (!windowed)
        return;
    std::vector<Line> all;
    all.reserve(size_t(gridRows()));
    all.push_back(std::move(lines.front()));
    // Each line is copied, because the window owns it and may drop it while later rows are read.
    // The order matches lineAt, so every grid row keeps its position.
    for (int i = 0; i < windowed->count(); ++i)
        all.push_back(windowed->line(i));
    for (size_t i = 1; i < lines.size(); ++i)
        all.push_back(std::move(lines[i]));
    beginResetModel();
    lines.swap(all);
    std::unique_ptr<SumGridWindow> gone = std::move(windowed);
    endResetModel();
}

// Announces changed cells only, as the row count is the same. The window must have dropped its old
// rows before this, as sortWindow does with forget.
void SumGridModel::windowReordered()
{
    if (windowed && windowed->count() > 0)
        emit dataChanged(index(0, 0), index(windowed->count() - 1, qMax(0, columns - 1)));
}

void SumGridModel::reorder(const std::vector<int> &order)
{
    keepWindowRows();
    // Row numbers (column 0) stay with their positions.
    std::vector<Line> moved;
    // Cells are moved out in full before any are put back, otherwise a row could be overwritten
    // before it is read. With order 3, 1, 2, grid row 1 takes the cells of row 3. Each row may be
    // named only once, since its cells are given up on first use.
    moved.reserve(order.size());
    for (int from : order) {
        Line line;
        line.text = std::move(lines[from].text);
        line.ends = std::move(lines[from].ends);
        moved.push_back(std::move(line));
    }
    for (size_t i = 0; i < moved.size(); ++i) {
        Line &line = lines[i + 1];
        line.text = std::move(moved[i].text);
        line.ends = std::move(moved[i].ends);
    }
    if (!order.empty())
        emit dataChanged(index(0, 0), index(int(order.size()) - 1, qMax(0, columns - 1)));
}

void SumGridModel::swapRows(int a, int b)
{
    keepWindowRows();
    if (a == b || a < 1 || b < 1 || a >= gridRows() || b >= gridRows())
        return;
    // The numbers are left alone, so they stay with their positions.
    std::swap(lines[a].text, lines[b].text);
    std::swap(lines[a].ends, lines[b].ends);
    emit dataChanged(index(a - 1, 0), index(a - 1, columns - 1));
    emit dataChanged(index(b - 1, 0), index(b - 1, columns - 1));
}
