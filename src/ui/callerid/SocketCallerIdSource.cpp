#include "SocketCallerIdSource.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

SocketCallerIdSource::SocketCallerIdSource(const QString &name, QObject *parent)
    : CallerIdQueue(parent)
    , path(pathForName(name))
{
    // Caller numbers are personal data: nobody but this user may write or read the socket.
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server, &QLocalServer::newConnection, this, &SocketCallerIdSource::acceptConnections);
}

SocketCallerIdSource::~SocketCallerIdSource()
{
    server.close(); // removes the socket file
}

QString SocketCallerIdSource::pathForName(const QString &name)
{
    if (name.contains(QLatin1Char('/')))
        return QDir::cleanPath(name);
    QString directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (directory.isEmpty())
        directory = QDir::tempPath();
    return directory + QLatin1Char('/') + name;
}

void SocketCallerIdSource::start()
{
    // The socket's path is for whoever connects the line box; the desk only needs the state.
    if (listen()) {
        qInfo("caller ID: listening on %s", qPrintable(path));
        emit statusChanged(QStringLiteral("来电显示：等待来电"));
    }
}

bool SocketCallerIdSource::listen()
{
    // Another running program answering on the socket keeps it: listening would put a new
    // socket file in its place. A file nobody answers on is left from a program that ended
    // without closing it, and is replaced.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(300)) {
        probe.disconnectFromServer();
        emit statusChanged(QStringLiteral("来电显示：来电接口已被另一个程序使用，收不到来电号码，请与管理员联系"));
        qWarning("caller ID: %s is in use by another program", qPrintable(path));
        return false;
    }
    if (server.listen(path))
        return true;
    if (server.serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(path);
        if (server.listen(path))
            return true;
    }
    emit statusChanged(QStringLiteral("来电显示：无法建立来电接口，收不到来电号码，请与管理员联系"));
    qWarning("caller ID: cannot listen on %s: %s", qPrintable(path), qPrintable(server.errorString()));
    return false;
}

void SocketCallerIdSource::acceptConnections()
{
    while (QLocalSocket *socket = server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readLines(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            readRest(socket);
            socket->deleteLater();
        });
        // Data may have come with the connection itself.
        readLines(socket);
    }
}

void SocketCallerIdSource::readLines(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(MaxLineBytes + 1);
        if (!line.endsWith('\n') && line.size() >= MaxLineBytes) {
            qWarning("caller ID from %s ignored: a line longer than %d bytes; writer disconnected",
                     qPrintable(path), MaxLineBytes);
            socket->abort();
            return;
        }
        offer(QString::fromUtf8(line), path);
    }
    if (socket->bytesAvailable() > MaxLineBytes) {
        qWarning("caller ID from %s ignored: a line longer than %d bytes; writer disconnected", qPrintable(path),
                 MaxLineBytes);
        socket->abort();
    }
}

void SocketCallerIdSource::readRest(QLocalSocket *socket)
{
    readLines(socket);
    // The last line of a writer that closes without a line end still counts.
    if (socket->bytesAvailable() > 0 && socket->bytesAvailable() <= MaxLineBytes)
        offer(QString::fromUtf8(socket->readAll()), path);
}
