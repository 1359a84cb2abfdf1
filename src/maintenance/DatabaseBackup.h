#pragma once

#include <QString>
#include <QStringList>

class DatabaseServer;
class DbConnection;

// Full backups of the database into a file and restores from one, with the checks that make a
// backup trustworthy. The engine's part (how pages are copied and checked) is the Dialect's.
namespace DatabaseBackup {

// True when file is the database of the server or one of the files the engine keeps beside it
// (its log, its journal), which must never be overwritten by a backup or read as one.
bool IsLiveDatabaseFile(const DatabaseServer &server, const QString &file);

enum class Outcome {
    Done,
    Failed,       // nothing written; *why says what went wrong
    NotReplaced,  // the backup was complete, but the existing file could not be replaced
};

// Backs the database on connection up into file: written to a side file beside it first, that
// copy checked (the engine's integrity check, every table of this system, the schema version of
// the database), and only then renamed over file. A failed backup therefore leaves an earlier
// one in file as it was. The live database's own files are refused.
Outcome BackupToFile(DbConnection &connection, const QString &file, QString *why);

// Checks that file is a complete backup of this system's database, made on the server's engine,
// that this program can use: readable and sound (the engine's integrity check), every table
// there (and on SQLite every column, and an administrator who can log in; a server's archive
// shows these only once it is restored), a schema version not newer than the program's.
bool VerifyBackupFile(const DatabaseServer &server, const QString &file, QString *why, int *schemaVersion = nullptr);

// Replaces the server's database by the backup in file, after VerifyBackupFile. The database is
// kept as it was until the restored copy has been checked the same way (every table and column,
// someone who can log in); the previous one stays beside it ("zorvadatabase.before-restore" on
// SQLite, "<name>_before_restore" on a PostgreSQL server). Then the restored database gets a
// row in its audit log: now, appState().UserId (who started the restore), the file.
// Nobody may have the database open (take the data-directory lock exclusively first; on a
// server, other desks' connections make the restore refuse). *note, when given, tells of a
// restore that worked but could not write its audit row.
bool RestoreFromFile(const DatabaseServer &server, const QString &file, QString *why, QString *note = nullptr);

} // namespace DatabaseBackup
