#pragma once

#include <QString>

class DatabaseServer;

// What is wrong with the data directory, or with the database file found in it, found before
// anything is written there. A database we cannot recognise is refused and left exactly as it
// is: the user may simply have pointed the program at the wrong folder.
struct StartupProblem {
    enum Kind {
        None,
        DirectoryUnusable, // not set, cannot be created, or cannot be written
        DatabaseEmpty,     // a file of 0 bytes
        DatabaseForeign,   // not an SQLite file, or one without our tables
        DatabaseTruncated, // shorter than its own header says
        DatabaseDamaged,   // SQLite cannot even read its table list
        DatabaseNoAccess,  // not a plain file, or not readable and writable by us
    };
    Kind kind = None;
    QString path;   // the directory or the database file concerned
    QString reason; // one Chinese sentence: why
    QString detail; // the system's or SQLite's own text, when there is one

    explicit operator bool() const { return kind != None; }
};

// The data directory exists (created when missing) and a file can be created in it.
StartupProblem checkDataDirectory(const QString &directory);
// A database file that is there must be a complete database of this program. A missing file is
// no problem: provisioning creates it. Nothing is written, not even beside the file.
StartupProblem checkDatabaseFile(const QString &path);

// The message box text for a problem: what, which file or folder, why, what to do.
QString startupProblemText(const StartupProblem &problem);

// Both checks on the server's data directory and main database; on a problem shows its box and
// returns false (the program must end).
bool CheckDataDirectoryAndDatabase(const DatabaseServer &server);
