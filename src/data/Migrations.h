#pragma once

#include <QString>

class DbConnection;

// The database carries its schema version in SCHEMA_VERSION (one row). A new database is created
// at the newest version; an older one is brought there by numbered steps: step N is the dialect's
// migration script N, run in one transaction together with the move of the version to N.
constexpr int CurrentSchemaVersion = 9;

// The version of the database on connection (opened when closed). When it has none (no
// SCHEMA_VERSION table, no row or more than one, a failed read) *ok is false and 0 returned.
int ReadSchemaVersion(DbConnection &connection, bool *ok);

// Brings the database up to the newest version (or to targetVersion, which tests use to build a
// database of an older version), one step per transaction. True when it is there, also when it
// already was. False with a message for the user in *error when its version cannot be read, when
// it is newer than this program (nothing is changed then), or when a step failed (that step is
// rolled back; the steps before it stay, each complete).
bool UpgradeSchema(DbConnection &connection, QString *error);
bool UpgradeSchema(DbConnection &connection, int targetVersion, QString *error);

// The check when the program connects to its database at start: the version is read first through
// a read-only connection of its own, so a database that must be refused stays exactly as it was
// (file and journal mode); an older one is then upgraded on connection. False with a message for
// the user in *error when the program must not work on the database.
bool CheckSchema(DbConnection &connection, QString *error);
