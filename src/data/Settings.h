#pragma once

#include "DatabaseServer.h"

#include <QString>

// The installation's configuration: an INI file in the per-user config location
// (~/.config/Talvori/Talvori.ini on Linux).
//
//   [database]
//   engine=sqlite            sqlite (default: one PC, a data directory) or postgresql (a server
//                            several front desks share)
//   dataDirectory=/path      sqlite: the data directory (default: per-user data location)
//   host=, port=, name=, user=
//                            postgresql: the server, the database and the login; each, when not
//                            set, from libpq's environment (PGHOST, PGPORT, PGDATABASE, PGUSER),
//                            then libpq's defaults (the database: zorvadatabase). The password
//                            is never kept here: libpq reads ~/.pgpass or PGPASSWORD.
//   initialAdminPassword=1   password of the administrator created on the first start
//   [restaurant]
//   name=餐厅名称             the restaurant's name in the room board's title
//   [reservations]
//   noShowMinutes=30         a party still booked this many minutes after its start is overdue
//                            ("逾时未到" on its tile and on the room board)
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

    // The database server of this run: engine and connection settings as above, the data
    // directory with its --data-dir override. An unknown engine name is told in *error.
    static ServerSettings serverSettings(QString *error = nullptr);
    // The engine named by a setting or option value ("sqlite", "postgresql"); false when unknown.
    static bool parseEngine(const QString &name, DatabaseEngine *engine);

    // The data directory, honouring a --data-dir override given for this run.
    static QString dataDirectory();
    static QString defaultDataDirectory();
    static void overrideDataDirectory(const QString &directory);

    static QString initialAdminPassword();

    static QString restaurantName();

    static constexpr int DefaultNoShowMinutes = 30;
    // Minutes after its start at which a party still booked is overdue: 0 to 1440, else 30.
    static int noShowMinutes();

    static bool printPreview();
    // Empty: print on the default printer.
    static QString printPdfDirectory();

    // The per-user configuration folder, where this file lives (~/.config/Talvori).
    static QString configDirectory();
    static CallerIdSettings callerId();
};
