/*
 * Copies the main database into a backup file, checks such files and puts one back in place of the
 * live database. A backup goes to a side file, is inspected and compared with the live schema
 * version, and only then is renamed over the target. A restore verifies the file, lets the dialect
 * replace the database and then adds a row to the restored audit log. Both directions refuse the
 * live database's own files, and what depends on the engine is left to Dialect.
 */
#include "DatabaseBackup.h"

#include "DatabaseServer.h"
#include "Dialect.h"
#include "Migrations.h"
#include "PrivateFiles.h"
#include "SchemaCatalog.h"
#include "f_Public.h"

#include "AppState.h"
#include "Clock.h"
#include "DbDates.h"
#include "UnitDataConnPool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace DatabaseBackup {

namespace {

// The path with its folder resolved through links, whether or not the file itself exists.
QString resolvedPath(const QString &file)
{
    const QFileInfo info(file);
    // canonicalFilePath() gives an empty text for a path that does not exist, so only the folder
    // is resolved and a backup still to be written can be compared too. If /b links to /data,
    // /b/new.dat becomes /data/new.dat. A missing folder keeps its absolute path.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir(folder.isEmpty() ? info.absolutePath() : folder).filePath(info.fileName());
}

// Whether the contents are a database of this system that this program can work with.
bool judge(const Dialect::BackupContents &contents, QString *why)
{
    return SchemaCatalog::JudgeBackup(contents, why);
}

// The side file beside target, new, empty and the user's only (0600, as the backup stays).
QString sideFileFor(const QString &target)
{
    QTemporaryFile probe(target + QStringLiteral(".XXXXXX.part"));
    // The empty file has to outlast the probe, because the backup is written under its name.
    probe.setAutoRemove(false);
    if (!probe.open())
        return QString();
    const QString name = probe.fileName();
    probe.close();
    return name;
}

} // namespace

bool IsLiveDatabaseFile(const DatabaseServer &server, const QString &file)
{
    // A server keeps its databases to itself; no file the user names is one of them.
    if (server.engine() != DatabaseEngine::Sqlite)
        return false;
    const QString live = resolvedPath(server.databasePath(DatabaseServer::MainDatabase));
    const QString target = resolvedPath(file);
    // SQLite keeps companion files beside the database, and overwriting one could damage it as
    // much as overwriting the database. For a live file main.db, main.db-wal is refused as well.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        if (target == live + QLatin1String(suffix))
            return true;
    return false;
}

// NotReplaced means the target could not take the backup, being a folder or failing the rename;
// Failed covers the other errors. Either way an existing target keeps its contents, since nothing
// but the final rename touches it.
Outcome BackupToFile(DbConnection &connection, const QString &file, QString *why)
{
    const QFileInfo target(file);
    if (IsLiveDatabaseFile(connection.server(), file)) {
        *why = QStringLiteral("%1 是正在使用的数据库文件，不能作为备份文件。").arg(file);
        return Outcome::Failed;
    }
    if (target.isDir()) {
        *why = QStringLiteral("%1 是一个文件夹。").arg(file);
        return Outcome::NotReplaced;
    }
    if (!connection.ensureOpen()) {
        *why = connection.lastError();
        return Outcome::Failed;
    }
    // What an earlier backup that was killed left behind goes first.
    PrivateFiles::RemoveLeftovers(connection.server());
    const QString side = sideFileFor(target.absoluteFilePath());
    if (side.isEmpty()) {
        *why = QStringLiteral("无法在 %1 中写入文件。").arg(target.absolutePath());
        return Outcome::Failed;
    }
    const PrivateFiles::SideFileNote noted(connection.server().dataDirectory(), side);

    const Dialect &dialect = connection.dialect();
    QString detail;
    Dialect::BackupContents contents;
    if (!dialect.backupToFile(connection.database(), side, &detail)) {
        *why = QStringLiteral("备份写入失败：%1").arg(detail);
        return Outcome::Failed;
    }
    bool versionRead = false;
    // versionRead tells a failed read from a real version, so a number left by a failure cannot
    // pass the comparison below.
    const int liveVersion = ReadSchemaVersion(connection, &versionRead);
    // Each test runs only after those before it have passed, so contents is filled before it is
    // judged, and the rename comes last. A failed check falls through to the removal of the side
    // file below; the two rename outcomes return by themselves.
    if (!dialect.inspectBackupFile(side, &contents, &detail)) {
        *why = QStringLiteral("备份文件检查未通过：%1").arg(detail);
    } else if (!judge(contents, &detail)) {
        *why = QStringLiteral("备份文件检查未通过：%1").arg(detail);
    } else if (!versionRead || contents.schemaVersion != liveVersion) {
        *why = QStringLiteral("备份文件检查未通过：数据库版本与备份不符。");
    } else if (std::rename(QFile::encodeName(side).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
               != 0) {
        QFile::remove(side);
        *why = QStringLiteral("无法替换 %1。").arg(file);
        return Outcome::NotReplaced;
    } else {
        return Outcome::Done;
    }
    QFile::remove(side);
    return Outcome::Failed;
}

bool VerifyBackupFile(const DatabaseServer &server, const QString &file, QString *why, int *schemaVersion)
{
    Dialect::BackupContents contents;
    QString detail;
    if (!QFileInfo(file).isFile()) {
        *why = QStringLiteral("文件 %1 不存在。").arg(file);
        return false;
    }
    if (!server.dialect().inspectBackupFile(file, &contents, &detail)) {
        *why = QStringLiteral("%1 不是完整的数据库备份：%2").arg(file, detail);
        return false;
    }
    if (!judge(contents, &detail)) {
        *why = QStringLiteral("%1 不是本系统的完整备份：%2").arg(file, detail);
        return false;
    }
    // Set only on success, and only for a caller that asks for it.
    if (schemaVersion)
        *schemaVersion = contents.schemaVersion;
    return true;
}

namespace {

// The restore's row in the audit log of the database it has just put in place (brought to this
// program's version first, which its next start would do anyway): when, by whom, from which file.
bool writeRestoreRow(const DatabaseServer &server, const QString &file, int backupVersion, QString *why)
{
    // A server object and a connection of their own, so the row does not go through a connection
    // opened before the restore.
    DatabaseServer restored(server.settings());
    DbConnection connection(restored, QStringLiteral("RestoreAudit"));
    connection.setCatalog(DatabaseServer::MainDatabase);
    // The INSERT below counts on the tables of this program's version, which an older backup need
    // not have.
    if (!UpgradeSchema(connection, why))
        return false;
    bool ok = false;
    // ok stays false for an empty or non-numeric id, and MANAGER_ID is then bound as an integer
    // NULL rather than 0.
    const int staffId = appState().UserId.trimmed().toInt(&ok);
    QString account = qEnvironmentVariable("USER");
    if (account.isEmpty())
        account = qEnvironmentVariable("LOGNAME");
    TPublic sql(connection);
    // The failure goes back through why, so no box is shown for it.
    sql.setQuiet(true);
    const bool written = sql.ExecSQL(
        QStringLiteral("INSERT INTO AUDIT_LOG (CREATE_DATE, MANAGER_ID, ACTION, KEYS, DEPICTION) "
                       "VALUES (:created, :managerId, :action, :keys, :depiction)"),
        {{QStringLiteral("created"), DbDates::dateTime(appClock().now())},
         {QStringLiteral("managerId"), ok ? QVariant(staffId) : QVariant(QMetaType(QMetaType::Int))},
         {QStringLiteral("action"), QStringLiteral("数据全还原")},
         {QStringLiteral("keys"), QString()},
         {QStringLiteral("depiction"), QStringLiteral("从 %1 还原（备份的数据库版本 %2；操作系统用户 %3）")
                                           .arg(QFileInfo(file).absoluteFilePath(), QString::number(backupVersion),
                                                account.isEmpty() ? QStringLiteral("未知") : account)}});
    if (!written)
        *why = sql.lastError();
    connection.close();
    return written;
}

} // namespace

bool RestoreFromFile(const DatabaseServer &server, const QString &file, QString *why, QString *note)
{
    if (IsLiveDatabaseFile(server, file)) {
        *why = QStringLiteral("%1 是正在使用的数据库文件本身，不是备份。").arg(file);
        return false;
    }
    PrivateFiles::RemoveLeftovers(server);
    int backupVersion = 0;
    // Nothing of the live database is touched until the file has passed. The version is kept here
    // because the upgrade before the audit row changes the one in the database.
    if (!VerifyBackupFile(server, file, why, &backupVersion))
        return false;
    QString detail;
    if (!server.dialect().restoreFromFile(server, DatabaseServer::MainDatabase, file, &detail)) {
        *why = QStringLiteral("还原时出错，数据库没有改动：%1").arg(detail);
        return false;
    }
    QString auditProblem;
    // The database has already been replaced at this point, so a missing audit row is only logged
    // and noted; returning false would tell the caller that the restore had failed.
    if (!writeRestoreRow(server, file, backupVersion, &auditProblem)) {
        qWarning("restore: the audit row was not written: %s", qPrintable(auditProblem));
        if (note)
            *note = QStringLiteral("还原记录没有写入操作日志：%1").arg(auditProblem);
    }
    return true;
}

} // namespace DatabaseBackup
