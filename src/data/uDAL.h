#pragma once

#include "SqlParams.h"
#include "f_Public.h"

#include <QSqlQuery>
#include <QStringList>

#include <functional>
#include <vector>

class DbConnection;

// A query that forms and record classes keep open for their lifetime, taken from the pool. It runs
// its statements through the program's one statement object (TPublic): typed values bound by
// name, a placeholder without a value fails, a failure shows the one error box and returns false.
class IDBQuery {
public:
    virtual ~IDBQuery() = default;
    virtual void AddRef() = 0;
    virtual void Release() = 0;

    virtual bool OpenSQL(const QString &sql, const SqlParams &params = {}) = 0;
    virtual bool ExecSQLText(const QString &sql, const SqlParams &params = {}) = 0;
    virtual void SetForwardOnly(bool forwardOnly) = 0;
    // The statement object itself, for its typed readers (value, intValue, exists).
    virtual TPublic &Statement() = 0;
    virtual void CloseQuery() = 0;
    virtual QSqlQuery &GetADOQuery() = 0;
    virtual QSqlQuery &GetDataSet() = 0;
    virtual int GetState() const = 0; // 0: inactive
    virtual int GetRefCount() const = 0;
};

// Holds one reference on a query for as long as it lives.
class IDBQueryPtr {
public:
    IDBQueryPtr() = default;
    explicit IDBQueryPtr(IDBQuery *query) : q(query) { if (q) q->AddRef(); }
    IDBQueryPtr(const IDBQueryPtr &other) : IDBQueryPtr(other.q) {}
    IDBQueryPtr(IDBQueryPtr &&other) noexcept : q(std::exchange(other.q, nullptr)) {}
    IDBQueryPtr &operator=(IDBQueryPtr other) { std::swap(q, other.q); return *this; }
    ~IDBQueryPtr() { if (q) q->Release(); }

    IDBQuery *operator->() const { return q; }
    IDBQuery &operator*() const { return *q; }
    IDBQuery *get() const { return q; }
    explicit operator bool() const { return q != nullptr; }
    void reset() { IDBQueryPtr().swap(*this); }
    void swap(IDBQueryPtr &other) noexcept { std::swap(q, other.q); }

private:
    IDBQuery *q = nullptr;
};

class TDBQuery final : public IDBQuery {
public:
    using ReleaseCallback = std::function<void(TDBQuery &, int remaining)>;

    explicit TDBQuery(DbConnection &connection, ReleaseCallback onRelease = {});
    ~TDBQuery() override;

    void AddRef() override { ++refCount; }
    void Release() override;
    bool OpenSQL(const QString &sql, const SqlParams &params = {}) override;
    bool ExecSQLText(const QString &sql, const SqlParams &params = {}) override;
    void SetForwardOnly(bool forwardOnly) override { statement.setForwardOnly(forwardOnly); }
    TPublic &Statement() override { return statement; }
    void CloseQuery() override;
    QSqlQuery &GetADOQuery() override { return statement.Query(); }
    QSqlQuery &GetDataSet() override { return statement.Query(); }
    int GetState() const override { return statement.Query().isActive() ? 1 : 0; }
    int GetRefCount() const override { return refCount; }

private:
    ReleaseCallback releaseCallback;
    TPublic statement;
    int refCount = 0;
};

// Hands out reusable queries; keeps at most ten of them.
class TDBPool {
public:
    static constexpr int MaxPooled = 10;

    explicit TDBPool(DbConnection &connection);
    IDBQueryPtr GetQuery();
    int pooledCount() const { return int(pooled.size()); }

private:
    DbConnection &conn;
    std::vector<IDBQueryPtr> pooled;
};

// The pool of this run, created by the main window after login.
TDBPool *DBPool();
void setDBPool(TDBPool *pool);
