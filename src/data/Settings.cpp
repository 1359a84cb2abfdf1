#include "Settings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString &dataDirectoryOverride()
{
    static QString directory;
    return directory;
}

QSettings openSettings()
{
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
    if (!dataDirectoryOverride().isEmpty())
        return dataDirectoryOverride();
    return openSettings().value(QStringLiteral("database/dataDirectory"), defaultDataDirectory()).toString();
}

void TalvoriSettings::overrideDataDirectory(const QString &directory)
{
    dataDirectoryOverride() = directory;
}

QString TalvoriSettings::initialAdminPassword()
{
    return openSettings().value(QStringLiteral("database/initialAdminPassword"), QStringLiteral("1")).toString();
}

QString TalvoriSettings::restaurantName()
{
    return openSettings().value(QStringLiteral("restaurant/name"), QStringLiteral("餐厅名称")).toString();
}

bool TalvoriSettings::printPreview()
{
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
    callerId.source = settings.value(QStringLiteral("source"), callerId.source).toString().trimmed().toLower();
    callerId.socketName = settings.value(QStringLiteral("socket"), callerId.socketName).toString().trimmed();
    callerId.modem1 = settings.value(QStringLiteral("modem1")).toString().trimmed();
    callerId.modem2 = settings.value(QStringLiteral("modem2")).toString().trimmed();
    bool isNumber = false;
    const int baudRate = settings.value(QStringLiteral("baudRate")).toInt(&isNumber);
    if (isNumber && baudRate > 0)
        callerId.baudRate = baudRate;
    callerId.initString = settings.value(QStringLiteral("initString"), callerId.initString).toString().trimmed();
    return callerId;
}
