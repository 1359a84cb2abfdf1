#pragma once

#include "Migrations.h"
#include "f_Public.h"

#include <QString>
#include <QStringList>

#include <optional>

class DbConnection;
class TDataConnPool;

// The first-start operations: look for the database, create it, its tables and its first rows.
class TDataBaseObj {
public:
    // A new database is created at the newest schema version.
    static constexpr int SchemaVersion = CurrentSchemaVersion;

    explicit TDataBaseObj(DbConnection &connection);

    // The database server is there: its data directory is set, exists and can be written; the
    // PostgreSQL server answers.
    bool GetSQLServerDrive(QString *dataDirectory = nullptr);
    bool DatabaseExists();
    // Prepares the empty database the build goes into: a file beside the final one (SQLite), the
    // database itself, created on the server when missing (PostgreSQL); see ProvisionDatabase.
    bool CreateDatabase();
    // The tables of the database the connection is on (upper case); nullopt when they cannot be
    // read (the box has been shown).
    std::optional<QStringList> TableNames();
    bool CreateTables();
    bool AddAdministrator(const QString &initialPassword);
    int GetFirstManagerId();
    bool GrantAllFunctions(int managerId);
    bool AddRootDepartment();
    bool WriteSchemaVersion();

private:
    DbConnection &conn;
    TPublic sql;
};

// Checks for the database and builds it when it is missing; an existing one is checked for its
// schema version and upgraded when it is older (CheckSchema). Returns false when the program
// must end; the reason has then been shown. The tables and first rows are made in one
// transaction, in a side file moved into place after the commit (SQLite) or in the empty
// database itself (PostgreSQL), so a failed start never leaves a database that looks complete;
// of two desks starting on one empty server database, one builds and the other finds it built.
bool ProvisionDatabase(TDataConnPool &dataModule, const QString &initialAdminPassword);

// The tables and first rows of a new database, inside the caller's transaction on connection,
// which must be on an empty database (the sample generator builds this way on PostgreSQL, so
// that its whole run is one unit). False after the statement's box.
bool BuildNewDatabase(DbConnection &connection, const QString &initialAdminPassword);
