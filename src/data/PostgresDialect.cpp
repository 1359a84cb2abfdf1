#include "Dialect.h"

#include "ScratchConnection.h"
#include "StartupCheck.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

bool fail(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return false;
}

QString orEnvironment(const QString &value, const char *variable, const QString &fallback)
{
    if (!value.isEmpty())
        return value;
    const QString fromEnvironment = qEnvironmentVariable(variable);
    return fromEnvironment.isEmpty() ? fallback : fromEnvironment;
}

} // namespace

QString PostgresDialect::quotedIdentifier(const QString &name)
{
    // Database names come from the settings, never from what a user types at the desk; quoting
    // keeps any name one identifier all the same.
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString PostgresDialect::driverName() const
{
    return QStringLiteral("QPSQL");
}

QString PostgresDialect::connectOptions(Access access) const
{
    // A server that does not answer is told within seconds rather than after the system's TCP
    // timeout. The name shows the desks in the server's list of sessions.
    QString options = QStringLiteral("connect_timeout=5;application_name=Talvori");
    if (access == Access::ReadOnly)
        options += QStringLiteral(";options=-cdefault_transaction_read_only=on");
    return options;
}

QString PostgresDialect::databaseLocation(const DatabaseServer &server, const QString &database) const
{
    if (database == DatabaseServer::MasterCatalog)
        return MaintenanceDatabase;
    if (database == DatabaseServer::MainDatabase && !server.settings().database.isEmpty())
        return server.settings().database;
    return database;
}

void PostgresDialect::configureConnection(QSqlDatabase &db, const DatabaseServer &server, const QString &location) const
{
    // Whatever is not set is libpq's to find: PGHOST, PGPORT, PGUSER, the password in ~/.pgpass
    // or PGPASSWORD.
    const ServerSettings &settings = server.settings();
    db.setDatabaseName(location);
    db.setHostName(settings.host);
    db.setPort(settings.port > 0 ? settings.port : -1);
    db.setUserName(settings.user);
    db.setPassword(QString());
}

bool PostgresDialect::serverUsable(const DatabaseServer &server, QString *why) const
{
    // The program's own database first: a server may let us into it and nowhere else.
    QString firstWhy;
    if (ScratchConnection(server, databaseLocation(server, DatabaseServer::MainDatabase)).open(&firstWhy))
        return true;
    if (ScratchConnection(server, MaintenanceDatabase).open(nullptr))
        return true;
    return fail(why, firstWhy);
}

bool PostgresDialect::databaseOnServer(const DatabaseServer &server, const QString &name, bool *exists,
                                       QString *why) const
{
    ScratchConnection maintenance(server, MaintenanceDatabase);
    if (!maintenance.open(why))
        return false;
    QSqlQuery query(maintenance.database());
    query.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :name"));
    query.bindValue(QStringLiteral(":name"), name);
    if (!query.exec())
        return fail(why, query.lastError().text());
    *exists = query.next();
    return true;
}

bool PostgresDialect::databaseExists(const DatabaseServer &server, const QString &database) const
{
    ScratchConnection connection(server, databaseLocation(server, database));
    if (!connection.open(nullptr))
        return false;
    QSqlQuery tables(connection.database());
    return tables.exec(tableListStatement()) && tables.next();
}

QString PostgresDialect::describeDatabase(const DatabaseServer &server, const QString &database) const
{
    const ServerSettings &settings = server.settings();
    const QString host = orEnvironment(settings.host, "PGHOST", QStringLiteral("本机默认套接字"));
    const QString port = orEnvironment(settings.port > 0 ? QString::number(settings.port) : QString(), "PGPORT",
                                       QStringLiteral("5432"));
    const QString user = orEnvironment(settings.user, "PGUSER", QStringLiteral("与系统用户同名"));
    return QStringLiteral("PostgreSQL 数据库 %1（服务器 %2，端口 %3，用户 %4）")
        .arg(databaseLocation(server, database), host, port, user);
}

StartupProblem PostgresDialect::checkBeforeStart(const DatabaseServer &server) const
{
    return checkServerDatabase(server);
}

QString PostgresDialect::buildingLocation(const DatabaseServer &server, const QString &database) const
{
    return databaseLocation(server, database);
}

bool PostgresDialect::prepareBuild(const DatabaseServer &server, const QString &database, QString *why) const
{
    const QString name = databaseLocation(server, database);
    bool exists = false;
    if (!databaseOnServer(server, name, &exists, why))
        return false;
    if (exists)
        return true;
    if (createDatabase(server, name, why))
        return true;
    // Another desk may have created it in the meantime.
    return databaseOnServer(server, name, &exists, nullptr) && exists;
}

bool PostgresDialect::createDatabase(const DatabaseServer &server, const QString &name, QString *why) const
{
    ScratchConnection maintenance(server, MaintenanceDatabase);
    if (!maintenance.open(why))
        return false;
    // UTF-8 for the Chinese texts; the columns name their own collations, so the database's
    // locale does not matter and the plain one always exists.
    QSqlQuery create(maintenance.database());
    if (create.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0")
                        .arg(quotedIdentifier(name))))
        return true;
    return fail(why, create.lastError().text());
}

QString PostgresDialect::schemaScript() const
{
    return schemaResource(QStringLiteral("postgresql.sql"));
}

QString PostgresDialect::migrationScript(int version) const
{
    return schemaResource(QStringLiteral("postgresql-%1.sql").arg(version));
}

QString PostgresDialect::tableListStatement() const
{
    return QStringLiteral("SELECT UPPER(C.RELNAME) AS TABLE_NAME FROM pg_catalog.pg_class C "
                          "WHERE C.RELNAMESPACE = CURRENT_SCHEMA()::regnamespace AND C.RELKIND IN ('r', 'p') "
                          "ORDER BY 1");
}

QStringList PostgresDialect::emptyTableStatements(const QString &table) const
{
    // The table name comes from the program's own list of tables, never from input.
    return {QStringLiteral("TRUNCATE TABLE %1 RESTART IDENTITY").arg(table)};
}

bool PostgresDialect::prepareConnection(QSqlDatabase &db, Access, QString *error) const
{
    // Sums and averages of integers come back as numeric: read them as numbers, as SQLite gives
    // them, not as text.
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    static const char *const settings[] = {
        // A writer waits for the write lock as long as an SQLite desk waits for its file.
        "SET lock_timeout = '5s'",
        // The schema script's "already there, skipping" notices are no news.
        "SET client_min_messages = warning",
    };
    QSqlQuery query(db);
    for (const char *setting : settings) {
        if (!query.exec(QString::fromLatin1(setting))) {
            if (error)
                *error = query.lastError().text();
            return false;
        }
    }
    return installZhOrder(db, error);
}

QStringList PostgresDialect::beginWriteTransaction() const
{
    // Every writing unit of work takes the same lock first, as BEGIN IMMEDIATE takes SQLite's
    // one write lock; it goes with the transaction.
    return {QStringLiteral("BEGIN"), QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(WriteLockKey)};
}

QStringList PostgresDialect::bulkLoadStatements() const
{
    return {QStringLiteral("SET synchronous_commit TO off")};
}

QString PostgresDialect::adaptStatement(const QString &sql) const
{
    if (!sql.contains(ZhSortKey, Qt::CaseInsensitive))
        return sql;
    // PostgreSQL has no sort key of a collation in SQL; sorting the column in ZH gives the same
    // order (ICU computes the keys itself while it sorts).
    static const QRegularExpression sortKey(
        QStringLiteral("\\b%1\\s*\\(\\s*([A-Za-z_][A-Za-z0-9_]*(?:\\.[A-Za-z_][A-Za-z0-9_]*)?)\\s*\\)").arg(ZhSortKey),
        QRegularExpression::CaseInsensitiveOption);
    return QString(sql).replace(sortKey, QStringLiteral("(\\1 COLLATE %1)").arg(ZhCollation));
}

QString PostgresDialect::fieldName(const QString &reported) const
{
    // An unquoted name comes back in lower case; a name with a capital letter was quoted and
    // is reported as written.
    for (const QChar c : reported) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            return reported;
    }
    QString name = reported;
    for (QChar &c : name) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return name;
}

bool PostgresDialect::installZhOrder(QSqlDatabase &, QString *) const
{
    // The collation ZH is part of the schema (an ICU collation, which folds to "zh"); ZHKEY is
    // rewritten by adaptStatement. Nothing to do per connection.
    return true;
}
