/*
 * Opens, closes and reopens the one Qt connection that the program's statements run on, and keeps
 * its transaction state. Opening configures the driver, prepares the connection, then creates the
 * statement cache and tells the change feed; closing undoes this in reverse. Changes announced
 * during a transaction are gathered and sent just before its commit. Data modules form a chain in
 * which the newest is current, and a guard ties a transaction to a scope.
 */
#include "UnitDataConnPool.h"

#include "ChangeFeed.h"
#include "Dialect.h"
#include "StatementCache.h"

#include "AppState.h"
#include "Messages.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtGlobal>

// If "ADOConnMain" is taken, the loop tries "ADOConnMain-2", then "ADOConnMain-3", until a name is
// free. The name must be registered before setCatalog, whose close() looks the connection up by
// it.
DbConnection::DbConnection(DatabaseServer &server, QString connectionName)
    : dbServer(server)
    , name(connectionName)
{
    // Tests may create several data modules in one process; each gets its own Qt connection.
    for (int n = 2; QSqlDatabase::contains(name); ++n)
        name = QStringLiteral("%1-%2").arg(connectionName).arg(n);
    QSqlDatabase::addDatabase(dialect().driverName(), name);
    setCatalog(DatabaseServer::MainDatabase);
}

DbConnection::~DbConnection()
{
    // The feed goes first, so close() no longer calls into it. removeDatabase comes last, because
    // Qt wants no open query or connection object left on the name.
    feed.reset();
    close();
    QSqlDatabase::removeDatabase(name);
}

// Only open() reads databaseFile, so the old connection is closed before the path changes; the
// next ensureOpen() opens the new one.
void DbConnection::setCatalog(const QString &catalog)
{
    close();
    currentCatalog = catalog;
    databaseFile = dbServer.databasePath(catalog);
}

void DbConnection::setDatabaseFile(const QString &path)
{
    close();
    currentCatalog.clear();
    databaseFile = path;
}

bool DbConnection::open()
{
    close();
    QSqlDatabase db = QSqlDatabase::database(name, false);
    dialect().configureConnection(db, dbServer, databaseFile);
    db.setConnectOptions(dialect().connectOptions(access));
    if (!db.open()) {
        error = db.lastError().text().trimmed();
        return false;
    }
    // A connection that opened but could not be prepared is closed again, so connected() does not
    // report it as usable.
    if (!dialect().prepareConnection(db, access, &error)) {
        db.close();
        return false;
    }
    // Created before the feed is told, so that statements() is already set when connectionOpened()
    // runs.
    cache = dialect().createStatementCache(db);
    error.clear();
    if (feed)
        feed->connectionOpened();
    return true;
}

void DbConnection::close()
{
    if (cache) {
        // The count outlives the cache: with 30 earlier trips and 12 in this cache, roundTrips()
        // gives 42 before and after closing. The cache is dropped while the database is still
        // open, since it may hold prepared queries on it.
        closedTrips += cache->roundTrips();
        cache.reset();
    }
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen()) {
        if (feed)
            feed->connectionClosing();
        if (transactionOpen)
            db.rollback();
        db.close();
    }
    transactionOpen = false;
    announced = DeskChange();
}

bool DbConnection::connected() const
{
    return QSqlDatabase::database(name, false).isOpen();
}

bool DbConnection::beginTrans()
{
    if (transactionOpen) {
        qWarning("beginTrans: a transaction is already open; transactions are never nested");
        return false;
    }
    if (!ensureOpen())
        return false;
    QSqlQuery begin(database());
    const QStringList statements = dialect().beginWriteTransaction();
    for (qsizetype i = 0; i < statements.size(); ++i) {
        // Counted before it runs, so a failed statement counts as well.
        countRoundTrips();
        if (begin.exec(statements.at(i)))
            continue;
        error = begin.lastError().text();
        // The transaction began but its lock was not had: it must not go on.
        if (i > 0)
            database().rollback();
        return false;
    }
    transactionOpen = true;
    return true;
}

bool DbConnection::commitTrans()
{
    if (!transactionOpen)
        return false;
    // Until the commit succeeds, transactionOpen and announced stay as they are: after a failure
    // the caller can still roll back, as TransactionGuard does.
    QSqlDatabase db = database();
    // Sent as the unit's last statement: the other desks hear of it exactly when it commits.
    if (!announced.isEmpty() && !dialect().announceChange(*this, announced, &error))
        return false;
    countRoundTrips();
    if (!db.commit()) {
        error = db.lastError().text();
        return false;
    }
    transactionOpen = false;
    announced = DeskChange();
    return true;
}

bool DbConnection::rollbackTrans()
{
    if (!transactionOpen)
        return false;
    // Cleared before the rollback is tried, so even a failed one leaves no unit of work open here
    // and the next beginTrans() is not refused.
    transactionOpen = false;
    announced = DeskChange();
    QSqlDatabase db = database();
    countRoundTrips();
    if (!db.rollback()) {
        error = db.lastError().text();
        return false;
    }
    return true;
}

void DbConnection::announce(const DeskChange &change)
{
    if (transactionOpen) {
        announced.merge(change);
        return;
    }
    QString why;
    // The write has been made; a desk that misses it catches up at its next timed refresh.
    if (connected() && !dialect().announceChange(*this, change, &why))
        qWarning("could not tell the other desks of a change: %s", qPrintable(why));
}

ChangeFeed &DbConnection::changeFeed()
{
    if (!feed)
        feed = std::make_unique<ChangeFeed>(*this);
    return *feed;
}

quint64 DbConnection::roundTrips() const
{
    return closedTrips + (cache ? cache->roundTrips() : 0);
}

void DbConnection::countRoundTrips(int n)
{
    if (cache)
        cache->countRoundTrips(n);
    else
        closedTrips += quint64(n);
}

QSqlDatabase DbConnection::database() const
{
    return QSqlDatabase::database(name, false);
}

namespace {
TDataConnPool *currentPool = nullptr;
}

TDataConnPool::TDataConnPool(const QString &dataDirectory)
    : TDataConnPool(DatabaseServer(dataDirectory).settings())
{
}

TDataConnPool::TDataConnPool(const ServerSettings &settings)
    : dbServer(settings)
    , connection(dbServer)
    , previous(currentPool)
{
    // The pool before this one is kept in previous and becomes current again on destruction, so
    // pools must be destroyed in the reverse order of their creation.
    currentPool = this;
}

TDataConnPool::~TDataConnPool()
{
    currentPool = previous;
}

TDataConnPool &TDataConnPool::current()
{
    Q_ASSERT_X(currentPool, "TDataConnPool::current", "no data module has been created");
    return *currentPool;
}

bool TDataConnPool::exists()
{
    return currentPool != nullptr;
}

TransactionGuard::TransactionGuard(DbConnection &connection)
    : conn(connection)
{
    began = conn.beginTrans();
}

TransactionGuard::~TransactionGuard()
{
    rollback();
}

bool TransactionGuard::commit()
{
    if (!active())
        return false;
    // A failed commit leaves the guard active, so its destructor still rolls back.
    finished = conn.commitTrans();
    return finished;
}

bool TransactionGuard::beganOrSay() const
{
    if (!active())
        appMessages().error(conn.lastError());
    return active();
}

bool TransactionGuard::commitOrSay()
{
    if (commit())
        return true;
    appMessages().error(conn.lastError());
    return false;
}

void TransactionGuard::rollback()
{
    if (!active())
        return;
    conn.rollbackTrans();
    // Set whatever rollbackTrans() returned, so the destructor does not try a second time.
    finished = true;
}
