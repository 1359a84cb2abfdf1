#pragma once

#include <QString>

// The installation's configuration: an INI file in the per-user config location
// (~/.config/Talvori/Talvori.ini on Linux).
//
//   [database]
//   dataDirectory=/path      the database server's data directory (default: per-user data location)
//   initialAdminPassword=1   password of the administrator created on the first start
//   [restaurant]
//   name=餐厅名称             the restaurant's name in the room board's title
class TalvoriSettings {
public:
    static QString filePath();

    // The data directory, honouring a --data-dir override given for this run.
    static QString dataDirectory();
    static QString defaultDataDirectory();
    static void overrideDataDirectory(const QString &directory);

    static QString initialAdminPassword();

    static QString restaurantName();
};
