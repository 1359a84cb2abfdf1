#pragma once

#include "DatabaseServer.h"
#include "DeskChange.h"
#include "Dialect.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

class ChangeFeed;
class StatementCache;

// The program's one database connection (ADOConnMain's role). Every statement and every
// transaction of the program runs on it.
class DbConnection {
public:
    explicit DbConnection(DatabaseServer &server, QString connectionName = QStringLiteral("ADOConnMain"));
    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    // "master" (the server's catalog) or a database name; closes the connection first.
    void setCatalog(const QString &catalog);
    QString catalog() const { return currentCatalog; }
    // Points the connection at a database of its own: a file (SQLite; provisioning builds in a
    // side file) or a database on the server (PostgreSQL), as DatabaseServer::databasePath names.
    void setDatabaseFile(const QString &path);
    QString databasePath() const { return databaseFile; }

    // A read-only connection changes nothing in the file it opens (set before open()).
    void setAccess(Dialect::Access connectionAccess) { access = connectionAccess; }

    bool open();
    bool ensureOpen() { return connected() || open(); }
    void close();
    bool connected() const;
    QString lastError() const { return error; }

    // Transactions are never nested: a second begin fails.
    bool beginTrans();
    bool commitTrans();
    bool rollbackTrans();
    bool inTransaction() const { return transactionOpen; }

    // Tells the other desks what the unit of work changed: kept until it commits and sent with it,
    // forgotten when it rolls back; sent at once outside a unit of work.
    void announce(const DeskChange &change);
    // What other desks commit on this database (created on first use).
    ChangeFeed &changeFeed();

    QSqlDatabase database() const;
    // The prepared statements of the open connection; null while it is closed.
    StatementCache *statements() const { return cache.get(); }
    // Statements and transaction commands sent so far (each one round trip to a server).
    quint64 roundTrips() const;
    void countRoundTrips(int n = 1);
    DatabaseServer &server() const { return dbServer; }
    const Dialect &dialect() const { return dbServer.dialect(); }

private:
    DatabaseServer &dbServer;
    QString name;
    QString currentCatalog;
    QString databaseFile;
    QString error;
    Dialect::Access access = Dialect::Access::ReadWrite;
    bool transactionOpen = false;
    DeskChange announced; // by the open unit of work
    std::unique_ptr<ChangeFeed> feed;
    std::unique_ptr<StatementCache> cache;
    quint64 closedTrips = 0; // of the connection's earlier openings
};

// The data module: created first at program start, it holds the connection.
class TDataConnPool {
public:
    // An SQLite data directory, or any server.
    explicit TDataConnPool(const QString &dataDirectory);
    explicit TDataConnPool(const ServerSettings &settings);
    ~TDataConnPool();
    TDataConnPool(const TDataConnPool &) = delete;
    TDataConnPool &operator=(const TDataConnPool &) = delete;

    DbConnection &ADOConnMain() { return connection; }
    DatabaseServer &server() { return dbServer; }

    // The data module of this run (the latest one created).
    static TDataConnPool &current();
    static bool exists();

private:
    DatabaseServer dbServer;
    DbConnection connection;
    TDataConnPool *previous;
};

// The connection every record class uses.
inline DbConnection &mainConnection() { return TDataConnPool::current().ADOConnMain(); }

// Rolls back unless committed, on every path out of the unit of work.
class TransactionGuard {
public:
    explicit TransactionGuard(DbConnection &connection = mainConnection());
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    bool active() const { return began && !finished; }
    bool commit();
    void rollback();
    // The same as active() and commit(), showing the connection's reason when they fail:
    // beginning and committing have no statement of their own whose box would say why.
    bool beganOrSay() const;
    bool commitOrSay();

private:
    DbConnection &conn;
    bool began = false;
    bool finished = false;
};
