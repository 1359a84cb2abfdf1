#include "uDAL.h"

#include "SqlParams.h"
#include "UnitDataConnPool.h"

TDBQuery::TDBQuery(DbConnection &connection, ReleaseCallback onRelease)
    : conn(connection)
    , releaseCallback(std::move(onRelease))
    , query(connection.database())
{
}

TDBQuery::~TDBQuery()
{
    CloseQuery();
}

void TDBQuery::Release()
{
    const int remaining = --refCount;
    if (releaseCallback)
        releaseCallback(*this, remaining);
    if (remaining == 0)
        delete this;
}

bool TDBQuery::prepare(const QString &sql, const QStringList &params)
{
    conn.ensureOpen();
    query = QSqlQuery(conn.database());
    if (!query.prepare(sql))
        return false;
    if (!params.isEmpty()) {
        SqlParams values;
        for (const QString &line : params) {
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals > 0)
                values.insert(line.left(equals), line.mid(equals + 1));
        }
        bindParams(query, sql, values, QString(""));
    }
    return true;
}

bool TDBQuery::OpenSQL(const QString &sql, const QStringList &params)
{
    return prepare(sql, params) && query.exec();
}

bool TDBQuery::ExecSQLText(const QString &sql, const QStringList &params)
{
    return prepare(sql, params) && query.exec();
}

void TDBQuery::CloseQuery()
{
    query.finish();
}

TDBPool::TDBPool(DbConnection &connection)
    : conn(connection)
{
}

IDBQueryPtr TDBPool::GetQuery()
{
    for (const IDBQueryPtr &query : pooled)
        if (query->GetState() == 0 && query->GetRefCount() < 2)
            return query;
    if (int(pooled.size()) >= MaxPooled)
        return IDBQueryPtr(new TDBQuery(conn)); // works, but is freed with its last reference
    // Once only the pool holds it, a borrowed query is closed and free for the next borrower.
    auto *query = new TDBQuery(conn, [](TDBQuery &released, int remaining) {
        if (remaining == 1)
            released.CloseQuery();
    });
    pooled.emplace_back(query);
    return pooled.back();
}

namespace {
TDBPool *globalPool = nullptr;
}

TDBPool *DBPool()
{
    return globalPool;
}

void setDBPool(TDBPool *pool)
{
    globalPool = pool;
}
