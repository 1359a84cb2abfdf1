#pragma once

#include "Migrations.h"
#include "f_Public.h"

#include <QString>

class DbConnection;
class TDataConnPool;

// The first-start operations: look for the database, create it, its tables and its first rows.
class TDataBaseObj {
public:
    // A new database is created at the newest schema version.
    static constexpr int SchemaVersion = CurrentSchemaVersion;

    explicit TDataBaseObj(DbConnection &connection);

    // The database server is there: its data directory is set, exists and can be written.
    bool GetSQLServerDrive(QString *dataDirectory = nullptr);
    bool DatabaseExists();
    // Prepares an empty database file beside the final one; see ProvisionDatabase.
    bool CreateDatabase();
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
// must end; the reason has then been shown. The new database is built in a side file and moved
// into place only when its tables and first rows are committed, so a failed start never leaves
// a database that looks complete.
bool ProvisionDatabase(TDataConnPool &dataModule, const QString &initialAdminPassword);
