#include "DatabaseServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

void removeDatabaseFiles(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

DatabaseServer::DatabaseServer(QString dataDirectory)
    : directory(std::move(dataDirectory))
{
}

bool DatabaseServer::isUsable(QString *why) const
{
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (directory.trimmed().isEmpty())
        return fail(QStringLiteral("no data directory is set"));
    if (!QDir().mkpath(directory))
        return fail(QStringLiteral("cannot create %1").arg(directory));
    QTemporaryFile probe(QDir(directory).filePath(QStringLiteral(".write-test-XXXXXX")));
    if (!probe.open())
        return fail(QStringLiteral("cannot write in %1").arg(directory));
    return true;
}

QString DatabaseServer::databasePath(const QString &database) const
{
    return QDir(directory).filePath(database);
}

bool DatabaseServer::databaseExists(const QString &database) const
{
    return QFileInfo(databasePath(database)).isFile();
}

QString DatabaseServer::buildingPath(const QString &database) const
{
    return databasePath(database) + QStringLiteral(".building");
}

bool DatabaseServer::publishBuiltDatabase(const QString &database, QString *why) const
{
    const QString from = buildingPath(database);
    // The builder's connection must be closed, which checkpoints its WAL into the file; a WAL
    // still lying beside it would be lost by the move.
    if (QFileInfo::exists(from + QStringLiteral("-wal"))) {
        if (why)
            *why = QStringLiteral("%1 is still open").arg(from);
        return false;
    }
    if (!QFile::rename(from, databasePath(database))) {
        if (why)
            *why = QStringLiteral("cannot move %1 into place").arg(from);
        return false;
    }
    return true;
}

void DatabaseServer::discardBuiltDatabase(const QString &database) const
{
    removeDatabaseFiles(buildingPath(database));
}
