// Not a test: opens the checkout window on a database of one's own (the sample made by
// talvori-sample, say) for a person, or the accessibility driver, to try it on a screen, the way
// the front-desk list opens it for a party:
//   paybill_tryout DATA_DIR [DESTINE_ID]
// Without DESTINE_ID it takes today's first party eating in an occupied room whose bill is not
// combined into another. Prints go where the [printing] settings say (pdfDirectory, preview).
#include "frmPayBillUnit.h"

#include "PrintTarget.h"
#include "Settings.h"

#include "AppState.h"
#include "Clock.h"
#include "DataBaseClassUnit.h"
#include "DbDates.h"
#include "ModalRunner.h"
#include "StateCodes.h"
#include "QtMessages.h"
#include "UnitDataConnPool.h"
#include "f_Public.h"
#include "uDAL.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTextStream>
#include <QTranslator>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans")});
    QApplication::setFont(font);
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: paybill_tryout DATA_DIR [DESTINE_ID]\n";
        return 2;
    }

    QtMessages messages;
    SystemClock clock;
    ExecModalRunner modalRunner;
    QtPrintTarget printTarget(PrintSettings{.preview = TalvoriSettings::printPreview(),
                                            .pdfDirectory = TalvoriSettings::printPdfDirectory()});
    AppState &state = appState();
    state.messages = &messages;
    state.clock = &clock;
    state.modalRunner = &modalRunner;
    state.printTarget = &printTarget;
    state.ExeDir = QApplication::applicationDirPath();
    state.UserId = QStringLiteral("1");

    TDataConnPool dataModule(QString::fromLocal8Bit(argv[1]));
    dataModule.ADOConnMain().setCatalog(DatabaseServer::MainDatabase);
    if (!dataModule.ADOConnMain().open()) {
        out << "cannot open the database in " << argv[1] << '\n';
        return 1;
    }
    TDBPool pool(dataModule.ADOConnMain());
    setDBPool(&pool);

    const QDate today = clock.today();
    TPublic sql;
    sql.OpenQuery(QStringLiteral(
        "SELECT D.DESTINE_ID, D.PREPARE_TIME, D.ROOM_NAME, T.ROOM_TYPE_NAME, K.CARD_NAME FROM DESTINE D "
        "JOIN ROOM R ON R.ROOM_ID = D.ROOM_ID JOIN CONSUME C ON C.DESTINE_ID = D.DESTINE_ID "
        "JOIN BILL_ACCOUNT A ON A.BILL_ID = C.BILL_ID LEFT JOIN ROOM_TYPE T ON T.ROOM_TYPE_ID = D.ROOM_TYPE_ID "
        "LEFT JOIN CARD K ON K.CARD_ID = D.CARD_ID WHERE (D.DESTINE_ID = :destine OR (:destine = 0 "
        "AND D.PAY_STATE = :consuming AND R.USE_STATE = :occupied AND A.GROUP_FLAG = :own "
        "AND D.PREPARE_TIME BETWEEN :dayStart AND :dayEnd)) ORDER BY D.PREPARE_TIME, D.DESTINE_ID LIMIT 1"),
        {{"destine", argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0},
         {"consuming", StateCode::Consuming},
         {"occupied", StateCode::RoomOccupied},
         {"own", StateCode::OwnAccount},
         {"dayStart", DbDates::dayStart(today)},
         {"dayEnd", DbDates::dayEnd(today)}});
    if (!sql.Query().next()) {
        out << "no party to check out\n";
        return 1;
    }
    const auto field = [&](const char *name) { return sql.Query().value(QLatin1String(name)).toString(); };
    const int destine = field("DESTINE_ID").toInt();
    const QString cardName = field("CARD_NAME");
    const QString startTime = field("PREPARE_TIME");
    const QString roomName = field("ROOM_NAME");
    const QString roomTypeName = field("ROOM_TYPE_NAME");
    // A query left on a row holds its read snapshot: the checkout's writes would then fail once
    // another desk has written.
    sql.Query().finish();
    out << "checking out reservation " << destine << " in " << roomName << '\n';
    out.flush();
    TfrmPayBill form;
    form.Open(destine, cardName, startTime, roomName, roomTypeName);
    setDBPool(nullptr);
    return 0;
}
