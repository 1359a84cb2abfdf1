#include "WindowedRows.h"

#include "Dialect.h"
#include "ResultGrid.h"
#include "UnitDataConnPool.h"

#include <QSqlField>
#include <QSqlQuery>

#include <algorithm>

namespace {

// The key's alias in the statements of a window.
const QString KeyAlias = QStringLiteral("WINDOW_KEY_");

QString keyName(int i)
{
    return QStringLiteral("windowKey%1").arg(i);
}

} // namespace

WindowedRows::WindowedRows(WindowedListQuery query)
    : list(std::move(query))
{
}

WindowedRows::WindowedRows(WindowedListQuery query, DbConnection &connection)
    : list(std::move(query))
    , sql(connection)
{
}

bool WindowedRows::readKeys()
{
    keys.clear();
    sql.setForwardOnly(true);
    const bool opened = sql.OpenQuery(QStringLiteral("SELECT ") + list.key + QLatin1Char(' ')
                                          + (list.keysFrom.isEmpty() ? list.from : list.keysFrom)
                                          + QStringLiteral(" ORDER BY ") + list.orderBy,
                                      list.params);
    sql.setForwardOnly(false);
    if (!opened)
        return false;
    QSqlQuery &rows = sql.Query();
    while (rows.next())
        keys.push_back(rows.value(0).toLongLong());
    sql.Query().finish();
    return true;
}

bool WindowedRows::open(const std::function<void(int, const QSqlQuery &)> &firstRows)
{
    keys.clear();
    positions.clear();
    fields = QSqlRecord();
    firstStands = true;
    if (!list.fewRowsExpected) {
        if (!readKeys())
            return false;
        if (count() > 0)
            return readRows(0, WindowSize, firstRows ? firstRows : [](int, const QSqlQuery &) {});
        // No row: the list's fields all the same (its titles).
        if (!sql.OpenQuery(QStringLiteral("SELECT ") + list.columns + QStringLiteral(", ") + list.key
                               + QStringLiteral(" AS ") + KeyAlias + QLatin1Char(' ') + list.from
                               + QStringLiteral(" AND 1 = 0"),
                           list.params))
            return false;
        fields = sql.Query().record();
        sql.Query().finish();
        return true;
    }

    // The first window and one row more: whether there are more rows than a window.
    SqlParams params = list.params;
    params.insert(QStringLiteral("windowLimit"), WindowSize + 1);
    sql.setForwardOnly(true);
    const bool opened = sql.OpenQuery(QStringLiteral("SELECT ") + list.columns + QStringLiteral(", ") + list.key
                                          + QStringLiteral(" AS ") + KeyAlias + QLatin1Char(' ') + list.from
                                          + QStringLiteral(" ORDER BY ") + list.orderBy
                                          + QStringLiteral(" LIMIT :windowLimit"),
                                      params);
    sql.setForwardOnly(false);
    if (!opened)
        return false;
    QSqlQuery &rows = sql.Query();
    fields = rows.record(); // the titles of an empty list
    while (rows.next()) {
        const int position = count();
        if (position == 0)
            fields = rows.record();
        keys.push_back(rows.value(fields.count() - 1).toLongLong());
        if (position < WindowSize && firstRows)
            firstRows(position, rows);
    }
    sql.Query().finish();
    if (count() <= WindowSize)
        return true;
    // More than a window: the keys of every row.
    const std::vector<qlonglong> first(keys.begin(), keys.begin() + WindowSize);
    if (!readKeys())
        return false;
    firstStands = count() >= WindowSize && std::equal(first.begin(), first.end(), keys.begin());
    return true;
}

QString WindowedRows::wholeStatement() const
{
    return QStringLiteral("SELECT ") + list.columns + QLatin1Char(' ') + list.from + QStringLiteral(" ORDER BY ")
        + list.orderBy;
}

QString WindowedRows::rowsStatement() const
{
    // One text for every window (the connection keeps it prepared): a short last window repeats
    // its last key.
    QString in;
    for (int i = 0; i < WindowSize; ++i)
        in += (i ? QStringLiteral(", :") : QStringLiteral(":")) + keyName(i);
    return QStringLiteral("SELECT ") + list.columns + QStringLiteral(", ") + list.key + QStringLiteral(" AS ") + KeyAlias
        + QLatin1Char(' ') + list.from + QStringLiteral(" AND ") + list.key + QStringLiteral(" IN (") + in
        + QLatin1Char(')');
}

bool WindowedRows::readRows(int first, int n, const std::function<void(int, const QSqlQuery &)> &take)
{
    first = qMax(0, first);
    n = qMin(qMin(n, WindowSize), count() - first);
    if (n <= 0)
        return true;
    SqlParams params = list.params;
    QHash<qlonglong, int> window;
    for (int i = 0; i < WindowSize; ++i) {
        const qlonglong key = keys[size_t(first + qMin(i, n - 1))];
        params.insert(keyName(i), key);
        if (i < n)
            window.insert(key, first + i);
    }
    if (!sql.OpenQuery(rowsStatement(), params))
        return false;
    QSqlQuery &rows = sql.Query();
    const int keyField = rows.record().count() - 1;
    while (rows.next()) {
        // The fields as the first window's rows have them: SQLite types a computed column by
        // its value. The grid lays its columns out once, by them.
        if (fields.isEmpty())
            fields = rows.record();
        const auto found = window.constFind(rows.value(keyField).toLongLong());
        if (found != window.constEnd())
            take(*found, rows);
    }
    sql.Query().finish();
    return true;
}

bool WindowedRows::readField(int field, const std::function<void(int, const QVariant &)> &take)
{
    if (positions.isEmpty()) {
        positions.reserve(qsizetype(keys.size()));
        for (size_t i = 0; i < keys.size(); ++i)
            positions.insert(keys[i], int(i));
    }
    if (fields.isEmpty() || field < 0 || field >= fieldCount())
        return false;
    // The field by its name, the other columns of the list left out by the engine.
    const QString name = fields.fieldName(field);
    sql.setForwardOnly(true);
    const bool opened = sql.OpenQuery(QStringLiteral("SELECT L.\"%1\", L.%2 FROM (SELECT ").arg(name, KeyAlias)
                                          + list.columns + QStringLiteral(", ") + list.key + QStringLiteral(" AS ")
                                          + KeyAlias + QLatin1Char(' ') + list.from + QStringLiteral(") L"),
                                      list.params);
    sql.setForwardOnly(false);
    if (!opened)
        return false;
    QSqlQuery &rows = sql.Query();
    while (rows.next()) {
        // The fields as the first window's rows have them: SQLite types a computed column by
        // its value. The grid lays its columns out once, by them.
        if (fields.isEmpty())
            fields = rows.record();
        const auto found = positions.constFind(rows.value(1).toLongLong());
        if (found != positions.constEnd())
            take(*found, rows.value(0));
    }
    sql.Query().finish();
    return true;
}

void WindowedRows::reorder(const std::vector<int> &order)
{
    std::vector<qlonglong> moved;
    moved.reserve(order.size());
    for (int from : order)
        moved.push_back(keys[size_t(from)]);
    keys = std::move(moved);
    positions.clear();
}

bool ResultGrid::ShowWindowed(const std::shared_ptr<WindowedRows> &rows, const ColumnSet &linkColumns,
                              const ColumnSet &moneyColumns, const ColumnSet &rightColumns,
                              const ColumnSet &hiddenFields)
{
    TPublic sql;
    sql.setForwardOnly(true);
    if (!sql.OpenQuery(rows->wholeStatement(), rows->params()))
        return false;
    ShowDataSet(sql.Query(), AllRows, linkColumns, moneyColumns, rightColumns, {}, hiddenFields);
    return true;
}
