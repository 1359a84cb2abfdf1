#pragma once

#include <QString>

class DatabaseServer;

// What is wrong with the data directory or the database server, or with the database found
// there, found before anything is written. A database we cannot recognise is refused and left
// exactly as it is: the user may simply have pointed the program at the wrong folder or database.
struct StartupProblem {
    enum Kind {
        None,
        DirectoryUnusable, // not set, cannot be created, or cannot be written
        ServerUnreachable, // the PostgreSQL server does not answer or does not let us in
        DatabaseEmpty,     // a file of 0 bytes
        DatabaseForeign,   // not an SQLite file, or a database without our tables
        DatabaseTruncated, // shorter than its own header says
        DatabaseDamaged,   // SQLite cannot even read its table list
        DatabaseNoAccess,  // not a plain file, or not readable and writable by us; a server
                           // database we may not open
    };
    Kind kind = None;
    QString path;   // the directory, the database file or the server database concerned
    QString reason; // one Chinese sentence: why
    QString detail; // the system's, SQLite's or the server's own text, when there is one
    bool onServer = false; // path names a database on a server, not a file

    explicit operator bool() const { return kind != None; }
};

// The data directory exists (created when missing) and a file can be created in it.
StartupProblem checkDataDirectory(const QString &directory);
// A database file that is there must be a complete database of this program. A missing file is
// no problem: provisioning creates it. Nothing is written, not even beside the file.
StartupProblem checkDatabaseFile(const QString &path);

// The same for a PostgreSQL server: it answers and lets us in, and the program's database there
// is missing (provisioning creates it), empty (provisioning builds in it) or holds our tables,
// in UTF-8. Nothing is written.
StartupProblem checkServerDatabase(const DatabaseServer &server);

// The message box text for a problem: what, which file, folder or database, why, what to do.
QString startupProblemText(const StartupProblem &problem);

// The checks of the server's engine on its data directory or server and the main database; on a
// problem shows its box and returns false (the program must end).
bool CheckDataDirectoryAndDatabase(const DatabaseServer &server);
// The same, except that a server that does not answer is handed back in *unreachable instead of
// shown: the login window tells it and tries again.
bool CheckDataDirectoryAndDatabase(const DatabaseServer &server, StartupProblem *unreachable);
