#pragma once

#include <QSqlDatabase>
#include <QString>

class DatabaseServer;

// A short-lived connection of its own to one database of a server, beside the program's
// connection: for looking a database up, creating one, or reading its state before the program
// accepts it. Closed and removed when it goes.
class ScratchConnection {
public:
    ScratchConnection(const DatabaseServer &server, const QString &location);
    ~ScratchConnection();
    ScratchConnection(const ScratchConnection &) = delete;
    ScratchConnection &operator=(const ScratchConnection &) = delete;

    // Opens it without the program's per-connection settings; false with the driver's text in
    // *why when the server or the database cannot be reached.
    bool open(QString *why);
    QSqlDatabase database() const;

private:
    QString name;
};
