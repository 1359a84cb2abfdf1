#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

// The grid's cells: row 0 holds the titles (shown in the horizontal header), rows 1.. the data
// rows, column 0 the row numbers. Model row r is grid row r + 1.
class SumGridModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SumGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int gridRows() const { return int(cells.size()); }
    int gridColumns() const { return columns; }
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    void resize(int rows, int cols);
    void appendRow(const QStringList &row);

    // Replaces every cell at once; rows are padded or cut to cols cells.
    void reset(std::vector<QStringList> &&rows, int cols);
    // Moves rows 1.. in one step: the row at position i takes the cells of order[i - 1], except
    // column 0, which stays with its position.
    void reorder(const std::vector<int> &order);
    void swapRows(int a, int b);

    // Right-aligned columns, for the text alignment role.
    QList<int> rightColumns;

private:
    std::vector<QStringList> cells;
    int columns = 0;
};
