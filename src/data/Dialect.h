#pragma once

#include "DatabaseServer.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class ChangeSource;
class DatabaseServer;
class DbConnection;
struct DeskChange;
class QSqlDatabase;
class StatementCache;
struct StartupProblem;

// Everything that differs between database engines lives here, selected once (by the server the
// data module is created for); record classes write only the SQL that every supported engine
// shares, and nothing else asks which engine it runs on.
class Dialect {
public:
    enum class Access { ReadWrite, ReadOnly };

    virtual ~Dialect() = default;

    virtual DatabaseEngine engine() const = 0;
    // The Qt SQL driver of the engine ("QSQLITE", "QPSQL").
    virtual QString driverName() const = 0;
    // Driver options for a new connection. A read-only connection never changes the database,
    // not even its journal settings: it is how a database is looked at before the program
    // accepts it.
    virtual QString connectOptions(Access access) const = 0;

    // ---- The server: where databases are and how a connection reaches one (DatabaseServer's
    // operations; see there).
    virtual QString databaseLocation(const DatabaseServer &server, const QString &database) const = 0;
    virtual void configureConnection(QSqlDatabase &db, const DatabaseServer &server, const QString &location) const = 0;
    virtual bool serverUsable(const DatabaseServer &server, QString *why) const = 0;
    virtual bool databaseExists(const DatabaseServer &server, const QString &database) const = 0;
    virtual QString describeDatabase(const DatabaseServer &server, const QString &database) const = 0;
    // What is wrong with the server and the main database before anything is written there
    // (StartupCheck.h).
    virtual StartupProblem checkBeforeStart(const DatabaseServer &server) const = 0;
    virtual QString quickCheckFile(const DatabaseServer &server, const QString &database) const = 0;
    virtual QString buildingLocation(const DatabaseServer &server, const QString &database) const = 0;
    virtual bool prepareBuild(const DatabaseServer &server, const QString &database, QString *why) const = 0;
    virtual bool publishBuild(const DatabaseServer &server, const QString &database, QString *why) const = 0;
    virtual void discardBuild(const DatabaseServer &server, const QString &database) const = 0;

    // ---- The schema.
    // The table-creation script of the newest schema: statements separated by lines holding
    // only ";".
    virtual QString schemaScript() const = 0;
    // The oldest schema version a database of this engine can have (the program supported the
    // engine from that version on); older versions of it do not exist.
    virtual int firstSchemaVersion() const = 0;
    // The script that takes the schema from version - 1 to version (same separators); empty when
    // the engine has no such step. Every step after firstSchemaVersion() exists for every engine.
    virtual QString migrationScript(int version) const = 0;
    // A query of the names of the tables of the connected database, upper case, one per row in a
    // column TABLE_NAME (our own SCHEMA_VERSION included, the engine's own tables not).
    virtual QString tableListStatement() const = 0;
    // Statements that empty a table and restart its identity numbering.
    virtual QStringList emptyTableStatements(const QString &table) const = 0;

    // ---- Connections and units of work.
    // Settings and functions every new connection needs (pragmas, the pinyin order below).
    virtual bool prepareConnection(QSqlDatabase &db, Access access, QString *error) const = 0;
    // The statements that begin a unit of work holding the write lock from its start, so that a
    // check followed by a write that depends on it (the slot check before a booking, the next
    // customer number) cannot interleave with another desk doing the same.
    virtual QStringList beginWriteTransaction() const = 0;
    // Settings for a connection that loads much data in few transactions and may lose it in a
    // crash (the sample generator); failures of these are of no consequence.
    virtual QStringList bulkLoadStatements() const = 0;

    // ---- Several desks on one database (ChangeFeed.h).
    // Tells the other desks what the unit of work open on db changed; they learn it when (and
    // only if) it commits. False with *error when the engine refused.
    virtual bool announceChange(DbConnection &connection, const DeskChange &change, QString *error) const = 0;
    // How a connection learns of other desks' commits.
    virtual std::unique_ptr<ChangeSource> changeSource(DbConnection &connection) const = 0;

    // ---- Statements and their results.
    // The prepared statements of a connection just opened (StatementCache.h).
    virtual std::unique_ptr<StatementCache> createStatementCache(const QSqlDatabase &db) const = 0;
    // A statement of the record SQL as this engine runs it (the pinyin sort key below).
    virtual QString adaptStatement(const QString &sql) const { return sql; }
    // The name of a result column as the program knows it. Record SQL writes names in upper case
    // (or Chinese); an engine that folds unquoted names to lower case reports them back here as
    // written.
    virtual QString fieldName(const QString &reported) const { return reported; }

    // The pinyin order, which record SQL names the same way on every engine:
    //   "ORDER BY <column> COLLATE ZH" - the collation ZH: Chinese pinyin order (zh_CN), trailing
    //     blanks ignored, for the sorts users see;
    //   "ORDER BY ZHKEY(<column>)" - the function ZHKEY(column): a sort key whose plain byte order
    //     is the order of ZH (NULL for NULL), for results of tens of thousands of rows, where a
    //     key computed once per row beats the locale in every comparison. Its argument is a
    //     column (optionally qualified), nothing else: an engine without such a function sorts
    //     the column in ZH instead (adaptStatement).
    // Both are installed on each new connection by installZhOrder (SQLite), or with the schema.
    // Whole-database backup and restore by file. What a backup file holds is the engine's affair
    // (a database file, a dump); the program only names the file and judges what it holds.
    struct BackupContents {
        QStringList tables;          // the tables it holds
        bool hasSchemaVersion = false;
        int schemaVersion = 0;       // read when it carries exactly one version row
        // Read where the engine can look into the rows (not in a server's archive before it is
        // restored): each table's columns, and how many administrators could log in.
        bool columnsRead = false;
        QHash<QString, QStringList> columns; // upper case
        int usableAdministrators = -1;       // -1: not counted
    };
    // Writes a complete, consistent copy of the database open on db into file, which must not
    // exist yet or be empty (made private by the caller); other connections may go on working
    // meanwhile. Call it outside a transaction.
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

    // The dialect of the data module of this run (SQLite when there is none).
    static const Dialect &current();
    static const Dialect &of(DatabaseEngine engine);
};

class SqliteDialect final : public Dialect {
public:
    DatabaseEngine engine() const override { return DatabaseEngine::Sqlite; }
    QString driverName() const override;
    QString connectOptions(Access access) const override;

    QString databaseLocation(const DatabaseServer &server, const QString &database) const override;
    void configureConnection(QSqlDatabase &db, const DatabaseServer &server, const QString &location) const override;
    bool serverUsable(const DatabaseServer &server, QString *why) const override;
    bool databaseExists(const DatabaseServer &server, const QString &database) const override;
    QString describeDatabase(const DatabaseServer &server, const QString &database) const override;
    StartupProblem checkBeforeStart(const DatabaseServer &server) const override;
    QString quickCheckFile(const DatabaseServer &server, const QString &database) const override
    {
        return databaseLocation(server, database);
    }
    QString buildingLocation(const DatabaseServer &server, const QString &database) const override;
    bool prepareBuild(const DatabaseServer &server, const QString &database, QString *why) const override;
    bool publishBuild(const DatabaseServer &server, const QString &database, QString *why) const override;
    void discardBuild(const DatabaseServer &server, const QString &database) const override;

    QString schemaScript() const override;
    int firstSchemaVersion() const override { return 1; }
    QString migrationScript(int version) const override;
    QString tableListStatement() const override;
    QStringList emptyTableStatements(const QString &table) const override;
    bool prepareConnection(QSqlDatabase &db, Access access, QString *error) const override;
    QStringList beginWriteTransaction() const override { return {QStringLiteral("BEGIN IMMEDIATE")}; }
    QStringList bulkLoadStatements() const override;
    std::unique_ptr<StatementCache> createStatementCache(const QSqlDatabase &db) const override;
    bool installZhOrder(QSqlDatabase &db, QString *error) const override;
    // Every commit changes the file's data version, which the other connections watch: there is
    // nothing to send, and no keys travel.
    bool announceChange(DbConnection &, const DeskChange &, QString *) const override { return true; }
    std::unique_ptr<ChangeSource> changeSource(DbConnection &connection) const override;
    // Online backup API (through the driver's sqlite3 handle), integrity_check, file swap; in
    // SqliteBackup.cpp.
    bool backupToFile(const QSqlDatabase &db, const QString &file, QString *error) const override;
    bool inspectBackupFile(const QString &file, BackupContents *contents, QString *error) const override;
    bool restoreFromFile(const DatabaseServer &server, const QString &database, const QString &file,
                         QString *error) const override;
};

// PostgreSQL (PostgresDialect.cpp). Codes are bpchar in the "C" collation (binary, trailing
// blanks ignored), the case-insensitive columns citext (trimmed when written), dates text in
// "C"; ZH is an ICU collation, identities GENERATED BY DEFAULT AS IDENTITY, and the write lock
// a transaction-scoped advisory lock every writing unit of work takes first.
class PostgresDialect final : public Dialect {
public:
    // The one advisory lock key of the program's write transactions.
    static constexpr qint64 WriteLockKey = 0x54616c766f7269; // "Talvori"

    // The maintenance database every server has; databases are looked up, created and renamed
    // from there.
    static inline const QString MaintenanceDatabase = QStringLiteral("postgres");
    static QString quotedIdentifier(const QString &name);

    // A backup file is an archive of the server's pg_dump (custom format); restoring builds the
    // database anew beside the live one with pg_restore, checks it, then swaps the names. In
    // PostgresBackup.cpp.
    bool backupToFile(const QSqlDatabase &db, const QString &file, QString *error) const override;
    bool inspectBackupFile(const QString &file, BackupContents *contents, QString *error) const override;
    bool restoreFromFile(const DatabaseServer &server, const QString &database, const QString &file,
                         QString *error) const override;

    DatabaseEngine engine() const override { return DatabaseEngine::Postgres; }
    QString driverName() const override;
    QString connectOptions(Access access) const override;

    QString databaseLocation(const DatabaseServer &server, const QString &database) const override;
    void configureConnection(QSqlDatabase &db, const DatabaseServer &server, const QString &location) const override;
    bool serverUsable(const DatabaseServer &server, QString *why) const override;
    bool databaseExists(const DatabaseServer &server, const QString &database) const override;
    QString describeDatabase(const DatabaseServer &server, const QString &database) const override;
    StartupProblem checkBeforeStart(const DatabaseServer &server) const override;
    // The server checks its own files.
    QString quickCheckFile(const DatabaseServer &, const QString &) const override { return QString(); }
    QString buildingLocation(const DatabaseServer &server, const QString &database) const override;
    bool prepareBuild(const DatabaseServer &server, const QString &database, QString *why) const override;
    bool publishBuild(const DatabaseServer &, const QString &, QString *) const override { return true; }
    void discardBuild(const DatabaseServer &, const QString &) const override {}

    QString schemaScript() const override;
    int firstSchemaVersion() const override { return 4; }
    QString migrationScript(int version) const override;
    QString tableListStatement() const override;
    QStringList emptyTableStatements(const QString &table) const override;
    bool prepareConnection(QSqlDatabase &db, Access access, QString *error) const override;
    QStringList beginWriteTransaction() const override;
    QStringList bulkLoadStatements() const override;
    // Statements run through libpq on the driver's connection: a reused statement is prepared
    // on the server once, a statement planned per call goes as an unnamed one; either is one
    // round trip with its values bound (PostgresStatements.cpp).
    std::unique_ptr<StatementCache> createStatementCache(const QSqlDatabase &db) const override;
    QString adaptStatement(const QString &sql) const override;
    QString fieldName(const QString &reported) const override;
    bool installZhOrder(QSqlDatabase &db, QString *error) const override;
    // A notification on one channel, the change as its payload.
    bool announceChange(DbConnection &connection, const DeskChange &change, QString *error) const override;
    std::unique_ptr<ChangeSource> changeSource(DbConnection &connection) const override;

    // Asks the server's maintenance database whether the database exists; false with *why when
    // the server could not be asked.
    bool databaseOnServer(const DatabaseServer &server, const QString &name, bool *exists, QString *why) const;
    // Creates the database on the server (UTF-8, from template0); false with *why.
    bool createDatabase(const DatabaseServer &server, const QString &name, QString *why) const;
};

// Splits a batch into its statements at lines holding only ";".
QStringList splitBatch(const QString &batch);

// The resource text of a schema script (":/talvori/schema/<name>"); empty when there is none.
QString schemaResource(const QString &name);
