// Not a test: the other front desk of tst_two_desks, in a process of its own. It opens the
// database, says "ready", then runs one unit of work per line it reads, through the same action
// classes the windows use, and answers "done [number]" or "failed <text>":
//
//   book ROOM_ID yyyy-MM-ddTHH:mm      a telephone booking; answers its DESTINE_ID
//   open DESTINE_ID                     starts the party's ordering; answers the bill number
//   order DESTINE_ID RESOURCE_ID QTY    a bill line, the first order method
//   unorder DESTINE_ID ROW_ID           deletes a bill line
//   pay DESTINE_ID                      settles the party's account, no discounts
//
//   other_desk DATABASE NOW             DATABASE: an SQLite data directory or postgresql:NAME;
//                                       NOW: the desk's clock, yyyy-MM-ddTHH:mm
#include "CheckoutActions.h"
#include "DestineActions.h"
#include "OrderActions.h"
#include "StateCodes.h"
#include "UnitDataConnPool.h"
#include "f_Public.h"

#include "AppState.h"
#include "FixedClock.h"
#include "RecordingMessages.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Reads the reservation anew for each command, so a change the other process has committed in the
// meantime is seen. A failed query and an unknown number both give nullopt.
std::optional<DestineParty> partyOf(int destineId)
{
    TPublic sql;
    if (!sql.OpenQuery(QStringLiteral("SELECT SERV_ID, SERV_NAME, ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, PREPARE_TIME "
                                      "FROM DESTINE WHERE DESTINE_ID = :id"),
                       {{QStringLiteral("id"), destineId}})
        || !sql.Query().next())
        return std::nullopt;
    // The row belongs to sql, so the values are copied into the party before sql goes out of
    // scope.
    const QSqlQuery &row = sql.Query();
    DestineParty party;
    party.destineId = destineId;
    party.servId = row.value(0).toInt();
    party.servName = row.value(1).toString();
    party.roomId = row.value(2).toInt();
    party.roomName = row.value(3).toString();
    party.roomTypeId = row.value(4).toInt();
    // The text must have exactly this form, such as "2025-01-03 18:00:00". Anything else gives an
    // invalid QDateTime, not an error.
    party.start = QDateTime::fromString(row.value(5).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return party;
}

// A number of 0 means there is none to report: 12 gives "done 12", 0 gives plain "done". The
// message is used only on failure.
QString answer(bool done, const MessageBox &message, int number = 0)
{
    if (!done)
        return QStringLiteral("failed ") + message.text;
    return number > 0 ? QStringLiteral("done %1").arg(number) : QStringLiteral("done");
}

// Missing words read as empty strings, so a short line cannot run past the list. "book" comes
// first because it has no reservation yet; for the other commands the second word must name an
// existing one. An unknown command with an unknown number therefore answers "no such reservation",
// and "unknown command" needs a number that exists.
QString run(const QStringList &words)
{
    const QString command = words.value(0);
    if (command == QLatin1String("book") && words.size() == 3) {
        // A room that is not found is not rejected here: the booking goes on with an empty name
        // and room type 0, and the result of Book() decides the answer.
        const std::optional<QVariant> room = TPublic().value(
            QStringLiteral("SELECT ROOM_NAME FROM ROOM WHERE ROOM_ID = :id"), {{QStringLiteral("id"), words[1].toInt()}});
        TDestine booking;
        booking.DESTINE_NBR = QStringLiteral("13900000000");
        booking.PHONE_TIME = booking.CREATE_DATE = appClock().now();
        // The T between date and time keeps the value in one word, since the line is split at
        // blanks.
        booking.PREPARE_TIME = QDateTime::fromString(words[2], Qt::ISODate);
        booking.SERV_NAME = QStringLiteral("另一台的客人");
        booking.SEX = QStringLiteral("0");
        booking.MANAGER_ID = 1;
        booking.ROOM_ID = words[1].toInt();
        booking.ROOM_NAME = room ? room->toString() : QString();
        booking.ROOM_TYPE_ID = TPublic()
                                   .intValue(QStringLiteral("SELECT ROOM_TYPE_ID FROM ROOM WHERE ROOM_ID = :id"),
                                             {{QStringLiteral("id"), booking.ROOM_ID}})
                                   .value_or(0);
        booking.STATE = StateCode::Valid;
        booking.DESTINE_FLAG = QStringLiteral("0");
        booking.PAY_STATE = StateCode::Booked;
        const DestineActionResult result = DestineActions::Book(booking);
        return answer(result.done(), result.message, result.destineId);
    }
    const std::optional<DestineParty> party = partyOf(words.value(1).toInt());
    if (!party)
        return QStringLiteral("failed no such reservation");
    if (command == QLatin1String("open") && words.size() == 2) {
        const DestineActionResult result = DestineActions::OpenBill(*party);
        // The bill number is looked up by reservation after the action. It is 0 if there is no
        // bill, and answer() ignores it if opening failed.
        const int billId = TPublic()
                               .intValue(QStringLiteral("SELECT BILL_ID FROM CONSUME WHERE DESTINE_ID = :id"),
                                         {{QStringLiteral("id"), party->destineId}})
                               .value_or(0);
        return answer(result.done(), result.message, billId);
    }
    if (command == QLatin1String("order") && words.size() == 4) {
        TPublic sql;
        TOrderLine line;
        line.destineId = party->destineId;
        line.resourceId = words[2].toInt();
        // A missing row becomes a null QVariant and then an empty name, so the action is still
        // called.
        line.resourceName = sql.value(QStringLiteral("SELECT RESOURCE_NAME FROM RESOURCE WHERE RESOURCE_ID = :id"),
                                      {{QStringLiteral("id"), line.resourceId}})
                                .value_or(QVariant())
                                .toString();
        line.quantity = words[3].toDouble();
        // The "first" method is the one with the lowest number, or 0 if none can be read.
        line.methodId = sql.intValue(QStringLiteral("SELECT MIN(DO_METHOD) FROM DO_METHOD")).value_or(0);
        line.methodName = sql.value(QStringLiteral("SELECT DO_METHOD_NAME FROM DO_METHOD WHERE DO_METHOD = :id"),
                                    {{QStringLiteral("id"), line.methodId}})
                              .value_or(QVariant())
                              .toString();
        const TOrderResult result = OrderActions::AddLine(line);
        return answer(result.done, result.message);
    }
    if (command == QLatin1String("unorder") && words.size() == 3) {
        const TOrderResult result = OrderActions::DeleteLine(party->destineId, words[2].toInt(), QString());
        return answer(result.done, result.message);
    }
    if (command == QLatin1String("pay") && words.size() == 2) {
        // Only the reservation is set; the rest of the request keeps its defaults.
        TCheckoutRequest request;
        request.destineId = party->destineId;
        const TCheckoutResult result = CheckoutActions::Confirm(request);
        // The checkout result carries plain text, so it is wrapped in a message box for answer(),
        // which reads nothing but the text.
        return answer(result.done, {result.text, QString(), MessageIcon::None, int(MessageButton::Ok)});
    }
    return QStringLiteral("failed unknown command");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's own name counts as the first argument, hence 3 for two parameters. Exit code 2
    // means the desk never got ready; 0 means its input ended.
    if (args.size() != 3) {
        fprintf(stderr, "usage: other_desk DATABASE NOW\n");
        return 2;
    }
    // appState() keeps only pointers to these two locals. They are declared before the data
    // module, so they are destroyed after it and stay valid while it closes down.
    RecordingMessages messages;
    FixedClock clock(QDateTime::fromString(args[2], Qt::ISODate));
    appState().messages = &messages;
    appState().clock = &clock;
    appState().UserId = QStringLiteral("1");
    TDataConnPool dataModule(serverSettingsNamedBy(args[1]));
    if (!dataModule.ADOConnMain().open()) {
        fprintf(stderr, "cannot open %s: %s\n", argv[1], qPrintable(dataModule.ADOConnMain().lastError()));
        return 2;
    }
    printf("ready\n");
    // Output to a pipe is held in a buffer. Without the flush here and after each reply, the
    // process waiting for the line would not get it, and both would wait for each other.
    fflush(stdout);
    std::string line;
    // Waits for one line at a time and sends one reply line for it, until the other side closes
    // the input.
    while (std::getline(std::cin, line)) {
        // Messages of the previous command are dropped, so the text in parentheses belongs to this
        // command alone.
        messages.shown.clear();
        QString reply = run(QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts));
        // Messages shown on the way are added even to a success, as in "done 12 (first|second)",
        // so a caller that compares whole replies notices them.
        if (!messages.shown.isEmpty())
            reply += QStringLiteral(" (") + messages.texts().join(QLatin1Char('|')) + QLatin1Char(')');
        printf("%s\n", qPrintable(reply));
        fflush(stdout);
    }
    return 0;
}
