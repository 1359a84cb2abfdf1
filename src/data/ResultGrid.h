#pragma once

#include <QSet>
#include <QString>

class QSqlQuery;
class WindowedRows;

#include <climits>
#include <memory>

// Column numbers (0..255) or, for hidden fields, field numbers from 1.
using ColumnSet = QSet<int>;

// Row limit that shows every row of the result.
inline constexpr int AllRows = INT_MAX;

// How record classes fill a list: the summing grid implements it; tests may pass a plain table.
class ResultGrid {
public:
    virtual ~ResultGrid() = default;

    // Fills the grid from an executed query: at most rowLimit rows; the query's column aliases
    // become the titles; hiddenFields are kept out of view but readable per row.
    virtual void ShowDataSet(QSqlQuery &dataSet, int rowLimit, const ColumnSet &linkColumns,
                             const ColumnSet &moneyColumns, const ColumnSet &rightColumns,
                             const ColumnSet &groupColumns, const ColumnSet &hiddenFields) = 0;

    // Fills the grid from a list that may hold the whole customer base (WindowedRows.h): a grid
    // on screen reads it by window as it scrolls; this one runs its whole statement and shows
    // every row as ShowDataSet does. False when a statement failed (its box has been shown).
    virtual bool ShowWindowed(const std::shared_ptr<WindowedRows> &rows, const ColumnSet &linkColumns,
                              const ColumnSet &moneyColumns, const ColumnSet &rightColumns,
                              const ColumnSet &hiddenFields);
};
