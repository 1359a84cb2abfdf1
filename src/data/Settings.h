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
//   [callerid]
//   source=none              where caller numbers come from: none, socket or modem
//   socket=talvori-callerid  the local socket's name (in the runtime directory) or full path
//   modem1=/dev/ttyACM0      line 1's caller-ID modem; modem2 the same for line 2
//   baudRate=9600
//   initString=AT+VCID=1     sent to each modem when it is opened

// Where caller numbers come from, and how to reach the devices.
struct CallerIdSettings {
    QString source = QStringLiteral("none"); // "none", "socket" or "modem"
    QString socketName = QStringLiteral("talvori-callerid");
    QString modem1; // device of line 1's modem, empty: none
    QString modem2;
    int baudRate = 9600;
    QString initString = QStringLiteral("AT+VCID=1");
};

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
    static CallerIdSettings callerId();
};
