// Whole-database backup and restore on PostgreSQL: a backup file is an archive of the server's
// pg_dump in its custom format (compressed, every table's rows with the schema), read back with
// pg_restore. The desks may go on working while it is written: pg_dump reads one snapshot.

#include "DatabaseServer.h"
#include "Dialect.h"
#include "PostgresTools.h"
#include "SchemaCatalog.h"
#include "ScratchConnection.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>

namespace {

using PostgresTools::Target;

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// The tables of an archive and the name its version table has there (empty when none): the
// TABLE entries of pg_restore's list ("216; 1259 16493 TABLE public accredit talvori"), named
// in upper case as the program names them.
bool readTableList(const QString &file, QStringList *tables, QString *versionTable, QString *why)
{
    QByteArray list;
    if (!PostgresTools::run(QStringLiteral("pg_restore"), Target(), {QStringLiteral("--list"), file}, &list, why))
        return false;
    static const QRegularExpression tableEntry(QStringLiteral("^\\d+; \\d+ \\d+ TABLE (\\S+) (\\S+) "));
    for (const QByteArray &line : list.split('\n')) {
        const QRegularExpressionMatch entry = tableEntry.match(QString::fromUtf8(line) + QLatin1Char(' '));
        if (!entry.hasMatch() || entry.captured(1) == u"DATA")
            continue;
        const QString name = entry.captured(2);
        tables->append(name.toUpper());
        if (name.toUpper() == u"SCHEMA_VERSION")
            *versionTable = name;
    }
    return true;
}

// The rows of the version table as pg_restore writes them out: a COPY block of tab-separated
// values, one line a row, ended by "\.".
bool readVersionRows(const QString &file, const QString &versionTable, QList<int> *versions, QString *why)
{
    QByteArray script;
    if (!PostgresTools::run(QStringLiteral("pg_restore"), Target(),
                            {QStringLiteral("--data-only"), QStringLiteral("--table=") + versionTable,
                             QStringLiteral("--file=-"), file},
                            &script, why))
        return false;
    static const QRegularExpression copyStart(QStringLiteral("^COPY \\S+ \\((.*)\\) FROM stdin;$"));
    int column = -1;
    bool inRows = false;
    for (const QByteArray &raw : script.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (!inRows) {
            const QRegularExpressionMatch start = copyStart.match(line);
            if (start.hasMatch()) {
                column = start.captured(1).toLower().split(QStringLiteral(", ")).indexOf(QStringLiteral("version"));
                inRows = true;
            }
        } else if (line == u"\\.") {
            inRows = false;
        } else {
            bool isNumber = false;
            const int version = line.split(QLatin1Char('\t')).value(column).toInt(&isNumber);
            if (!isNumber)
                return fail(why, QStringLiteral("SCHEMA_VERSION holds a row without a version number"));
            versions->append(version);
        }
    }
    return true;
}

// The tables and the version of an archive, without the check of its whole contents.
bool readContents(const QString &file, Dialect::BackupContents *contents, QString *why)
{
    Dialect::BackupContents found;
    QString versionTable;
    if (!readTableList(file, &found.tables, &versionTable, why))
        return false;
    if (!versionTable.isEmpty()) {
        QList<int> versions;
        if (!readVersionRows(file, versionTable, &versions, why))
            return false;
        found.hasSchemaVersion = versions.size() == 1;
        found.schemaVersion = found.hasSchemaVersion ? versions.constFirst() : 0;
    }
    *contents = found;
    return true;
}

// The tables and the version rows of a database on the server, as readContents reads an archive.
bool readDatabase(const DatabaseServer &server, const QString &name, Dialect::BackupContents *contents, QString *why)
{
    ScratchConnection connection(server, name);
    if (!connection.open(why))
        return false;
    QSqlQuery query(connection.database());
    if (!query.exec(server.dialect().tableListStatement()))
        return fail(why, query.lastError().text());
    while (query.next())
        contents->tables.append(query.value(0).toString());
    if (!contents->tables.contains(QStringLiteral("SCHEMA_VERSION")))
        return true;
    if (!query.exec(QStringLiteral("SELECT VERSION FROM SCHEMA_VERSION")))
        return fail(why, query.lastError().text());
    int rows = 0;
    while (query.next()) {
        ++rows;
        contents->schemaVersion = query.value(0).toInt();
    }
    contents->hasSchemaVersion = rows == 1;
    // The columns, and who could log in.
    if (!query.exec(QStringLiteral("SELECT UPPER(table_name), UPPER(column_name) FROM information_schema.columns "
                                   "WHERE table_schema = CURRENT_SCHEMA() ORDER BY table_name, ordinal_position")))
        return fail(why, query.lastError().text());
    while (query.next())
        contents->columns[query.value(0).toString()].append(query.value(1).toString());
    contents->columnsRead = true;
    contents->usableAdministrators = 0;
    if (!contents->tables.contains(QStringLiteral("VIP_MANAGER_TAB")))
        return true;
    if (!query.exec(QStringLiteral("SELECT * FROM VIP_MANAGER_TAB")))
        return fail(why, query.lastError().text());
    const QSqlRecord record = query.record();
    const auto value = [&](const char *name) {
        const int at = record.indexOf(QString::fromLatin1(name));
        return at < 0 ? QVariant() : query.value(at);
    };
    while (query.next())
        if (SchemaCatalog::IsUsableAdministrator(contents->schemaVersion, value("VIP_MANAGER_TYPE").toString(),
                                                 value("VIP_MANAGER_PASSWORD_CRYPT").toString(), value("LEVE_LEARD"),
                                                 value("SUSPENDED")))
            ++contents->usableAdministrators;
    return true;
}

// The restore's statements on the server's maintenance database.
class ServerSession {
public:
    explicit ServerSession(const DatabaseServer &server)
        : connection(server, PostgresDialect::MaintenanceDatabase)
    {
    }
    bool open(QString *why)
    {
        // "Does not exist, skipping" is no news.
        return connection.open(why) && exec(QStringLiteral("SET client_min_messages = warning"), why);
    }

    bool exec(const QString &statement, QString *why, QString *state = nullptr)
    {
        QSqlQuery query(connection.database());
        if (query.exec(statement))
            return true;
        if (state)
            *state = query.lastError().nativeErrorCode();
        return fail(why, query.lastError().text());
    }
    bool drop(const QString &name, QString *why)
    {
        return exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(PostgresDialect::quotedIdentifier(name)), why);
    }
    bool rename(const QString &from, const QString &to, QString *why, QString *state = nullptr)
    {
        return exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                        .arg(PostgresDialect::quotedIdentifier(from), PostgresDialect::quotedIdentifier(to)),
                    why, state);
    }
    // Sessions of other programs on the database (the server's own workers do not count: a
    // rename stops them). A program that has just closed its connection may still be listed for
    // a moment; like the server before a rename, this waits up to five seconds for it to go.
    bool othersConnected(const QString &name, bool *connected, QString *why)
    {
        QSqlQuery query(connection.database());
        query.prepare(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = :name "
                                     "AND backend_type = 'client backend' AND pid <> pg_backend_pid()"));
        query.bindValue(QStringLiteral(":name"), name);
        for (int attempt = 0;; ++attempt) {
            if (!query.exec() || !query.next())
                return fail(why, query.lastError().text());
            *connected = query.value(0).toInt() > 0;
            if (!*connected || attempt == 50)
                return true;
            // The server's statistics are read once per transaction; each attempt is one.
            query.finish();
            QThread::msleep(100);
        }
    }
    bool exists(const QString &name, bool *found, QString *why)
    {
        QSqlQuery query(connection.database());
        query.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :name"));
        query.bindValue(QStringLiteral(":name"), name);
        if (!query.exec())
            return fail(why, query.lastError().text());
        *found = query.next();
        return true;
    }

private:
    ScratchConnection connection;
};

// The server's code for "database is being accessed by other users".
const QString InUse = QStringLiteral("55006");

QString othersConnectedText(const QString &name)
{
    return QStringLiteral("还有其他工作站连接着数据库 %1，请先关闭它们的应用程序。").arg(name);
}

} // namespace

bool PostgresDialect::backupToFile(const QSqlDatabase &db, const QString &file, QString *error) const
{
    if (!db.isOpen())
        return fail(error, QStringLiteral("the database connection is not open"));
    if (QFileInfo::exists(file) && QFileInfo(file).size() > 0)
        return fail(error, QStringLiteral("%1 exists already").arg(file));
    // The database this connection reached, by the same settings (empty ones are libpq's).
    const Target target{db.hostName(), std::max(db.port(), 0), db.userName(), db.databaseName()};
    QString why;
    if (PostgresTools::run(QStringLiteral("pg_dump"), target,
                           {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
                            QStringLiteral("--no-privileges"), QStringLiteral("--file=") + file},
                           nullptr, &why))
        return true;
    QFile::remove(file);
    return fail(error, why);
}

bool PostgresDialect::inspectBackupFile(const QString &file, BackupContents *contents, QString *error) const
{
    if (!QFileInfo(file).isFile())
        return fail(error, QStringLiteral("%1 does not exist").arg(file));
    QString why;
    // The list reads only the archive's table of contents; a script of the whole archive
    // thrown away reads every table's rows, so a truncated or damaged file fails here.
    const bool done = readContents(file, contents, &why)
        && PostgresTools::run(QStringLiteral("pg_restore"), Target(),
                              {QStringLiteral("--file=/dev/null"), file},
                              nullptr, &why);
    return done || fail(error, why);
}

bool PostgresDialect::restoreFromFile(const DatabaseServer &server, const QString &database, const QString &file,
                                      QString *error) const
{
    const QString live = databaseLocation(server, database);
    const QString side = live + QStringLiteral("_restoring");
    const QString kept = live + QStringLiteral("_before_restore");
    // The server cuts longer names short, and two databases would then share a name.
    if (kept.toUtf8().size() > 63)
        return fail(error, QStringLiteral("数据库名 %1 太长，无法在旁边建立还原的副本。").arg(live));
    QString why;
    BackupContents expected;
    if (!readContents(file, &expected, &why))
        return fail(error, why);

    ServerSession maintenance(server);
    bool busy = false;
    if (!maintenance.open(&why) || !maintenance.othersConnected(live, &busy, &why))
        return fail(error, why);
    // Another front desk would keep the database from being swapped at the end: say so before
    // the work, not after it.
    if (busy)
        return fail(error, othersConnectedText(live));

    // 1. The backup into a side database (a left-over of an interrupted restore goes first); the
    // live database is not touched yet. One transaction: it is complete or it is empty.
    const auto dropSide = [&] { maintenance.drop(side, nullptr); };
    if (!maintenance.drop(side, &why) || !createDatabase(server, side, &why))
        return fail(error, why);
    const Target target{server.settings().host, server.settings().port, server.settings().user, side};
    if (!PostgresTools::run(QStringLiteral("pg_restore"), target,
                            {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                             QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"), file},
                            nullptr, &why)) {
        dropSide();
        return fail(error, why);
    }

    // 2. The copy checked on its own before it may replace anything: the backup's tables, its
    // one version row.
    BackupContents restored;
    if (!readDatabase(server, side, &restored, &why)) {
        dropSide();
        return fail(error, why);
    }
    std::sort(expected.tables.begin(), expected.tables.end());
    std::sort(restored.tables.begin(), restored.tables.end());
    if (restored.tables != expected.tables || restored.hasSchemaVersion != expected.hasSchemaVersion
        || restored.schemaVersion != expected.schemaVersion) {
        dropSide();
        return fail(error, QStringLiteral("the restored copy does not hold the backup's tables and version"));
    }
    // The copy is what the program will work on: complete, and someone can log in.
    if (!SchemaCatalog::JudgeBackup(restored, &why)) {
        dropSide();
        return fail(error, why);
    }

    // 3. The swap: the previous database is kept under a second name, then the copy takes the
    // name. A desk that connected meanwhile makes the server refuse the first rename; if the
    // second fails, the first is undone, so the program never stands without its database.
    bool liveExists = false;
    QString state;
    if (!maintenance.drop(kept, &why) || !maintenance.exists(live, &liveExists, &why)
        || (liveExists && !maintenance.rename(live, kept, &why, &state))) {
        dropSide();
        return fail(error, state == InUse ? othersConnectedText(live) : why);
    }
    if (!maintenance.rename(side, live, &why)) {
        if (liveExists)
            maintenance.rename(kept, live, nullptr);
        dropSide();
        return fail(error, why);
    }
    return true;
}
