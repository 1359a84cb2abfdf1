#pragma once

#include <QSqlQuery>
#include <QStringList>

#include <functional>
#include <vector>

class DbConnection;

// A query that forms keep open for their lifetime, taken from the pool. Errors are not caught
// here: OpenSQL and ExecSQLText return false and the caller reads GetADOQuery().lastError().
class IDBQuery {
public:
    virtual ~IDBQuery() = default;
    virtual void AddRef() = 0;
    virtual void Release() = 0;

    // params: lines "name=value"; when given, every placeholder of the statement takes the value
    // of its line, or empty text when it has none.
    virtual bool OpenSQL(const QString &sql, const QStringList &params = {}) = 0;
    virtual bool ExecSQLText(const QString &sql, const QStringList &params = {}) = 0;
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
    bool OpenSQL(const QString &sql, const QStringList &params = {}) override;
    bool ExecSQLText(const QString &sql, const QStringList &params = {}) override;
    void CloseQuery() override;
    QSqlQuery &GetADOQuery() override { return query; }
    QSqlQuery &GetDataSet() override { return query; }
    int GetState() const override { return query.isActive() ? 1 : 0; }
    int GetRefCount() const override { return refCount; }

private:
    bool prepare(const QString &sql, const QStringList &params);

    DbConnection &conn;
    ReleaseCallback releaseCallback;
    QSqlQuery query;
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
