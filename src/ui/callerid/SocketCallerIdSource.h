#pragma once

#include "CallerIdSource.h"

#include <QLocalServer>

class QLocalSocket;

// Caller numbers written into a local socket, one line each ("1<number>" or "2<number>"): what a
// PBX hook or a line box's driver writes, e.g.
//   echo 113800138000 | socat - UNIX-CONNECT:$XDG_RUNTIME_DIR/talvori-callerid
// Only the user running the program may connect.
class SocketCallerIdSource final : public CallerIdQueue {
    Q_OBJECT

public:
    // A line longer than this is not caller text; it is dropped and the writer disconnected.
    static constexpr int MaxLineBytes = 256;

    // name: a plain name is placed in the user's runtime directory; a path is used as it is.
    explicit SocketCallerIdSource(const QString &name, QObject *parent = nullptr);
    ~SocketCallerIdSource() override;

    // Starts listening; a socket that cannot be made is told through statusChanged.
    void start() override;
    bool listening() const { return server.isListening(); }
    // The socket file writers connect to.
    QString socketPath() const { return path; }

    static QString pathForName(const QString &name);

private:
    bool listen();
    void acceptConnections();
    void readLines(QLocalSocket *socket);
    void readRest(QLocalSocket *socket);

    QLocalServer server;
    QString path;
};
