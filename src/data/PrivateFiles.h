#pragma once

#include <QString>

class DatabaseServer;

// The restaurant's files are its own: customers, phones, bills and password hashes. What the
// program creates is readable by the user who runs it only, and the side files of a backup,
// restore or export a killed program left behind do not stay.
namespace PrivateFiles {

// A new, empty file only the user may read and write (0600); false when it exists already or
// cannot be made.
bool CreateFile(const QString &path, QString *why = nullptr);
// The folder, made for the user only (0700) when it does not exist yet; a folder that exists
// keeps its mode. False when there is none and it cannot be made.
bool MakeDirectory(const QString &path);

// While it lives, a side file being written beside its target (a backup, a workbook) is noted
// in the data directory, so that another program can tell whether its writer is still at work.
class SideFileNote {
public:
    SideFileNote(const QString &dataDirectory, const QString &sideFile);
    ~SideFileNote();
    SideFileNote(const SideFileNote &) = delete;
    SideFileNote &operator=(const SideFileNote &) = delete;

private:
    QString note;
    int fd = -1;
};

// Removes what a killed backup, export or restore left: noted side files whose writer has
// gone, with their journals, and on SQLite the restore's copy beside the database. Call it
// where no restore can be running (the data directory locked).
void RemoveLeftovers(const DatabaseServer &server);

// A sentence for the user when the database file can be read by every account of the PC;
// empty otherwise.
QString ExposedDatabase(const DatabaseServer &server);

} // namespace PrivateFiles
