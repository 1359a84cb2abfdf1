// Whole-database backup and restore on SQLite: a backup file is a database file of its own,
// written by the online backup API, so the program may go on working while it is written.

#include "DatabaseServer.h"
#include "Dialect.h"
#include "PrivateFiles.h"
#include "SchemaCatalog.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QThread>
#include <QUrl>
#include <QVariant>

#include <sqlite3.h>

#include <cstdio>

#include <unistd.h>

namespace {

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

QString sqliteError(sqlite3 *db, int rc)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
}

// A file opened as immutable: read without locks, and nothing (no journal, no -wal or -shm file)
// is made beside it, so a file the user picked is left exactly as it was.
int openImmutable(const QString &file, sqlite3 **db)
{
    QUrl uri = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    uri.setQuery(QStringLiteral("immutable=1"));
    return sqlite3_open_v2(uri.toString(QUrl::FullyEncoded).toUtf8().constData(), db,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
}

int openNew(const QString &file, sqlite3 **db)
{
    return sqlite3_open_v2(QFile::encodeName(file).constData(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                           nullptr);
}

// Runs a statement and hands each row's first column to onRow. False with *why on an error.
template <typename OnRow>
bool eachRow(sqlite3 *db, const char *sql, OnRow onRow, QString *why)
{
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            onRow(statement);
    }
    if (rc != SQLITE_DONE)
        *why = sqliteError(db, rc);
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

QString firstColumn(sqlite3_stmt *statement)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
}

// The engine's check of every page and index, then the tables and the schema version.
bool inspect(sqlite3 *db, Dialect::BackupContents *contents, QString *why)
{
    QStringList findings;
    // The first findings say enough; a badly damaged file has thousands.
    if (!eachRow(db, "PRAGMA integrity_check(20)", [&](sqlite3_stmt *s) { findings.append(firstColumn(s)); }, why))
        return false;
    if (findings != QStringList{QStringLiteral("ok")}) {
        *why = QStringLiteral("integrity_check: ") + findings.join(QLatin1Char('\n'));
        return false;
    }
    Dialect::BackupContents found;
    if (!eachRow(db, "SELECT name FROM sqlite_master WHERE type = 'table'",
                 [&](sqlite3_stmt *s) { found.tables.append(firstColumn(s)); }, why))
        return false;
    if (found.tables.contains(QStringLiteral("SCHEMA_VERSION"))) {
        QList<int> versions;
        if (!eachRow(db, "SELECT VERSION FROM SCHEMA_VERSION",
                     [&](sqlite3_stmt *s) { versions.append(sqlite3_column_int(s, 0)); }, why))
            return false;
        found.hasSchemaVersion = versions.size() == 1;
        found.schemaVersion = found.hasSchemaVersion ? versions.constFirst() : 0;
    }
    // The columns, and who could log in (the rows are read by their columns' names).
    if (!eachRow(db, "SELECT upper(m.name), upper(p.name) FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                     "WHERE m.type = 'table'",
                 [&](sqlite3_stmt *s) {
                     found.columns[firstColumn(s)].append(
                         QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 1))));
                 },
                 why))
        return false;
    found.columnsRead = true;
    found.usableAdministrators = 0;
    if (found.tables.contains(QStringLiteral("VIP_MANAGER_TAB"))) {
        const auto column = [](sqlite3_stmt *s, const char *name) {
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                if (qstricmp(sqlite3_column_name(s, i), name) == 0)
                    return sqlite3_column_type(s, i) == SQLITE_NULL
                        ? QVariant()
                        : QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i))));
            return QVariant();
        };
        if (!eachRow(db, "SELECT * FROM VIP_MANAGER_TAB",
                     [&](sqlite3_stmt *s) {
                         if (SchemaCatalog::IsUsableAdministrator(found.schemaVersion,
                                                                  column(s, "VIP_MANAGER_TYPE").toString(),
                                                                  column(s, "VIP_MANAGER_PASSWORD_CRYPT").toString(),
                                                                  column(s, "LEVE_LEARD"), column(s, "SUSPENDED")))
                             ++found.usableAdministrators;
                     },
                     why))
            return false;
    }
    *contents = found;
    return true;
}

// Copies every page of source into destination (a new, empty file) in one step, then makes the
// copy a single self-contained file: a copy of a WAL database would otherwise want a -wal file.
bool copyPages(sqlite3 *source, sqlite3 *destination, QString *why)
{
    sqlite3_backup *backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup) {
        *why = sqliteError(destination, SQLITE_ERROR);
        return false;
    }
    int rc = SQLITE_OK;
    // Busy: a writer holds the source for a moment (the pages written so far are kept).
    for (int attempt = 0; attempt < 200; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        QThread::msleep(25);
    }
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finished != SQLITE_OK) {
        *why = rc != SQLITE_DONE ? QString::fromUtf8(sqlite3_errstr(rc)) : sqliteError(destination, finished);
        return false;
    }
    return eachRow(destination, "PRAGMA journal_mode=DELETE", [](sqlite3_stmt *) {}, why);
}

bool closeDatabase(sqlite3 *db, QString *why)
{
    const int rc = sqlite3_close(db);
    if (rc != SQLITE_OK && why && why->isEmpty())
        *why = QString::fromUtf8(sqlite3_errstr(rc));
    return rc == SQLITE_OK;
}

void removeWithCompanions(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// Writes the log of the live database into its file and lets it go, so that the file alone is
// the whole database. A damaged database may refuse; its log then moves aside with it.
void checkpoint(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

// Keeps the database as it was beside the new one: a second name for the same file when the
// file system allows it (instant), a copy otherwise.
bool keepPrevious(const QString &live, const QString &kept, QString *why)
{
    removeWithCompanions(kept);
    if (!QFileInfo::exists(live))
        return true;
    if (::link(QFile::encodeName(live).constData(), QFile::encodeName(kept).constData()) == 0
        || QFile::copy(live, kept))
        return true;
    *why = QStringLiteral("cannot keep the previous database as %1").arg(kept);
    return false;
}

} // namespace

bool SqliteDialect::backupToFile(const QSqlDatabase &db, const QString &file, QString *error) const
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!db.isOpen() || !handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return fail(error, QStringLiteral("the database connection is not open"));
    if (QFileInfo::exists(file) && QFileInfo(file).size() > 0)
        return fail(error, QStringLiteral("%1 exists already").arg(file));
    sqlite3 *source = *static_cast<sqlite3 *const *>(handle.data());
    sqlite3 *destination = nullptr;
    QString why;
    int rc = openNew(file, &destination);
    bool done = rc == SQLITE_OK;
    if (!done)
        why = sqliteError(destination, rc);
    done = done && copyPages(source, destination, &why);
    done = closeDatabase(destination, &why) && done;
    if (!done) {
        removeWithCompanions(file);
        return fail(error, why);
    }
    return true;
}

bool SqliteDialect::inspectBackupFile(const QString &file, BackupContents *contents, QString *error) const
{
    if (!QFileInfo(file).isFile())
        return fail(error, QStringLiteral("%1 does not exist").arg(file));
    sqlite3 *db = nullptr;
    QString why;
    const int rc = openImmutable(file, &db);
    const bool done = rc == SQLITE_OK ? inspect(db, contents, &why) : (why = sqliteError(db, rc), false);
    sqlite3_close(db);
    return done || fail(error, why);
}

bool SqliteDialect::restoreFromFile(const DatabaseServer &server, const QString &database, const QString &file,
                                    QString *error) const
{
    const QString live = server.databasePath(database);
    const QString side = live + QStringLiteral(".restoring");
    const QString kept = live + QStringLiteral(".before-restore");
    QString why;

    // 1. The backup's pages into a side file (private from the start, as the database it becomes);
    // the live database is not touched yet.
    removeWithCompanions(side);
    if (!PrivateFiles::CreateFile(side, &why))
        return fail(error, why);
    BackupContents expected;
    sqlite3 *source = nullptr;
    sqlite3 *copy = nullptr;
    int rc = openImmutable(file, &source);
    bool done = rc == SQLITE_OK || (why = sqliteError(source, rc), false);
    done = done && eachRow(source, "SELECT name FROM sqlite_master WHERE type = 'table'",
                           [&](sqlite3_stmt *s) { expected.tables.append(firstColumn(s)); }, &why);
    if (done) {
        rc = openNew(side, &copy);
        done = rc == SQLITE_OK || (why = sqliteError(copy, rc), false);
    }
    done = done && copyPages(source, copy, &why);
    // 2. The copy checked on its own before it may replace anything.
    BackupContents restored;
    done = done && inspect(copy, &restored, &why);
    if (done && restored.tables != expected.tables) {
        why = QStringLiteral("the restored copy does not hold the backup's tables");
        done = false;
    }
    // The copy is what the program will work on: complete, and someone can log in.
    done = done && SchemaCatalog::JudgeBackup(restored, &why);
    sqlite3_close(source);
    done = closeDatabase(copy, &why) && done;
    if (!done) {
        removeWithCompanions(side);
        return fail(error, why);
    }

    // 3. The swap: the previous database is kept under a second name, its log (if it could not
    // be written into it) goes along, then one rename puts the copy in place.
    checkpoint(live);
    if (!keepPrevious(live, kept, &why)) {
        removeWithCompanions(side);
        return fail(error, why);
    }
    QStringList movedLogs;
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString log = live + QLatin1String(suffix);
        if (QFileInfo::exists(log) && QFile::rename(log, kept + QLatin1String(suffix)))
            movedLogs.append(QLatin1String(suffix));
    }
    if (std::rename(QFile::encodeName(side).constData(), QFile::encodeName(live).constData()) != 0) {
        for (const QString &suffix : std::as_const(movedLogs))
            QFile::rename(kept + suffix, live + suffix);
        removeWithCompanions(side);
        return fail(error, QStringLiteral("cannot move %1 into place").arg(side));
    }
    return true;
}
