#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// PostgreSQL's own client programs (pg_dump, pg_restore), which write and read backups in the
// server's archive format. They run as child processes with an argument list, never through a
// shell; libpq finds the password itself (~/.pgpass or PGPASSWORD inherited from our
// environment), so it is never on a command line.
namespace PostgresTools {

// The server and database a program connects to; an empty value (a port of 0) is left to
// libpq's environment (PGHOST, PGPORT, PGUSER, PGDATABASE). All empty: the program only reads a
// file.
struct Target {
    QString host;
    int port = 0;
    QString user;
    QString database;
};

// The program's path: the newest /usr/lib/postgresql/<version>/bin/<name> (Debian keeps each
// installed version's tools there, and a newer pg_dump reads every older server), else <name>
// found on PATH; empty when neither has it.
QString locate(const QString &name);

// Runs the program named name with the target's connection options, then arguments, and waits
// for it. True when it ran and ended with 0, its standard output in *output (when given).
// Otherwise *error holds what it wrote to its standard error, or why it could not run.
bool run(const QString &name, const Target &target, const QStringList &arguments, QByteArray *output,
         QString *error);

} // namespace PostgresTools
