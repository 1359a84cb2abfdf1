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
