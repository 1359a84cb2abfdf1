/*
 * Works out which tables and columns a database of a given version must have, and judges backups
 * against that. The newest layout comes from running the SQLite schema script in memory, and older
 * layouts are that one minus the rows of AddedLater, so the script and the table must change
 * together. SqliteBackup.cpp fills a BackupContents, counting administrators with
 * IsUsableAdministrator, and hands it to JudgeBackup before a restored copy may replace the live
 * database.
 */
#include "SchemaCatalog.h"

#include "Migrations.h"
#include "StateCodes.h"

#include <sqlite3.h>

#include <QSet>

#include <mutex>

namespace SchemaCatalog {

namespace {

// What each version after the first added to the tables (indexes and triggers do not count):
// a table (no column) or a column. A migration that adds one adds its line here (the schema
// tests tell when one is missing).
struct Added {
    int version;
    const char *table;
    const char *column;
};
// Columns drops the rows with a version above the one asked for: Columns(5) loses SUSPENDED and
// NO_SHOW_TIME but keeps AUDIT_LOG and the month-day columns.
const Added AddedLater[] = {
    {3, "AUDIT_LOG", nullptr},
    {5, "SERVICE", "BIRTH_MONTH_DAY"},
    {5, "SERVICE", "PEC_ONE_MONTH_DAY"},
    {5, "SERVICE", "PEC_TWO_MONTH_DAY"},
    {5, "SERVICE", "PEC_THREE_MONTH_DAY"},
    {6, "VIP_MANAGER_TAB", "SUSPENDED"},
    {7, "DESTINE", "NO_SHOW_TIME"},
};

// The newest schema's tables and columns, read from the schema script run on a database in memory.
QHash<QString, QStringList> newestColumns()
{
    QHash<QString, QStringList> tables;
    sqlite3 *db = nullptr;
    // Failures here end the program, because without the layout no backup could be judged.
    if (sqlite3_open(":memory:", &db) != SQLITE_OK)
        qFatal("schema catalog: no database in memory");
    for (const QString &statement : splitBatch(SqliteDialect().schemaScript()))
        if (sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("schema catalog: the schema script fails: %s", sqlite3_errmsg(db));
    sqlite3_stmt *rows = nullptr;
    // Upper case lets names compare exactly with those read from a backup; the filter leaves out
    // SQLite's own tables such as sqlite_sequence.
    sqlite3_prepare_v2(db,
                       "SELECT upper(m.name), upper(p.name) FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                       "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%' ORDER BY m.name, p.cid",
                       -1, &rows, nullptr);
    while (sqlite3_step(rows) == SQLITE_ROW)
        tables[QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(rows, 0)))].append(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(rows, 1))));
    // Finalized first, since sqlite3_close refuses a connection that still has statements.
    sqlite3_finalize(rows);
    sqlite3_close(db);
    // Written by the provisioning, not by the script.
    tables.insert(QStringLiteral("SCHEMA_VERSION"), {QStringLiteral("VERSION")});
    return tables;
}

QString listed(const QStringList &names, int most)
{
    QString text = names.mid(0, most).join(QStringLiteral("、"));
    // The number is the total, not the rest: seven names with most = 5 give five names and then "等
    // 7 个".
    if (names.size() > most)
        text += QStringLiteral(" 等 %1 个").arg(names.size());
    return text;
}

} // namespace

QHash<QString, QStringList> Columns(int version)
{
    static std::once_flag once;
    static QHash<QString, QStringList> newest;
    // The script runs once per process, even when threads ask together; afterwards newest is only
    // read, and each caller changes its own copy.
    std::call_once(once, [] { newest = newestColumns(); });
    QHash<QString, QStringList> tables = newest;
    for (const Added &added : AddedLater) {
        if (added.version <= version)
            continue;
        const QString table = QString::fromLatin1(added.table);
        // A row without a column takes the whole table away. The contains check below keeps
        // operator[] from adding an empty entry for a table that is not there.
        if (!added.column)
            tables.remove(table);
        else if (tables.contains(table))
            tables[table].removeAll(QString::fromLatin1(added.column));
    }
    return tables;
}

bool IsUsableAdministrator(int version, const QString &type, const QString &passwordHash,
                           const QVariant &leaderMark, const QVariant &suspended)
{
    // Before version 6 the pause was stored in the leader mark, so a version 5 row is judged by
    // leaderMark and its suspended value is ignored. NULL reads as 0.
    const bool paused = version >= 6 ? suspended.toInt() == StateCode::Suspended
                                     : leaderMark.toInt() == StateCode::LevelLeader;
    return type.contains(StateCode::AdministratorType) && !passwordHash.trimmed().isEmpty() && !paused;
}

// Stops at the first kind of problem, so the order of the checks decides which reason the user
// sees. Unlike error pointers elsewhere, why must not be null.
bool JudgeBackup(const Dialect::BackupContents &contents, QString *why)
{
    QSet<QString> present;
    for (const QString &table : contents.tables)
        present.insert(table.toUpper());
    // Another program's database says so first: it lacks the tables of every version.
    if (!present.contains(QStringLiteral("SCHEMA_VERSION"))) {
        // SCHEMA_VERSION is itself in this list, so at least one name is always reported.
        QStringList missing = Columns(OldestVersion).keys();
        missing.removeIf([&](const QString &table) { return present.contains(table); });
        // Hash keys come in no fixed order; sorting keeps the message the same from run to run.
        missing.sort();
        *why = QStringLiteral("文件中缺少本系统的数据表：%1。").arg(listed(missing, 5));
        return false;
    }
    // The SQLite inspection sets this only when the table holds exactly one row.
    if (!contents.hasSchemaVersion) {
        *why = QStringLiteral("文件中没有可读的数据库版本号。");
        return false;
    }
    const int version = contents.schemaVersion;
    if (version > CurrentSchemaVersion) {
        *why = QStringLiteral("备份的数据库版本是 %1，比本程序能使用的版本 %2 新。").arg(version).arg(CurrentSchemaVersion);
        return false;
    }
    if (version < OldestVersion) {
        *why = QStringLiteral("备份的数据库版本 %1 不是本程序能读的版本。").arg(version);
        return false;
    }
    // Judged by the backup's own version: one of version 6 may lack DESTINE.NO_SHOW_TIME, one of
    // version 7 may not.
    const QHash<QString, QStringList> expected = Columns(version);
    QStringList tableNames = expected.keys();
    tableNames.sort();
    QStringList missingTables;
    QStringList tablesMissingColumns;
    for (const QString &table : std::as_const(tableNames)) {
        if (!present.contains(table)) {
            missingTables.append(table);
            continue;
        }
        // Without this, a backup whose columns were not read would seem to lack every one of them.
        if (!contents.columnsRead)
            continue;
        QStringList missing;
        const QStringList columns = contents.columns.value(table);
        for (const QString &column : expected.value(table))
            if (!columns.contains(column))
                missing.append(column);
        if (!missing.isEmpty())
            tablesMissingColumns.append(QStringLiteral("%1（缺少 %2）").arg(table, listed(missing, 3)));
    }
    if (!missingTables.isEmpty()) {
        *why = QStringLiteral("文件中缺少本系统的数据表：%1。").arg(listed(missingTables, 5));
        return false;
    }
    if (!tablesMissingColumns.isEmpty()) {
        *why = QStringLiteral("文件中的数据表缺少本系统的列：%1。").arg(listed(tablesMissingColumns, 3));
        return false;
    }
    if (contents.usableAdministrators == 0) {
        *why = QStringLiteral("文件中没有能登录的系统管理员（类型含 A、设有密码、未暂停使用），还原后谁也不能登录。");
        return false;
    }
    return true;
}

} // namespace SchemaCatalog
