#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <memory>
#include <vector>

class SumGridWindow;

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
    ~SumGridModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int gridRows() const;
    int gridColumns() const { return columns; }
    QString cell(int col, int row) const { return cellView(col, row).toString(); }
    QStringView cellView(int col, int row) const;
    void setCell(int col, int row, const QString &text);
    void resize(int rows, int cols);
    void appendRow(const QStringList &row);

    // Replaces every row at once; rows are cut to cols cells.
    void reset(std::vector<Line> &&rows, int cols);
    // Rows 1.. read by window as they are shown (and any appended after them): the title row
    // and the window's rows; cells of the window's rows are not written (column 0, their
    // number, excepted, which stays what it is).
    void setWindow(Line &&title, std::unique_ptr<SumGridWindow> rows, int cols);
    SumGridWindow *window() const { return windowed.get(); }
    // Every row of the window read and kept as rows of the model's own; the window goes.
    void keepWindowRows();
    // The window's rows are in a new order: the view reads them again.
    void windowReordered();
    // Moves rows 1.. in one step: the row at position i takes the cells of order[i - 1], except
    // column 0, which stays with its position.
    void reorder(const std::vector<int> &order);
    void swapRows(int a, int b);

    // Right-aligned columns, for the text alignment role.
    QList<int> rightColumns;

private:
    const Line &lineAt(int row) const;

    std::vector<Line> lines; // row 0, then (with a window) the rows after the window's
    int columns = 0;
    std::unique_ptr<SumGridWindow> windowed;
};

// Rows of a grid that are read as they are needed (TSumGrid::ShowWindowed).
class SumGridWindow {
public:
    virtual ~SumGridWindow() = default;
    virtual int count() const = 0;
    // Data row i (0 is grid row 1), read with its window when it is not at hand.
    virtual const SumGridModel::Line &line(int i) = 0;
};
