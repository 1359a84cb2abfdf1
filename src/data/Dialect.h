#pragma once

#include <QString>
#include <QStringList>

class DatabaseServer;
class QSqlDatabase;

// Everything that differs between database engines lives here, selected once; record classes
// write only the SQL that every supported engine shares.
class Dialect {
public:
    enum class Access { ReadWrite, ReadOnly };

    virtual ~Dialect() = default;

    // The Qt SQL driver of the engine ("QSQLITE").
    virtual QString driverName() const = 0;
    // Driver options for a new connection. A read-only connection never changes the database,
    // not even its journal settings: it is how a file is looked at before the program accepts it.
    virtual QString connectOptions(Access access) const = 0;

    // The table-creation script of the newest schema: statements separated by lines holding
    // only ";".
    virtual QString schemaScript() const = 0;
    // The script that takes the schema from version - 1 to version (same separators); empty when
    // the engine has no such step.
    virtual QString migrationScript(int version) const = 0;
    // Statements that empty a table and restart its identity numbering.
    virtual QStringList emptyTableStatements(const QString &table) const = 0;
    // Settings and functions every new connection needs (pragmas, the pinyin order below).
    virtual bool prepareConnection(QSqlDatabase &db, Access access, QString *error) const = 0;
    // The statement that begins a unit of work holding the write lock from its start, so that a
    // check followed by a write that depends on it (the slot check before a booking, the next
    // customer number) cannot interleave with another desk doing the same.
    virtual QString beginWriteTransaction() const = 0;

    // The pinyin order, which record SQL names the same way on every engine:
    //   "ORDER BY <column> COLLATE ZH" - the collation ZH: Chinese pinyin order (zh_CN), trailing
    //     blanks ignored, for the sorts users see;
    //   "ORDER BY ZHKEY(<column>)" - the function ZHKEY(text): a sort key whose plain byte order
    //     is the order of ZH (NULL for NULL), for results of tens of thousands of rows, where a
    //     key computed once per row beats the locale in every comparison.
    // Both are installed on each new connection by installZhOrder.
    // Whole-database backup and restore by file. What a backup file holds is the engine's affair
    // (a database file, a dump); the program only names the file and judges what it holds.
    struct BackupContents {
        QStringList tables;          // the tables it holds
        bool hasSchemaVersion = false;
        int schemaVersion = 0;       // read when it carries exactly one version row
    };
    // Writes a complete, consistent copy of the database open on db into file, which must not
    // exist yet; other connections may go on working meanwhile. Call it outside a transaction.
    virtual bool backupToFile(const QSqlDatabase &db, const QString &file, QString *error) const = 0;
    // Looks into a backup file without changing it or leaving anything beside it: runs the
    // engine's own check of the whole file and reads its tables and schema version. False (with
    // *error) when the file cannot be read as a backup or the check finds damage.
    virtual bool inspectBackupFile(const QString &file, BackupContents *contents, QString *error) const = 0;
    // Replaces the server's database with the contents of a backup file. The database stays as it
    // was until the restored copy is complete and has passed the engine's check; nobody may have
    // it open meanwhile (the data-directory lock keeps the program out).
    virtual bool restoreFromFile(const DatabaseServer &server, const QString &database, const QString &file,
                                 QString *error) const = 0;

    static inline const QString ZhCollation = QStringLiteral("ZH");
    static inline const QString ZhSortKey = QStringLiteral("ZHKEY");
    virtual bool installZhOrder(QSqlDatabase &db, QString *error) const = 0;

    static const Dialect &current();
};

class SqliteDialect final : public Dialect {
public:
    QString driverName() const override;
    QString connectOptions(Access access) const override;
    QString schemaScript() const override;
    QString migrationScript(int version) const override;
    QStringList emptyTableStatements(const QString &table) const override;
    bool prepareConnection(QSqlDatabase &db, Access access, QString *error) const override;
    QString beginWriteTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    bool installZhOrder(QSqlDatabase &db, QString *error) const override;
    // Online backup API (through the driver's sqlite3 handle), integrity_check, file swap; in
    // SqliteBackup.cpp.
    bool backupToFile(const QSqlDatabase &db, const QString &file, QString *error) const override;
    bool inspectBackupFile(const QString &file, BackupContents *contents, QString *error) const override;
    bool restoreFromFile(const DatabaseServer &server, const QString &database, const QString &file,
                         QString *error) const override;
};

// Splits a batch into its statements at lines holding only ";".
QStringList splitBatch(const QString &batch);
