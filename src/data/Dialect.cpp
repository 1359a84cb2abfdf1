#include "Dialect.h"

#include "PrivateFiles.h"

#include "StartupCheck.h"
#include "StatementCache.h"
#include "UnitDataConnPool.h"
#include "ZhCollation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <span>

const Dialect &Dialect::of(DatabaseEngine engine)
{
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    if (engine == DatabaseEngine::Postgres)
        return postgres;
    return sqlite;
}

const Dialect &Dialect::current()
{
    return TDataConnPool::exists() ? TDataConnPool::current().server().dialect() : of(DatabaseEngine::Sqlite);
}

// Resources of a static library must be registered by hand.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

QString schemaResource(const QString &name)
{
    static const bool registered = (initSchemaResource(), true);
    Q_UNUSED(registered);
    QFile file(QStringLiteral(":/talvori/schema/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

namespace {

void removeDatabaseFiles(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

bool fail(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return false;
}

} // namespace

QString SqliteDialect::driverName() const
{
    return QStringLiteral("QSQLITE");
}

QString SqliteDialect::connectOptions(Access access) const
{
    return access == Access::ReadOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : QString();
}

QString SqliteDialect::databaseLocation(const DatabaseServer &server, const QString &database) const
{
    // The server's own catalog holds no tables of ours: an in-memory database stands for it.
    if (database == DatabaseServer::MasterCatalog)
        return QStringLiteral(":memory:");
    return QDir(server.dataDirectory()).filePath(database);
}

void SqliteDialect::configureConnection(QSqlDatabase &db, const DatabaseServer &, const QString &location) const
{
    db.setDatabaseName(location);
}

bool SqliteDialect::serverUsable(const DatabaseServer &server, QString *why) const
{
    const QString directory = server.dataDirectory();
    if (directory.trimmed().isEmpty())
        return fail(why, QStringLiteral("no data directory is set"));
    if (!PrivateFiles::MakeDirectory(directory))
        return fail(why, QStringLiteral("cannot create %1").arg(directory));
    QTemporaryFile probe(QDir(directory).filePath(QStringLiteral(".write-test-XXXXXX")));
    if (!probe.open())
        return fail(why, QStringLiteral("cannot write in %1").arg(directory));
    return true;
}

bool SqliteDialect::databaseExists(const DatabaseServer &server, const QString &database) const
{
    return QFileInfo(databaseLocation(server, database)).isFile();
}

QString SqliteDialect::describeDatabase(const DatabaseServer &server, const QString &database) const
{
    return databaseLocation(server, database);
}

StartupProblem SqliteDialect::checkBeforeStart(const DatabaseServer &server) const
{
    StartupProblem found = checkDataDirectory(server.dataDirectory());
    if (!found)
        found = checkDatabaseFile(databaseLocation(server, DatabaseServer::MainDatabase));
    return found;
}

QString SqliteDialect::buildingLocation(const DatabaseServer &server, const QString &database) const
{
    return databaseLocation(server, database) + QStringLiteral(".building");
}

bool SqliteDialect::prepareBuild(const DatabaseServer &server, const QString &database, QString *why) const
{
    discardBuild(server, database);
    // Private from the start: SQLite gives its journal and log the database file's mode.
    return PrivateFiles::CreateFile(buildingLocation(server, database), why);
}

bool SqliteDialect::publishBuild(const DatabaseServer &server, const QString &database, QString *why) const
{
    const QString from = buildingLocation(server, database);
    // The builder's connection must be closed, which checkpoints its WAL into the file; a WAL
    // still lying beside it would be lost by the move.
    if (QFileInfo::exists(from + QStringLiteral("-wal")))
        return fail(why, QStringLiteral("%1 is still open").arg(from));
    if (!QFile::rename(from, databaseLocation(server, database)))
        return fail(why, QStringLiteral("cannot move %1 into place").arg(from));
    return true;
}

void SqliteDialect::discardBuild(const DatabaseServer &server, const QString &database) const
{
    removeDatabaseFiles(buildingLocation(server, database));
}

QString SqliteDialect::schemaScript() const
{
    return schemaResource(QStringLiteral("sqlite.sql"));
}

QString SqliteDialect::migrationScript(int version) const
{
    return schemaResource(QStringLiteral("sqlite-%1.sql").arg(version));
}

QString SqliteDialect::tableListStatement() const
{
    return QStringLiteral("SELECT UPPER(name) AS TABLE_NAME FROM sqlite_master WHERE type = 'table' "
                          "AND name NOT LIKE 'sqlite%' ORDER BY 1");
}

QStringList SqliteDialect::emptyTableStatements(const QString &table) const
{
    // The table name comes from the program's own list of tables, never from input.
    return {QStringLiteral("DELETE FROM %1").arg(table),
            QStringLiteral("DELETE FROM sqlite_sequence WHERE name = '%1'").arg(table)};
}

bool SqliteDialect::prepareConnection(QSqlDatabase &db, Access access, QString *error) const
{
    static const char *const pragmas[] = {
        // WAL keeps readers and the writer apart; FULL sync so a committed bill survives a power
        // cut. The journal mode is written into the file: a read-only connection leaves it alone.
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=FULL",
        "PRAGMA foreign_keys=OFF",
        "PRAGMA busy_timeout=5000",
        // Reports walk years of bill lines: keep more of the file in memory than the 2 MB default,
        // and read it through the memory map instead of a system call per page.
        "PRAGMA cache_size=-65536",
        "PRAGMA mmap_size=268435456",
    };
    QSqlQuery query(db);
    for (const char *pragma : access == Access::ReadOnly ? std::span(pragmas).subspan(1) : std::span(pragmas)) {
        if (!query.exec(QString::fromLatin1(pragma))) {
            if (error)
                *error = query.lastError().text();
            return false;
        }
    }
    return installZhOrder(db, error);
}

QStringList SqliteDialect::bulkLoadStatements() const
{
    // A side file until it is complete: a crash loses nothing that matters, so nothing is
    // synced, and a year's pages stay in memory rather than spilling to the log.
    return {QStringLiteral("PRAGMA cache_size=-262144"), QStringLiteral("PRAGMA synchronous=OFF")};
}

std::unique_ptr<StatementCache> SqliteDialect::createStatementCache(const QSqlDatabase &db) const
{
    return std::make_unique<SqliteStatementCache>(db);
}

bool SqliteDialect::installZhOrder(QSqlDatabase &db, QString *error) const
{
    return registerZhCollation(db, error);
}

QStringList splitBatch(const QString &batch)
{
    static const QRegularExpression separator(QStringLiteral("^\\s*;\\s*$"),
                                              QRegularExpression::MultilineOption);
    QStringList statements;
    for (const QString &part : batch.split(separator)) {
        const QString statement = part.trimmed();
        if (!statement.isEmpty())
            statements.append(statement);
    }
    return statements;
}
