#pragma once

#include "DatabaseServer.h"

#include <QString>

// The database a benchmark runs on, from its first argument: an SQLite data directory, or
// "postgresql:NAME" for the database NAME on the server libpq's environment names (PGHOST,
// PGPORT, PGUSER).
inline ServerSettings benchServerSettings(const QString &argument)
{
    ServerSettings settings;
    const QString prefix = QStringLiteral("postgresql:");
    if (argument.startsWith(prefix)) {
        settings.engine = DatabaseEngine::Postgres;
        settings.database = argument.mid(prefix.size());
    } else {
        settings.dataDirectory = argument;
    }
    return settings;
}
