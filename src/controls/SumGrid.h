#pragma once

#include "ResultGrid.h"
#include "SumGridCells.h"

#include <QColor>
#include <QHash>
#include <QRect>
#include <QStringList>
#include <QTableView>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class WindowedGridRows;
class QSqlQuery;
class QSqlRecord;
class SumGridModel;

// The list of every form: a string grid with a title row (row 0) and a row-number column
// (column 0). Rows and columns are numbered as the grid shows them, so data rows run from 1 to
// RowCount() - 1 and data columns from 1 to ColCount() - 1. Filled from a query; keeps hidden
// fields readable per row; formats money; sums; marks rows with check boxes; sorts.
class TSumGrid : public QTableView, public ResultGrid {
    Q_OBJECT
    Q_PROPERTY(bool StretchCol READ StretchCol WRITE setStretchCol)
    Q_PROPERTY(bool RowColor READ RowColor WRITE setRowColor)
    Q_PROPERTY(bool MuitSelect READ MuitSelect WRITE setMuitSelect)
    Q_PROPERTY(int DblCliRow READ DblCliRow WRITE setDblCliRow)
    Q_PROPERTY(int DblCliCol READ DblCliCol WRITE setDblCliCol)
    Q_PROPERTY(bool HasSelectEd READ HasSelectEd)
    Q_PROPERTY(int CurrentSelect READ CurrentSelect)
    Q_PROPERTY(bool isEmpty READ isEmpty)

public:
    // Sets a row's text colour; called with the colour set to black.
    using DrawRowColorHandler = std::function<void(TSumGrid *sender, int row, QColor &color)>;

    explicit TSumGrid(QWidget *parent = nullptr);
    ~TSumGrid() override;

    // --- filling ---------------------------------------------------------------------------
    // Fills from an executed query (before its first row or on it). Sets hold column numbers
    // of the visible columns (1 = first shown field); hiddenFields holds field numbers of the
    // query (1 = first field). groupColumns has no effect.
    void ShowDataSet(QSqlQuery &dataSet, int rowLimit, const ColumnSet &linkColumns,
                     const ColumnSet &moneyColumns, const ColumnSet &rightColumns,
                     const ColumnSet &groupColumns, const ColumnSet &hiddenFields) override;
    // The same with every row and only the sets a caller usually needs.
    void ShowDataSet(QSqlQuery &dataSet, int rowLimit = AllRows, const ColumnSet &linkColumns = {},
                     const ColumnSet &moneyColumns = {}, const ColumnSet &rightColumns = {});
    // The query of the next fill (not owned), for callers that set it first and fill later.
    void setDataSet(QSqlQuery *dataSet) { m_dataSet = dataSet; }
    QSqlQuery *DataSet() const { return m_dataSet; }
    void ShowDataSet(int rowLimit, const ColumnSet &linkColumns, const ColumnSet &moneyColumns,
                     const ColumnSet &rightColumns, const ColumnSet &groupColumns,
                     const ColumnSet &hiddenFields);

    // Fills from a list read by window as it scrolls (WindowedRows.h): the rows of the first
    // screen are read at once, the others when they are wanted (painted, read, marked), and
    // only the windows near where the user has been are kept. Everything else works as after
    // ShowDataSet: cells, hidden fields, marks, sorting (of every row, by the list's values),
    // the total row; writing a cell first reads every row. False when a statement failed.
    bool ShowWindowed(const std::shared_ptr<WindowedRows> &rows, const ColumnSet &linkColumns,
                      const ColumnSet &moneyColumns, const ColumnSet &rightColumns,
                      const ColumnSet &hiddenFields) override;
    bool isWindowed() const;
    // The windows of rows it holds now (0 unless windowed).
    int WindowsHeld() const;

    // Appends the total row (" 合计" in column 1). Returns false, after showing the conversion
    // error, when a cell of a sum column is not a number; the rows summed so far stay.
    // A money column's total is the sum of its rows' values, not of their texts rounded to the
    // cent (unless a cell of it was written by hand since the fill).
    bool AddTotalRow(const ColumnSet &sumColumns, const ColumnSet &countColumns);
    // The total row's figure of a sum column as a number (money unrounded); 0 without one.
    double Total(int col) const;
    // Sizes the columns again for what they hold now (after cells were written): a column its
    // title or the rows on screen would clip grows; a stretched grid takes the room back from
    // the columns that have some to spare, so it scrolls sideways only when none has.
    void FitColumns();

    // Two rows, two columns, every cell empty, no marks.
    void ClearGrid();
    // Empty, with the titles of the columns it lists (an empty fill shows a query's titles;
    // this is for a list that has not been read yet, or has been let go).
    void ShowTitles(const QStringList &titles);
    bool isEmpty() const { return m_isEmpty; }

    // --- reading -----------------------------------------------------------------------------
    // The trimmed text of the row's cell under the first column whose trimmed title equals
    // title; the row number (column 0) when no title matches.
    QString GetCellByTitle(int row, const QString &title) const;
    // The value of the hidden field fieldName (exact name) in a data row; empty when none.
    QString GetHiddenValue(const QString &fieldName, int row) const;
    // The row's hidden record string: "NAME:value;" for every hidden field.
    QString HiddenRecord(int row) const;

    // --- cells (column, row as the grid shows them) ----------------------------------------
    int RowCount() const;
    int ColCount() const;
    void setRowCount(int rows);
    void setColCount(int columns);
    QString Cells(int col, int row) const;
    void setCells(int col, int row, const QString &text);
    QStringList RowTexts(int row) const; // every cell of one row, column 0 first
    int ColWidths(int col) const { return columnWidth(col); }
    void setColWidths(int col, int width) { setColumnWidth(col, width); }

    // The current cell and the selected cell range (left, top, right, bottom in grid numbers).
    int Row() const;
    int Col() const;
    void setCurrentCell(int col, int row);
    void setRow(int row) { setCurrentCell(qMax(1, Col()), row); }
    QRect Selection() const;

    // --- marks -------------------------------------------------------------------------------
    void SelectRow(int row, bool selected); // then emits OnSelectRow
    void MarkRow(int row, bool selected);   // no signal
    void SelectAllRows(bool selected);
    bool IsRowSelected(int row) const;
    bool HasSelectEd() const;
    int CurrentSelect() const { return m_currentSelect; }
    // The marked data rows, top to bottom.
    QList<int> SelectedRows() const;

    // --- order -------------------------------------------------------------------------------
    // Sorts the data rows by a column; the total row stays last, row numbers and marks stay in
    // place. Text columns compare in pinyin order, others as numbers. Returns false, after
    // showing the conversion error, when a numeric cell is not a number (nothing moves).
    bool SortColumn(int column, bool ascending);
    // Exchanges cells of columns 1.. and hidden record strings; row numbers and marks stay.
    void SwapRows(int a, int b);

    // --- switches ----------------------------------------------------------------------------
    bool StretchCol() const { return m_stretchCol; }
    void setStretchCol(bool on) { m_stretchCol = on; }
    bool RowColor() const { return m_rowColor; }
    void setRowColor(bool on);
    bool MuitSelect() const { return m_muitSelect; }
    void setMuitSelect(bool on) { m_muitSelect = on; }
    int DblCliRow() const { return m_dblCliRow; }
    void setDblCliRow(int row) { m_dblCliRow = row; }
    int DblCliCol() const { return m_dblCliCol; }
    void setDblCliCol(int col) { m_dblCliCol = col; }
    void setOnDrowRowColor(DrawRowColorHandler handler);
    const DrawRowColorHandler &OnDrowRowColor() const { return m_onDrowRowColor; }

    // The column sets of the last fill and total row.
    const ColumnSet &LinkColumns() const { return m_linkColumns; }
    const ColumnSet &MoneyColumns() const { return m_moneyColumns; }
    const ColumnSet &RightColumns() const { return m_rightColumns; }
    const ColumnSet &TextColumns() const { return m_textColumns; }
    const ColumnSet &SumColumns() const { return m_sumColumns; }
    const ColumnSet &HiddenFields() const { return m_hiddenFields; }

    // The grid's own context menu (sort, mark), opened by the right mouse button.
    QMenu *PopupMenu() const { return m_menu; }

    // Two decimals for a money cell: "5" -> "5.00", "5.5" -> "5.50", ".5" -> "0.50".
    static QString MoneyFormat(const QString &value);
    // The same for a number, in plain notation: 1234567.5 -> "1234567.50", never "1.23457e+06".
    static QString MoneyFormat(double value);

signals:
    // A mark was set or cleared by SelectRow.
    void OnSelectRow(int row, bool selected);
    // A cell was clicked / double-clicked / became current; grid numbers.
    void OnClick(int col, int row);
    void OnDblClick(int col, int row);
    void OnSelectCell(int col, int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    // A stretched grid follows its width: the form is laid out, resized, or a scroll bar comes.
    bool viewportEvent(QEvent *event) override;

private:
    friend class SumGridDelegate;
    static constexpr int RowNumberWidth = 64;
    friend class SumGridModel;

    void stretchColumns();
    void showTitlesOf(const QSqlRecord &record, const ColumnSet &hiddenFields);
    void showTitles(const QStringList &titles); // column 0's title first
    // Of a fill by window (SumGridWindow.cpp).
    WindowedGridRows *windowRows() const;
    void keepWindowRows(); // every row read and held, as after ShowDataSet
    QString windowHiddenValue(int field, int row) const;
    QStringList windowHiddenRecord(int row) const;
    bool windowColumnTexts(int column, std::vector<QString> &texts);
    bool sortWindow(int column, bool ascending);
    bool windowTotals(const ColumnSet &counts, std::vector<double> &totals);
    void hideBlankRow(bool hide);
    int growClippedColumns(); // the pixels added
    int shrinkWideColumns(int excess); // the pixels given back
    void setMark(int row, bool selected, bool notify);
    void writeRowNumber(int row);
    void buildMenu();
    void markSelectedRange();
    bool isTotalRow(int row) const;
    void conversionError(const QString &text);
    int gridRowAt(const QPoint &viewportPos) const;

    SumGridModel *m_model = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_sortDescending = nullptr;
    QAction *m_sortAscending = nullptr;
    QSqlQuery *m_dataSet = nullptr;

    ColumnSet m_linkColumns, m_rightColumns, m_moneyColumns, m_textColumns, m_sumColumns,
        m_hiddenFields;
    QHash<int, double> m_exactSums;           // money column -> the sum of its values at the fill
    QStringList m_hiddenNames;                // trimmed names of the hidden fields, field order
    std::vector<QStringList> m_hiddenValues;  // index = grid row; empty without hidden fields
    QList<int> m_marks;          // index = grid row
    int m_currentSelect = 0;
    bool m_isEmpty = false;
    int m_totalRow = 0; // the row AddTotalRow appended, 0 without one
    bool m_stretchCol = false;
    std::vector<SumGridCells::WidthUnit> m_stretchUnits; // of the last fill, kept to stretch again on resize
    bool m_stretching = false;
    bool m_rowColor = true;
    bool m_muitSelect = true;
    int m_dblCliRow = 0;
    int m_dblCliCol = 0;
    DrawRowColorHandler m_onDrowRowColor;
};
