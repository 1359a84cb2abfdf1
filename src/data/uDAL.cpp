/*
 * Lends out reference-counted queries, reusing idle ones so that forms need not create their own.
 * The pool keeps one reference on each query it stores and a borrower adds another; when the count
 * falls back to 1, the release callback closes the query and GetQuery() can lend it again.
 */
#include "uDAL.h"

#include "UnitDataConnPool.h"

TDBQuery::TDBQuery(DbConnection &connection, ReleaseCallback onRelease)
    : releaseCallback(std::move(onRelease))
    , statement(connection)
{
}

TDBQuery::~TDBQuery()
{
    CloseQuery();
}

void TDBQuery::Release()
{
    const int remaining = --refCount;
    // The callback receives this object, so it has to run before the delete below.
    if (releaseCallback)
        releaseCallback(*this, remaining);
    if (remaining == 0)
        delete this;
}

bool TDBQuery::OpenSQL(const QString &sql, const SqlParams &params)
{
    return statement.OpenQuery(sql, params);
}

bool TDBQuery::ExecSQLText(const QString &sql, const SqlParams &params)
{
    return statement.ExecSQL(sql, params);
}

void TDBQuery::CloseQuery()
{
    statement.Query().finish();
}

TDBPool::TDBPool(DbConnection &connection)
    : conn(connection)
{
}

IDBQueryPtr TDBPool::GetQuery()
{
    // Both tests are needed: a query just borrowed but not yet opened is inactive, yet its count
    // is already 2.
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
    // Only the pointer is stored: the pool replaced here is not deleted, and its owner has to keep
    // it alive while it is set.
    globalPool = pool;
}
