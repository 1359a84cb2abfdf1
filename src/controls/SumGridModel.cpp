#include "SumGridModel.h"

SumGridModel::SumGridModel(QObject *parent) : QAbstractTableModel(parent) {}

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
        return cells[index.row() + 1].value(index.column());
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

QString SumGridModel::cell(int col, int row) const
{
    if (row < 0 || row >= gridRows() || col < 0 || col >= columns)
        return {};
    return cells[row].value(col);
}

void SumGridModel::setCell(int col, int row, const QString &text)
{
    if (row < 0 || row >= gridRows() || col < 0 || col >= columns)
        return;
    QStringList &line = cells[row];
    while (line.size() <= col)
        line.append(QString());
    line[col] = text;
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else {
        const QModelIndex changed = index(row - 1, col);
        emit dataChanged(changed, changed);
    }
}

void SumGridModel::resize(int rows, int cols)
{
    rows = qMax(1, rows);
    cols = qMax(1, cols);
    beginResetModel();
    cells.resize(rows);
    columns = cols;
    for (QStringList &line : cells) {
        if (line.size() > cols)
            line.resize(cols);
    }
    endResetModel();
}

void SumGridModel::appendRow(const QStringList &row)
{
    const int position = gridRows() - 1;
    beginInsertRows({}, position, position);
    cells.push_back(row);
    endInsertRows();
}

void SumGridModel::reset(std::vector<QStringList> &&rows, int cols)
{
    beginResetModel();
    cells = std::move(rows);
    if (cells.empty())
        cells.emplace_back();
    columns = qMax(1, cols);
    for (QStringList &line : cells) {
        if (line.size() > columns)
            line.resize(columns);
    }
    endResetModel();
}

void SumGridModel::reorder(const std::vector<int> &order)
{
    // Row numbers (column 0) stay with their positions.
    std::vector<QString> numbers;
    numbers.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        numbers.push_back(cells[i + 1].value(0));
    std::vector<QStringList> moved;
    moved.reserve(order.size());
    for (int from : order)
        moved.push_back(std::move(cells[from]));
    for (size_t i = 0; i < moved.size(); ++i) {
        QStringList &line = cells[i + 1];
        line = std::move(moved[i]);
        if (line.isEmpty())
            line.append(QString());
        line[0] = std::move(numbers[i]);
    }
    if (!order.empty())
        emit dataChanged(index(0, 0), index(int(order.size()) - 1, qMax(0, columns - 1)));
}

void SumGridModel::swapRows(int a, int b)
{
    if (a == b || a < 1 || b < 1 || a >= gridRows() || b >= gridRows())
        return;
    QStringList &first = cells[a];
    QStringList &second = cells[b];
    while (first.size() < columns)
        first.append(QString());
    while (second.size() < columns)
        second.append(QString());
    for (int c = 1; c < columns; ++c)
        first[c].swap(second[c]);
    emit dataChanged(index(a - 1, 0), index(a - 1, columns - 1));
    emit dataChanged(index(b - 1, 0), index(b - 1, columns - 1));
}
