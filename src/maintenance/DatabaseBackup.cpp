/*
 * Makes, checks and restores whole-database backups, leaving the engine's share of the work to the
 * Dialect. A backup goes to a side file, is inspected there and judged against the expected tables
 * and schema version, and is then renamed over the target. A restore puts the chosen file through
 * the same inspection and judgement before the Dialect replaces the database. Both directions
 * first compare the path with the live database's files. Functions report through a result and a
 * text in *why, which must not be null.
 */
#include "DatabaseBackup.h"

#include "DatabaseServer.h"
#include "Dialect.h"
#include "Migrations.h"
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
    // Only the folder is canonicalised, because canonicalFilePath returns an empty text for a path
    // that does not exist, as a new backup file does not. If the folder is missing too, the plain
    // absolute path is used.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir(folder.isEmpty() ? info.absolutePath() : folder).filePath(info.fileName());
}

// Whether the contents are a database of this system at a version this program can use.
bool judge(const Dialect::BackupContents &contents, QString *why)
{
    QStringList missing;
    // Goes through the whole list before refusing, so the message names every missing table at
    // once.
    for (const QString &table : SystemTables())
        if (!contents.tables.contains(table))
            missing.append(table);
    if (!missing.isEmpty()) {
        *why = QStringLiteral("文件中缺少本系统的数据表：%1。").arg(missing.join(QStringLiteral("、")));
        return false;
    }
    if (!contents.hasSchemaVersion) {
        *why = QStringLiteral("文件中没有可读的数据库版本号。");
        return false;
    }
    // An older version passes: with a current version of 7, a backup at 6 or 7 is accepted and one
    // at 8 refused.
    if (contents.schemaVersion > CurrentSchemaVersion) {
        *why = QStringLiteral("备份的数据库版本是 %1，比本程序能使用的版本 %2 新。")
                   .arg(contents.schemaVersion)
                   .arg(CurrentSchemaVersion);
        return false;
    }
    return true;
}

// A name for the side file beside target that nothing uses yet.
QString sideFileFor(const QString &target)
{
    // The probe shows that the folder can be written to and yields an unused name. It is removed
    // again, so the engine starts with no file under that name; an empty result means that no file
    // could be created.
    QTemporaryFile probe(target + QStringLiteral(".XXXXXX.part"));
    if (!probe.open())
        return QString();
    const QString name = probe.fileName();
    probe.close();
    probe.remove();
    return name;
}

} // namespace

QStringList SystemTables()
{
    return {QStringLiteral("ACCREDIT"), QStringLiteral("BILL"), QStringLiteral("BILL_ACCOUNT"),
            QStringLiteral("CARD"), QStringLiteral("CONSUME"), QStringLiteral("DEPARTMENT"),
            QStringLiteral("DESTINE"), QStringLiteral("DO_METHOD"), QStringLiteral("NOT_RECEIVE"),
            QStringLiteral("PAY_BILL"), QStringLiteral("PAY_METHOD"), QStringLiteral("RESOUCE_GROUP_NEXT"),
            QStringLiteral("RESOURCE"), QStringLiteral("RESOURCE_GROUP"), QStringLiteral("RESOURCE_INPUT"),
            QStringLiteral("RESOURCE_OUTPUT"), QStringLiteral("RESOURCE_REPORT"), QStringLiteral("ROOM"),
            QStringLiteral("ROOM_TYPE"), QStringLiteral("SERVICE"), QStringLiteral("SERV_COMMENT"),
            QStringLiteral("SERV_PHOTO"), QStringLiteral("SERV_RECOMMEND"), QStringLiteral("STATUS"),
            QStringLiteral("VIP_DEPARTMENT"), QStringLiteral("VIP_MANAGER_ACCREDIT"),
            QStringLiteral("VIP_MANAGER_FUNCTION"), QStringLiteral("VIP_MANAGER_LEVE"),
            QStringLiteral("VIP_MANAGER_TAB"), QStringLiteral("SCHEMA_VERSION")};
}

bool IsLiveDatabaseFile(const DatabaseServer &server, const QString &file)
{
    // A server keeps its databases to itself; no file the user names is one of them.
    if (server.engine() != DatabaseEngine::Sqlite)
        return false;
    const QString live = resolvedPath(server.databasePath(DatabaseServer::MainDatabase));
    const QString target = resolvedPath(file);
    // The empty suffix stands for the database itself; the others are the files SQLite keeps
    // beside it. For a database "data.db", "data.db-wal" is matched too.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        if (target == live + QLatin1String(suffix))
            return true;
    return false;
}

// The cheap refusals come first, before anything is copied. From then on the target is touched by
// the rename alone, so any earlier return leaves an existing backup as it was.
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
    // Built from the absolute path so that the side file lies in the target's own folder, where a
    // rename can swap it in without copying.
    const QString side = sideFileFor(target.absoluteFilePath());
    if (side.isEmpty()) {
        *why = QStringLiteral("无法在 %1 中写入文件。").arg(target.absolutePath());
        return Outcome::Failed;
    }

    const Dialect &dialect = connection.dialect();
    QString detail;
    Dialect::BackupContents contents;
    if (!dialect.backupToFile(connection.database(), side, &detail)) {
        *why = QStringLiteral("备份写入失败：%1").arg(detail);
        return Outcome::Failed;
    }
    bool versionRead = false;
    // The live version is read from the same connection and must equal the one found in the copy.
    // If it cannot be read, versionRead stays false and the backup is refused.
    const int liveVersion = ReadSchemaVersion(connection, &versionRead);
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
    // Reached by the three failed checks, each of which has set *why; the rejected copy is
    // deleted.
    QFile::remove(side);
    return Outcome::Failed;
}

// Inspection comes before judgement because it fills contents, which judge reads. *schemaVersion
// is set on success only and may be left out.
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
    if (schemaVersion)
        *schemaVersion = contents.schemaVersion;
    return true;
}

// The live file is refused first, since it would pass the verification as a sound database of this
// system. Verification then precedes the engine's restore, so an unsuitable file is turned away
// before that begins.
bool RestoreFromFile(const DatabaseServer &server, const QString &file, QString *why)
{
    if (IsLiveDatabaseFile(server, file)) {
        *why = QStringLiteral("%1 是正在使用的数据库文件本身，不是备份。").arg(file);
        return false;
    }
    if (!VerifyBackupFile(server, file, why))
        return false;
    QString detail;
    if (!server.dialect().restoreFromFile(server, DatabaseServer::MainDatabase, file, &detail)) {
        *why = QStringLiteral("还原时出错，数据库没有改动：%1").arg(detail);
        return false;
    }
    return true;
}

} // namespace DatabaseBackup
