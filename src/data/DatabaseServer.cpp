/*
 * Forwards the database operations to the dialect that config.engine selects at the time of the
 * call, passing this server along so the dialect can read its settings. A new database goes
 * through prepareBuild, is filled at buildingPath, and then is either published or discarded.
 */
#include "DatabaseServer.h"

#include "Dialect.h"

DatabaseServer::DatabaseServer(QString dataDirectory)
{
    // The engine keeps its default, Sqlite.
    config.dataDirectory = std::move(dataDirectory);
}

DatabaseServer::DatabaseServer(ServerSettings settings)
    : config(std::move(settings))
{
}

const Dialect &DatabaseServer::dialect() const
{
    return Dialect::of(config.engine);
}

bool DatabaseServer::isUsable(QString *why) const
{
    return dialect().serverUsable(*this, why);
}

QString DatabaseServer::databasePath(const QString &database) const
{
    return dialect().databaseLocation(*this, database);
}

bool DatabaseServer::databaseExists(const QString &database) const
{
    return dialect().databaseExists(*this, database);
}

QString DatabaseServer::describe(const QString &database) const
{
    return dialect().describeDatabase(*this, database);
}

QString DatabaseServer::fileToCheck(const QString &database) const
{
    return dialect().quickCheckFile(*this, database);
}

QString DatabaseServer::buildingPath(const QString &database) const
{
    return dialect().buildingLocation(*this, database);
}

bool DatabaseServer::prepareBuild(const QString &database, QString *why) const
{
    return dialect().prepareBuild(*this, database, why);
}

bool DatabaseServer::publishBuiltDatabase(const QString &database, QString *why) const
{
    // For SQLite this fails while a -wal file lies beside the build, or when the target file
    // already exists, since QFile::rename does not overwrite.
    return dialect().publishBuild(*this, database, why);
}

void DatabaseServer::discardBuiltDatabase(const QString &database) const
{
    dialect().discardBuild(*this, database);
}
