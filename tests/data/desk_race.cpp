// Not a test: one front desk of the race tests in tst_data. It connects, says "ready", waits for
// the start file, then runs one unit of work as the booking or customer form runs it and prints
// its outcome: "booked" / "refused", or the new customer's number.
//
//   desk_race <sqlite|postgresql> <data directory | database name> <start file> book <room id> <yyyy-MM-dd HH:mm>
//   desk_race <sqlite|postgresql> <data directory | database name> <start file> customer <name>
#include "DestineClassUnit.h"
#include "ServiceClassUnit.h"
#include "StateCodes.h"
#include "UnitDataConnPool.h"

#include "AppState.h"
#include "FixedClock.h"
#include "RecordingMessages.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

bool book(int roomId, const QDateTime &start)
{
    TDestineInfoObj destines;
    TDestine d;
    d.PREPARE_TIME = start;
    d.SERV_NAME = QStringLiteral("客人");
    d.SEX = QStringLiteral("0");
    d.MANAGER_ID = 1;
    d.ROOM_ID = roomId;
    d.ROOM_NAME = QStringLiteral("房间");
    d.ROOM_TYPE_ID = 1;
    d.CREATE_DATE = appClock().now();
    d.STATE = StateCode::Valid;
    d.DESTINE_FLAG = QStringLiteral("0");
    d.PAY_STATE = QStringLiteral("0");
    TransactionGuard guard;
    return guard.active() && destines.CheckDestineSlot(roomId, d.ROOM_NAME, start) && destines.AddDestine(d)
        && guard.commit();
}

std::optional<int> addCustomer(const QString &name)
{
    TServiceInfoObj customers;
    TransactionGuard guard;
    if (!guard.active())
        return std::nullopt;
    const std::optional<int> number = customers.NextServId();
    if (!number)
        return std::nullopt;
    TService s;
    s.SERV_ID = *number;
    s.SERV_NAME = name;
    s.SEX = QStringLiteral("0");
    s.MANAGER_ID = 1;
    s.CREATE_DATE = s.STATE_TIME = appClock().now();
    s.STATE = StateCode::Valid;
    if (!customers.AddService(s) || !guard.commit())
        return std::nullopt;
    return number;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6)
        return 2;
    RecordingMessages messages;
    FixedClock clock;
    appState().messages = &messages;
    appState().clock = &clock;

    ServerSettings settings;
    if (args.at(1) == QLatin1String("postgresql")) {
        settings.engine = DatabaseEngine::Postgres;
        settings.database = args.at(2);
    } else {
        settings.dataDirectory = args.at(2);
    }
    TDataConnPool pool(settings);
    if (!pool.ADOConnMain().open()) {
        std::fprintf(stderr, "%s\n", qPrintable(pool.ADOConnMain().lastError()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (!QFile::exists(args.at(3)))
        QThread::usleep(200);

    QString outcome;
    if (args.at(4) == QLatin1String("book") && args.size() >= 7) {
        const bool booked = book(args.at(5).toInt(), QDateTime::fromString(args.at(6), QStringLiteral("yyyy-MM-dd HH:mm")));
        outcome = booked ? QStringLiteral("booked") : QStringLiteral("refused");
    } else if (args.at(4) == QLatin1String("customer")) {
        const std::optional<int> number = addCustomer(args.at(5));
        if (number)
            outcome = QString::number(*number);
    }
    if (outcome.isEmpty() || (outcome == QLatin1String("refused") && messages.shown.isEmpty())) {
        std::fprintf(stderr, "%s\n", qPrintable(messages.texts().join(QLatin1Char('|'))));
        return 1;
    }
    std::printf("%s\n", qPrintable(outcome));
    return 0;
}
