// One front desk for the two-desk booking test: opens the booking form on a database, takes a
// known caller on line 1 and picks a room and a start; prints "ready", waits until the go file
// appears, presses "确认" and prints the messages it was shown, separated by "|".
//   booking_race_helper DATABASE NOW ROOM_NAME START PHONE GO_FILE
// DATABASE: an SQLite data directory, or postgresql:NAME for a database on the server libpq's
// environment names. NOW and START as "yyyy-MM-ddTHH:mm".
#include "frmDestineUnit.h"

#include "ComboKeyBox.h"
#include "FormHelpers.h"
#include "ModalRunner.h"

#include "AppState.h"
#include "FixedClock.h"
#include "RecordingMessages.h"
#include "UnitDataConnPool.h"
#include "uDAL.h"

#include "BookingDesk.h"

#include <QApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 7) {
        fprintf(stderr, "usage: booking_race_helper DATABASE NOW ROOM_NAME START PHONE GO_FILE\n");
        return 2;
    }
    const QStringList args = app.arguments();
    RecordingMessages messages;
    FixedClock clock(QDateTime::fromString(args[2], Qt::ISODate));
    appState().messages = &messages;
    appState().clock = &clock;
    appState().UserId = QStringLiteral("1");

    TDataConnPool dataModule(serverSettingsNamedBy(args[1]));
    if (!dataModule.ADOConnMain().open()) {
        fprintf(stderr, "cannot open the database in %s\n", argv[1]);
        return 2;
    }
    TDBPool pool(dataModule.ADOConnMain());
    setDBPool(&pool);
    {
        TfrmDestine form;
        const LineControls line{&form, 1};
        line.callFrom(QStringLiteral("1") + args[5]);
        const QDateTime start = QDateTime::fromString(args[4], Qt::ISODate);
        line.chooseStart(args[3], start.date(), start.time().hour(), start.time().minute());
        printf("ready\n");
        fflush(stdout);
        while (!QFile::exists(args[6]))
            QThread::usleep(200);
        line.click("spbLog");
        printf("%s\n", qPrintable(messages.texts().join(QLatin1Char('|'))));
    }
    setDBPool(nullptr);
    return 0;
}
