#pragma once

#include "Dialect.h"
#include "ResultGrid.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

// A list without a window: keeps the titles and rows a record class shows, and the column sets it
// passed. Screens that draw rows their own way (the room board's tiles) read them from here;
// tests check what a record class showed.
class ResultTable final : public ResultGrid {
public:
    QStringList titles;              // every field of the query, hidden ones included
    QList<QStringList> rows;
    int rowLimit = 0;
    ColumnSet links, money, right, group, hidden;

    void ShowDataSet(QSqlQuery &dataSet, int limit, const ColumnSet &linkColumns,
                     const ColumnSet &moneyColumns, const ColumnSet &rightColumns,
                     const ColumnSet &groupColumns, const ColumnSet &hiddenFields) override
    {
        rowLimit = limit;
        links = linkColumns;
        money = moneyColumns;
        right = rightColumns;
        group = groupColumns;
        hidden = hiddenFields;
        titles.clear();
        rows.clear();
        const QSqlRecord record = dataSet.record();
        for (int i = 0; i < record.count(); ++i)
            titles.append(Dialect::current().fieldName(record.fieldName(i)));
        while (rows.size() < limit && dataSet.next()) {
            QStringList row;
            for (int i = 0; i < record.count(); ++i) {
                // A NULL number comes back typed on some engines, where it would read "0".
                const QVariant value = dataSet.value(i);
                row.append(value.isNull() ? QString() : value.toString());
            }
            rows.append(row);
        }
    }

    // The value of a row by column title.
    QString cell(int row, const QString &title) const { return rows.value(row).value(titles.indexOf(title)); }
    QStringList column(const QString &title) const
    {
        QStringList values;
        for (const QStringList &row : rows)
            values.append(row.value(titles.indexOf(title)));
        return values;
    }
};
