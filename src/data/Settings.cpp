/*
 * Turns the per-user INI file into typed values, with a fallback for what is absent. Each call
 * opens the settings anew, so the only state kept here is the data directory override, which
 * dataDirectory and serverSettings consult; it has to be set before either is called. Nothing is
 * written back to the file.
 */
#include "Settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Returns a reference so that the setter and the readers share one string. No lock guards it, so
// set it before other threads read it.
QString &dataDirectoryOverride()
{
    static QString directory;
    return directory;
}

QSettings openSettings()
{
    // QSettings cannot be copied; returning the temporary directly builds it in the caller's
    // place.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Talvori"),
                     QStringLiteral("Talvori"));
}

} // namespace

QString TalvoriSettings::filePath()
{
    return openSettings().fileName();
}

QString TalvoriSettings::defaultDataDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Talvori");
}

QString TalvoriSettings::dataDirectory()
{
    // The override wins over the file for this process only; an empty one counts as none.
    if (!dataDirectoryOverride().isEmpty())
        return dataDirectoryOverride();
    return openSettings().value(QStringLiteral("database/dataDirectory"), defaultDataDirectory()).toString();
}

void TalvoriSettings::overrideDataDirectory(const QString &directory)
{
    dataDirectoryOverride() = directory;
}

// Case and outer spaces do not matter, and an empty name means SQLite. For an unknown name *engine
// stays as it was, so serverSettings keeps the default of ServerSettings.
bool TalvoriSettings::parseEngine(const QString &name, DatabaseEngine *engine)
{
    const QString key = name.trimmed().toLower();
    if (key.isEmpty() || key == QLatin1String("sqlite"))
        *engine = DatabaseEngine::Sqlite;
    else if (key == QLatin1String("postgresql") || key == QLatin1String("postgres"))
        *engine = DatabaseEngine::Postgres;
    else
        return false;
    return true;
}

ServerSettings TalvoriSettings::serverSettings(QString *error)
{
    const QSettings settings = openSettings();
    ServerSettings server;
    const QString engine = settings.value(QStringLiteral("database/engine")).toString();
    // parseEngine stands first in the condition because it must run even when the caller passes no
    // error pointer.
    if (!parseEngine(engine, &server.engine) && error)
        *error = QStringLiteral("Talvori.ini: [database] engine=%1 is neither sqlite nor postgresql").arg(engine);
    server.dataDirectory = dataDirectory();
    // libpq reads PGHOST, PGPORT and PGUSER itself when these are not set.
    server.host = settings.value(QStringLiteral("database/host")).toString().trimmed();
    // A missing or non-numeric port becomes 0, which stands for not set.
    server.port = settings.value(QStringLiteral("database/port")).toInt();
    server.user = settings.value(QStringLiteral("database/user")).toString().trimmed();
    // The database name is ours to default: PGDATABASE, else the program's own name (libpq
    // would take the user's name).
    server.database = settings.value(QStringLiteral("database/name")).toString().trimmed();
    // Each step runs only if the one before left the name empty: a blank name= with
    // PGDATABASE=front gives "front".
    if (server.database.isEmpty())
        server.database = qEnvironmentVariable("PGDATABASE").trimmed();
    if (server.database.isEmpty())
        server.database = DatabaseServer::MainDatabase;
    // Only the key's presence is checked; the value is neither read nor logged.
    if (settings.contains(QStringLiteral("database/password")))
        qWarning("Talvori.ini holds database/password; it is not used. Put the password in ~/.pgpass "
                 "(or PGPASSWORD) and remove it from the file.");
    return server;
}

QString TalvoriSettings::initialAdminPassword()
{
    return openSettings().value(QStringLiteral("database/initialAdminPassword"), QStringLiteral("1")).toString();
}

QString TalvoriSettings::restaurantName()
{
    return openSettings().value(QStringLiteral("restaurant/name"), QStringLiteral("餐厅名称")).toString();
}

int TalvoriSettings::noShowMinutes()
{
    // A value that is no whole number of minutes from 0 to a day is not what anybody meant.
    bool ok = false;
    const int minutes = openSettings().value(QStringLiteral("reservations/noShowMinutes"), DefaultNoShowMinutes).toInt(&ok);
    // Both ends count: 0 and 1440 are kept, while 1441, -5 or "abc" give 30.
    return ok && minutes >= 0 && minutes <= 24 * 60 ? minutes : DefaultNoShowMinutes;
}

bool TalvoriSettings::printPreview()
{
    // For text from the file, toBool takes empty, "0" and "false" as false and anything else as
    // true.
    return openSettings().value(QStringLiteral("printing/preview"), false).toBool();
}

QString TalvoriSettings::printPdfDirectory()
{
    return openSettings().value(QStringLiteral("printing/pdfDirectory")).toString();
}

QString TalvoriSettings::configDirectory()
{
    return QFileInfo(filePath()).absolutePath();
}

CallerIdSettings TalvoriSettings::callerId()
{
    QSettings settings = openSettings();
    CallerIdSettings callerId;
    settings.beginGroup(QStringLiteral("callerid"));
    // The struct's own initial values serve as fallbacks, so defaults are changed in
    // CallerIdSettings alone. Only source is lowercased; socket and device paths are
    // case-sensitive.
    callerId.source = settings.value(QStringLiteral("source"), callerId.source).toString().trimmed().toLower();
    callerId.socketName = settings.value(QStringLiteral("socket"), callerId.socketName).toString().trimmed();
    callerId.modem1 = settings.value(QStringLiteral("modem1")).toString().trimmed();
    callerId.modem2 = settings.value(QStringLiteral("modem2")).toString().trimmed();
    bool isNumber = false;
    const int baudRate = settings.value(QStringLiteral("baudRate")).toInt(&isNumber);
    // Text, 0 or a negative rate leaves the 9600 of the struct.
    if (isNumber && baudRate > 0)
        callerId.baudRate = baudRate;
    callerId.initString = settings.value(QStringLiteral("initString"), callerId.initString).toString().trimmed();
    return callerId;
}
