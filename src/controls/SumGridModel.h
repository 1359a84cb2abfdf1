#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <vector>

// The grid's cells: row 0 holds the titles (shown in the horizontal header), rows 1.. the data
// rows, column 0 the row numbers. Model row r is grid row r + 1.
//
// A row keeps its cells from column 1 on in one string with the end offset of each cell, so a
// list of 100,000 rows costs one allocation per row instead of one per cell.
class SumGridModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Line {
        QString number;                // column 0
        QString text;                  // columns 1.., one after the other
        QVarLengthArray<int, 24> ends; // end of each stored cell in text

        int cellCount() const { return int(ends.size()) + 1; }
        QStringView cell(int col) const;
        void append(QStringView cell)
        {
            text.append(cell);
            ends.append(int(text.size()));
        }
        void append(QLatin1StringView cell)
        {
            text.append(cell);
            ends.append(int(text.size()));
        }
        void set(int col, const QString &value);
        void truncate(int columns);
    };

    explicit SumGridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int gridRows() const { return int(lines.size()); }
    int gridColumns() const { return columns; }
    QString cell(int col, int row) const { return cellView(col, row).toString(); }
    QStringView cellView(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    void resize(int rows, int cols);
    void appendRow(const QStringList &row);

    // Replaces every row at once; rows are cut to cols cells.
    void reset(std::vector<Line> &&rows, int cols);
    // Moves rows 1.. in one step: the row at position i takes the cells of order[i - 1], except
    // column 0, which stays with its position.
    void reorder(const std::vector<int> &order);
    void swapRows(int a, int b);

    // Right-aligned columns, for the text alignment role.
    QList<int> rightColumns;

private:
    std::vector<Line> lines;
    int columns = 0;
};
