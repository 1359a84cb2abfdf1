#pragma once

#include "SqlParams.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <list>
#include <memory>
#include <optional>
#include <vector>

// How the server plans a cached statement. A statement reused with the plan the server made
// once saves the planning (most of the time of a lookup by a key); a statement over a range
// of values (a day, a month: "BETWEEN :from AND :to", "< :x", "LIKE :x") is planned for its
// values on every call, because one plan for every range is a guess that can be far off.
enum class StatementPlan { Reused, PerCall };

// The plan a statement text gets when its caller does not say.
StatementPlan defaultPlan(const QString &sql);

// How a statement runs.
struct StatementOptions {
    // The rows are read once, front to back (the query need not keep them for scrolling back).
    bool forwardOnly = false;
    // The text's defaultPlan when not given.
    std::optional<StatementPlan> plan;
    // The result goes into a query of the lease's own, never a lent one (it outlives the lease).
    bool ownQuery = false;
};

// A query the cache lent to one statement object, or the object's own query when the cache
// had none to lend. The statement object keeps it until its next statement.
class StatementLease {
public:
    StatementLease() = default;
    StatementLease(const StatementLease &) = delete;
    StatementLease &operator=(const StatementLease &) = delete;
    ~StatementLease() { release(); }

    QSqlQuery &query() { return lent ? lent->query : own; }
    const QSqlQuery &query() const { return lent ? lent->query : own; }
    // Gives a lent query back (finished, so it holds no read lock); keeps an own one.
    void release();
    // The same, and an own query is finished too.
    void finish();
    // Releases, then reads from a new own query.
    void reset(QSqlQuery &&query);
    // The own query, taken out of the lease.
    QSqlQuery takeOwn() { return std::move(own); }

    // What a cache lends: a prepared query and whether someone holds it.
    struct Lent {
        QSqlQuery query;
        bool held = false;
    };
    void lend(std::shared_ptr<Lent> query);

private:
    QSqlQuery own;
    std::shared_ptr<Lent> lent;
};

// The statements one connection has prepared, by their text: each is prepared once and then
// only bound anew and run. Created by the engine's dialect when the connection opens, dropped
// when it closes. Every statement with placeholders of the program runs through it.
class StatementCache {
public:
    // A bound on the texts kept: the program has a few hundred statements at most; searches
    // built from many optional conditions could otherwise add texts without end.
    static constexpr int MaxStatements = 400;

    virtual ~StatementCache() = default;

    // Runs one statement as the engine runs it and leaves its result in lease. A statement with
    // ":name" placeholders (every one with a value in params) is prepared once and kept; one
    // without runs as it is (the schema's statements). False with the database's text in *error.
    virtual bool run(const QString &sql, const SqlParams &params, const StatementOptions &options,
                     StatementLease &lease, QString *error) = 0;
    // Forgets every prepared statement (the schema changed under them).
    virtual void clear() = 0;
    virtual int size() const = 0;

    // Statements and transaction commands sent on this connection: each is one round trip to a
    // database server (a server on another PC pays the network's delay for each).
    quint64 roundTrips() const { return trips; }
    void countRoundTrips(int n = 1) { trips += quint64(n); }

private:
    quint64 trips = 0;
};

// SQLite's: prepared queries of the Qt driver, one per text and access (forward-only or not),
// lent to one statement object at a time; a second user of a text that is lent gets a query of
// its own, prepared for the one call.
class SqliteStatementCache final : public StatementCache {
public:
    explicit SqliteStatementCache(const QSqlDatabase &db) : db(db) {}
    ~SqliteStatementCache() override { clear(); }

    bool run(const QString &sql, const SqlParams &params, const StatementOptions &options,
             StatementLease &lease, QString *error) override;
    void clear() override;
    int size() const override { return int(entries.size()); }

private:
    // A few prepared queries per text: objects that run the same statement in turn while each
    // keeps its last result each get one.
    static constexpr int MaxPreparedPerText = 4;
    struct Entry {
        QString key;
        QStringList names;
        std::vector<std::shared_ptr<StatementLease::Lent>> prepared;
    };
    using Entries = std::list<Entry>;

    Entry *find(const QString &key);

    QSqlDatabase db;
    Entries entries; // most recently used first
    QHash<QString, Entries::iterator> byKey;
};

// The values of a statement in the order of its placeholder names; false with the missing
// names in *missing.
bool valuesInOrder(const QStringList &names, const SqlParams &params, QVariantList *values, QStringList *missing);
