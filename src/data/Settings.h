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
//   [printing]
//   preview=false            true: Qt's print preview before every print
//   pdfDirectory=/path       each print becomes a PDF file in this folder instead of going to
//                            the default printer
class TalvoriSettings {
public:
    static QString filePath();

    // The data directory, honouring a --data-dir override given for this run.
    static QString dataDirectory();
    static QString defaultDataDirectory();
    static void overrideDataDirectory(const QString &directory);

    static QString initialAdminPassword();

    static QString restaurantName();

    static bool printPreview();
    // Empty: print on the default printer.
    static QString printPdfDirectory();

    // The per-user configuration folder, where this file lives (~/.config/Talvori).
    static QString configDirectory();
};
