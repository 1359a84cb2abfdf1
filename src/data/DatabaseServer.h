#pragma once

#include <QString>

class Dialect;

// The engines the program runs on: SQLite, embedded, one data directory per installation; or a
// PostgreSQL server that several front desks share.
enum class DatabaseEngine { Sqlite, Postgres };

// Where the databases live. For PostgreSQL an empty host, user or database name and a port of 0
// leave the value to libpq (PGHOST, PGPORT, PGUSER, PGDATABASE, then its built-in defaults); the
// password is never held here: libpq reads it from ~/.pgpass or PGPASSWORD.
struct ServerSettings {
    DatabaseEngine engine = DatabaseEngine::Sqlite;
    QString dataDirectory; // SQLite
    QString host;          // PostgreSQL: a host name, an address or a socket directory
    int port = 0;
    QString user;
    QString database;      // the program's database on the server (zorvadatabase when empty)
};

// The database named by one command-line argument of the programs beside talvori (benchmarks,
// test helpers): an SQLite data directory, or "postgresql:NAME" for the database NAME on the
// server libpq's environment names (PGHOST, PGPORT, PGUSER).
inline ServerSettings serverSettingsNamedBy(const QString &argument)
{
    ServerSettings settings;
    const QString prefix = QStringLiteral("postgresql:");
    if (argument.startsWith(prefix)) {
        settings.engine = DatabaseEngine::Postgres;
        settings.database = argument.mid(prefix.size());
    } else {
        settings.dataDirectory = argument;
    }
    return settings;
}

// The database server: for SQLite a data directory that holds one file per database, for
// PostgreSQL the server named by the settings. "master" is the server's own catalog, where
// databases are looked up and created.
class DatabaseServer {
public:
    static inline const QString MainDatabase = QStringLiteral("zorvadatabase");
    static inline const QString MasterCatalog = QStringLiteral("master");

    // An SQLite data directory.
    explicit DatabaseServer(QString dataDirectory = QString());
    explicit DatabaseServer(ServerSettings settings);

    const ServerSettings &settings() const { return config; }
    DatabaseEngine engine() const { return config.engine; }
    // The engine's dialect, which does the work of most operations below.
    const Dialect &dialect() const;

    QString dataDirectory() const { return config.dataDirectory; }
    void setDataDirectory(const QString &dataDirectory) { config.dataDirectory = dataDirectory; }

    // The server can be used: the data directory is set, exists (created when missing) and can
    // be written; the PostgreSQL server answers and lets us in.
    bool isUsable(QString *why = nullptr) const;

    // What a connection opens for the database: its file (SQLite), its name on the server
    // (PostgreSQL; MainDatabase stands for the configured name).
    QString databasePath(const QString &database) const;
    // The database is there to be opened: its file exists; on PostgreSQL, the database exists and
    // holds tables (an empty database is where provisioning builds).
    bool databaseExists(const QString &database) const;
    // The database in words for messages: the file, or the database on its server.
    QString describe(const QString &database) const;
    // The file SQLite's quick check reads after login; empty on a server, which keeps its own.
    QString fileToCheck(const QString &database) const;

    // Where a new database is built until it is complete: a side file beside the SQLite file,
    // moved into place when its tables and first rows are committed. PostgreSQL builds in the
    // database itself, in one transaction, so it has nothing to publish or discard; it creates
    // the database on the server first when it is missing.
    QString buildingPath(const QString &database) const;
    bool prepareBuild(const QString &database, QString *why = nullptr) const;
    bool publishBuiltDatabase(const QString &database, QString *why = nullptr) const;
    void discardBuiltDatabase(const QString &database) const;

private:
    ServerSettings config;
};
