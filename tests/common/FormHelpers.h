#pragma once

#include "ComboKeyBox.h"
#include "SumGrid.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

// The small steps a person takes on a form, for form tests: find a control by its name, press a
// button, pick an entry, find and click a grid row.
namespace FormHelpers {

template <typename T>
T *control(QWidget *form, const QString &name)
{
    T *found = form->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

inline void click(QWidget *form, const QString &buttonName)
{
    control<QAbstractButton>(form, buttonName)->click();
}

inline void type(QWidget *form, const QString &editName, const QString &text)
{
    control<QLineEdit>(form, editName)->setText(text);
}

// The user picks an entry by its shown text, as with the mouse.
inline void choose(TComboKeyBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The grid row (1 = first data row) whose cell under title shows text; 0 when none.
inline int rowOf(TSumGrid *grid, const QString &title, const QString &text)
{
    if (grid->isEmpty())
        return 0;
    for (int row = 1; row < grid->RowCount(); ++row)
        if (grid->GetCellByTitle(row, title) == text)
            return row;
    return 0;
}

inline QStringList columnOf(TSumGrid *grid, const QString &title)
{
    QStringList cells;
    if (!grid->isEmpty())
        for (int row = 1; row < grid->RowCount(); ++row)
            cells.append(grid->GetCellByTitle(row, title));
    return cells;
}

// Makes the row current and sends the grid's click, as the form sees a click.
inline void clickRow(TSumGrid *grid, int row, int col = 1)
{
    QVERIFY(row > 0);
    grid->setCurrentCell(col, row);
    emit grid->OnClick(col, row);
}

// Clicks a data cell with the mouse (the grid must be shown).
inline void clickCell(TSumGrid *grid, int col, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace FormHelpers
