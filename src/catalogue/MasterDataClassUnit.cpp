/*
 * Runs the statements of one TMasterDataTable through a single query object that run() reuses. A
 * new statement replaces the result of the one before, so a result has to be read out before the
 * next call. Insert, Update and Delete pass their outcome through written(), which tells the other
 * desks of a success.
 */
#include "MasterDataClassUnit.h"

#include "ChangeFeed.h"
#include "UnitDataConnPool.h"


TMasterDataObj::TMasterDataObj(TMasterDataTable table)
    : m_table(std::move(table))
{
    // Without a pool (before login, or in a tool) the editor still works on a query of its own.
    m_query = DBPool() ? DBPool()->GetQuery() : IDBQueryPtr(new TDBQuery(mainConnection()));
}

QSqlQuery &TMasterDataObj::Query()
{
    return m_query->GetADOQuery();
}

bool TMasterDataObj::run(const QString &sql, const SqlParams &params)
{
    return m_query->OpenSQL(sql, params);
}

bool TMasterDataObj::written(bool done)
{
    if (done && m_table.announces != 0)
        announceChange(DeskChange::ofKinds(m_table.announces));
    return done;
}

bool TMasterDataObj::List(ResultGrid &grid)
{
    return ListWith(grid, m_table.listSql, {});
}

bool TMasterDataObj::ListWith(ResultGrid &grid, const QString &sql, const SqlParams &params)
{
    if (!run(sql, params))
        return false;
    grid.ShowDataSet(Query(), AllRows, {}, {}, {}, {}, m_table.hiddenFields);
    return true;
}

bool TMasterDataObj::Insert(const SqlParams &values, QString *newKey)
{
    if (!written(run(m_table.insertSql, values)))
        return false;
    // Has to be read before the query runs another statement, since the key belongs to the insert
    // just executed.
    if (newKey)
        *newKey = Query().lastInsertId().toString();
    return true;
}

bool TMasterDataObj::Update(const SqlParams &values)
{
    return written(run(m_table.updateSql, values));
}

bool TMasterDataObj::Delete(const QStringList &keys)
{
    // Without keys the statement would end in "IN ()", so there is nothing to run and the call
    // counts as done.
    if (keys.isEmpty())
        return true;
    QStringList placeholders;
    SqlParams values;
    // Keys 7 and 9 give "IN (:k0,:k1)" with k0 = 7 and k1 = 9; the names in values carry no colon.
    for (int i = 0; i < keys.size(); ++i) {
        const QString name = QStringLiteral("k%1").arg(i);
        placeholders.append(QLatin1Char(':') + name);
        values.insert(name, keys.at(i));
    }
    // Table and key column come from the editor's declaration, the keys are bound.
    return written(run(QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)")
                           .arg(m_table.tableName, m_table.keyColumn, placeholders.join(QLatin1Char(','))),
                       values));
}

int TMasterDataObj::IsReferenced(const QString &key)
{
    if (m_table.guardSql.isEmpty())
        return 0;
    if (!run(m_table.guardSql, {{QStringLiteral("KEY"), key}}))
        return -1;
    const bool referenced = Query().next();
    // Releases the result, as the same query goes on to the next key or to the delete.
    Query().finish();
    return referenced ? 1 : 0;
}

std::optional<KeyedTexts> TMasterDataObj::Choices(const QString &sql, const SqlParams &params)
{
    if (!run(sql, params))
        return std::nullopt;
    KeyedTexts entries;
    while (Query().next())
        entries.append({Query().value(0).toString().trimmed(), Query().value(1).toString().trimmed()});
    Query().finish();
    return entries;
}
