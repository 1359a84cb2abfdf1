// Parties that never come: when a booked party is overdue (by the setting and the clock), what
// recording it as not come does to the reservation, its room and its slot, taking the record
// back, and what stays as it was (the figures, the payment sums, the call log).

#include "DestineActions.h"
#include "DestineClassUnit.h"
#include "PayBillClassUnit.h"
#include "RecordingGrid.h"
#include "RoomClassUnit.h"
#include "Settings.h"
#include "StateCodes.h"

#include "RecordFixture.h"
#include "TestDatabase.h"
#include "TransactionWatch.h"

#include <QSettings>

// Checks not-come handling below the forms, calling TDestineInfoObj and DestineActions directly
// and reading the result back through recording grids and plain SQL. Each test makes its own
// TestDatabase first and a Restaurant on top of it, sets the database's clock to a fixed moment,
// acts, and then compares the reservation, the room's use state, the audit log and the returned
// message. The clock must be set before the call under test, since lateness and the end of a slot
// are both judged by it. The minutes setting lives outside the database, so it is the one thing
// carried from test to test unless removed.
class TestNoShows : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void overdueByTheSettingAndTheClock_data();
    void overdueByTheSettingAndTheClock();
    void recordingStatesAndTheRoom_data();
    void recordingStatesAndTheRoom();
    void aRecordedPartyLetsItsRoomAndSlotGo();
    void takingItBack_data();
    void takingItBack();
    void figuresSumsAndCallLogStayAsTheyWere();
    void aFailedStepWritesNothingAndTellsAfterwards();
};

namespace {

// Fixed day that the bookings and clock times here are built from, so the expected words do not
// depend on when the tests run.
const QDate Today(2026, 6, 15);
using Outcome = DestineActionResult::Outcome;

QDateTime at(const QDate &day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(day, QTime(hour, minute, second));
}

// The setting as the installation's file holds it; an invalid value removes it.
void setNoShowMinutes(const QVariant &minutes)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Talvori"), QStringLiteral("Talvori"));
    if (minutes.isValid())
        settings.setValue(QStringLiteral("reservations/noShowMinutes"), minutes);
    else
        settings.remove(QStringLiteral("reservations/noShowMinutes"));
    // Writes the change out before the code under test reads the setting, instead of leaving it to
    // the end of this object.
    settings.sync();
}

// A room of the test's restaurant with one party in it.
struct Restaurant {
    // Keeps a reference to the database, so the TestDatabase must be declared before the
    // Restaurant and outlive it. The room type is inserted first because both rooms need its id,
    // and customer 7 must exist for the bookings that name him.
    explicit Restaurant(TestDatabase &database)
        : db(database)
        , f(database)
    {
        type = f.roomType(QStringLiteral("大包间"));
        peony = f.room(QStringLiteral("牡丹厅"), type);
        lotus = f.room(QStringLiteral("芙蓉厅"), type);
        RecordFixture::Customer c;
        c.id = 7;
        c.name = QStringLiteral("张三");
        c.phone1 = QStringLiteral("13800000000");
        f.customer(c);
    }
    // A reservation of the customer.
    int book(int roomId, const QDateTime &start, const QString &payState = StateCode::Booked)
    {
        // Goes through the fixture and not through DestineActions::Book, so no booking rule can
        // refuse it. Tests that depend on the room's use state set it themselves with setRoom
        // afterwards.
        return f.booking(roomId, start, payState, 7, QStringLiteral("张三"));
    }
    // Builds by hand what the actions take as their argument; nothing is read from the database.
    // The start and room passed here must therefore match those given to book(). An id other than
    // peony gets the name of lotus, so only these two rooms may be used.
    DestineParty party(int destineId, int roomId, const QDateTime &start) const
    {
        const QString name = roomId == peony ? QStringLiteral("牡丹厅") : QStringLiteral("芙蓉厅");
        return DestineParty{destineId, 7, QStringLiteral("张三"), roomId, name, type, start};
    }
    // Null means that the party is not recorded as not come; otherwise it holds the moment of
    // recording.
    QVariant noShowTime(int destineId)
    {
        return db.value(QStringLiteral("SELECT NO_SHOW_TIME FROM DESTINE WHERE DESTINE_ID = :id"), {{"id", destineId}});
    }
    // Writes the state directly, past the actions, so that a test can choose what the action
    // finds: in the rows below "0" is free, "1" reserved and "2" in use.
    void setRoom(int roomId, const QString &useState)
    {
        db.exec(QStringLiteral("UPDATE ROOM SET USE_STATE = :s WHERE ROOM_ID = :id"), {{"s", useState}, {"id", roomId}});
    }
    // Finds the party by its id in the whole day's list. An empty answer is a real result, meaning
    // neither overdue nor recorded, so a failed query and a missing row return words of their own
    // that cannot pass for it.
    QString arrival(const QDate &day, int destineId)
    {
        RecordingGrid grid;
        if (!TDestineInfoObj().ShowDestineList(grid, 0, MealSlot::WholeDay, day))
            return QStringLiteral("<failed>");
        for (int row = 0; row < int(grid.rows.size()); ++row)
            if (grid.cell(row, QStringLiteral("预定档案编号")).toInt() == destineId)
                return grid.cell(row, QStringLiteral("到店状态"));
        return QStringLiteral("<not listed>");
    }
    // Looks the room up by name in the board's rows for one slot, with the same two marker words
    // for a failed query and a missing room.
    QString boardState(int roomId, const QDate &day, MealSlot slot)
    {
        RecordingGrid grid;
        if (!TDestineInfoObj().ShowRoomUseState(grid, 0, slot, day, RoomTypeFilter::AllTypes))
            return QStringLiteral("<failed>");
        const QString name = roomId == peony ? QStringLiteral("牡丹厅") : QStringLiteral("芙蓉厅");
        for (int row = 0; row < int(grid.rows.size()); ++row)
            if (grid.cell(row, QStringLiteral("客房名称")) == name)
                return grid.cell(row, QStringLiteral("使用状态"));
        return QStringLiteral("<not listed>");
    }

    TestDatabase &db;
    RecordFixture f;
    int type = 0;
    int peony = 0;
    int lotus = 0;
};

} // namespace

void TestNoShows::cleanup()
{
    // Qt Test calls cleanup() after each data row too, also when the row failed. Without it a
    // row's 0 or 60 minutes would still apply to the next test that expects the default.
    setNoShowMinutes(QVariant());
}

void TestNoShows::overdueByTheSettingAndTheClock_data()
{
    QTest::addColumn<QVariant>("minutes"); // the setting; invalid: not set
    QTest::addColumn<int>("late");          // minutes since the start, at 18:40
    QTest::addColumn<QString>("payState");
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<QString>("arrival"); // "到店状态" of the list
    QTest::addColumn<QString>("board");   // the room's state on the board
    // Overdue means strictly more minutes than the setting. At 18:40 a party 31 minutes late was
    // due at 18:09, and its 30 minutes ended at 18:39; one 30 minutes late is just at the limit
    // and still counts as reserved.
    QTest::newRow("30 by default: 31 minutes late") << QVariant() << 31 << "JF0" << false << "逾时未到" << "逾时未到";
    QTest::newRow("30 by default: 30 minutes late") << QVariant() << 30 << "JF0" << false << "" << "预占";
    QTest::newRow("not started yet") << QVariant() << -20 << "JF0" << false << "" << "预占";
    QTest::newRow("10 set: 11 minutes late") << QVariant(10) << 11 << "JF0" << false << "逾时未到" << "逾时未到";
    QTest::newRow("60 set: 45 minutes late") << QVariant(60) << 45 << "JF0" << false << "" << "预占";
    // Zero is a valid setting and not the same as unset: a party is overdue from the first minute
    // after its start, but not at the start itself.
    QTest::newRow("0 set: a minute late") << QVariant(0) << 1 << "JF0" << false << "逾时未到" << "逾时未到";
    QTest::newRow("0 set: at its start") << QVariant(0) << 0 << "JF0" << false << "" << "预占";
    QTest::newRow("not a number: 30") << QVariant(QStringLiteral("abc")) << 31 << "JF0" << false << "逾时未到" << "逾时未到";
    // A day has 1440 minutes, so 5000 is rejected and the default of 30 applies. Taken literally
    // it would leave a party 31 minutes late merely reserved.
    QTest::newRow("more than a day: 30") << QVariant(5000) << 31 << "JF0" << false << "逾时未到" << "逾时未到";
    // Ninety minutes is well past the limit in this row and in the last one, yet neither reads
    // overdue: a party that is eating has arrived, and a recorded one shows the record instead and
    // frees the room.
    QTest::newRow("eating") << QVariant() << 90 << "JF1" << false << "" << "占用";
    QTest::newRow("paid") << QVariant() << 150 << "JF4" << false << "" << "空闲";
    QTest::newRow("recorded as not come") << QVariant() << 90 << "JF0" << true << "未到" << "空闲";
}

void TestNoShows::overdueByTheSettingAndTheClock()
{
    QFETCH(QVariant, minutes);
    QFETCH(int, late);
    QFETCH(QString, payState);
    QFETCH(bool, recorded);
    QFETCH(QString, arrival);
    QFETCH(QString, board);
    TestDatabase db;
    Restaurant r(db);
    setNoShowMinutes(minutes);
    const QDateTime now = at(Today, 18, 40);
    db.clock.set(now);
    // The start is counted back from the clock, so -20 gives a start at 19:00. The earliest one,
    // 150 minutes back, is 16:10, which is still in the evening slot asked of the board below.
    const int destine = r.book(r.peony, now.addSecs(-60 * late), payState);
    if (recorded)
        QVERIFY(TDestineInfoObj().SetNoShow(destine, now.addSecs(-60)));
    QCOMPARE(r.arrival(Today, destine), arrival);
    QCOMPARE(r.boardState(r.peony, Today, MealSlot::Evening), board);
    // The detail grid of the chosen party says the same.
    RecordingGrid detail;
    QVERIFY(TDestineInfoObj().ShowDestine(detail, destine, Today));
    QCOMPARE(detail.cell(0, QStringLiteral("到店状态")), arrival);
    // Pins the number of columns in the detail grid, so adding or dropping one fails here.
    QCOMPARE(detail.titles.size(), 34);
    // The clock moves on: what is late becomes overdue by itself.
    if (payState == QLatin1String("JF0") && !recorded && late >= 0) {
        // Moves on by one minute more than the setting, which is enough for a party that has
        // already started: 45 minutes late with 60 set becomes 45 + 61 = 106. The party due in 20
        // minutes is left out, because 31 minutes later it would be only 11 minutes late.
        db.clock.set(now.addSecs(60 * (TalvoriSettings::noShowMinutes() + 1)));
        QCOMPARE(r.arrival(Today, destine), NoShow::OverdueWord);
    }
    QVERIFY(db.messages.shown.isEmpty());
}

void TestNoShows::recordingStatesAndTheRoom_data()
{
    QTest::addColumn<QString>("payState");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<bool>("recordedBefore");
    QTest::addColumn<QString>("other"); // another party of the room: "", "booked now", "eating"
    QTest::addColumn<QString>("roomBefore");
    // The outcome travels as an int and is cast the same way for the comparison.
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("roomAfter");
    // The clock shows 19:00.
    QTest::newRow("an hour late: the room is let go")
        << "JF0" << at(Today, 18) << false << "" << "1" << int(Outcome::Done) << "已标记为未到！" << "0";
    QTest::newRow("a party due later") << "JF0" << at(Today, 19, 30) << false << "" << "1" << int(Outcome::Refused)
                                      << "还没到预定时间,不能标记未到！" << "1";
    QTest::newRow("eating") << "JF1" << at(Today, 18) << false << "" << "2" << int(Outcome::Refused)
                            << "已经开始消费,不能标记未到！" << "2";
    QTest::newRow("paid") << "JF4" << at(Today, 18) << false << "" << "0" << int(Outcome::Refused) << "已经结过账！" << "0";
    QTest::newRow("recorded before") << "JF0" << at(Today, 18) << true << "" << "0" << int(Outcome::Refused)
                                    << "已经标记为未到！" << "0";
    // The room's state after recording depends on its other parties: the booking at 19:30 still
    // needs the room, so it stays reserved. In the next row somebody is eating there, so it stays
    // in use, and a party of the day before can still be recorded.
    QTest::newRow("the midday party, the room booked for the evening")
        << "JF0" << at(Today, 12) << false << "booked now" << "1" << int(Outcome::Done) << "已标记为未到！" << "1";
    QTest::newRow("yesterday's party, somebody eating in the room")
        << "JF0" << at(Today.addDays(-1), 18) << false << "eating" << "2" << int(Outcome::Done) << "已标记为未到！" << "2";
}

void TestNoShows::recordingStatesAndTheRoom()
{
    QFETCH(QString, payState);
    QFETCH(QDateTime, start);
    QFETCH(bool, recordedBefore);
    QFETCH(QString, other);
    QFETCH(QString, roomBefore);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(QString, roomAfter);
    TestDatabase db;
    Restaurant r(db);
    const QDateTime now = at(Today, 19);
    db.clock.set(now);
    const int destine = r.book(r.peony, start, payState);
    if (other == QLatin1String("booked now"))
        r.book(r.peony, at(Today, 19, 30));
    else if (other == QLatin1String("eating"))
        r.book(r.peony, at(Today, 18, 30), StateCode::Consuming);
    // Ten minutes before the clock's 19:00, so that a refused second recording can be told from
    // one that overwrote the first time.
    const QDateTime earlier = at(Today, 18, 50);
    if (recordedBefore)
        QVERIFY(TDestineInfoObj().SetNoShow(destine, earlier));
    // Comes after the bookings and the earlier recording, so that neither can change the state the
    // row starts from.
    r.setRoom(r.peony, roomBefore);
    // Counted after the setup, so only entries written by MarkNoShow make a difference.
    const int audits = r.f.count(QStringLiteral("AUDIT_LOG"));

    const DestineActionResult result = DestineActions::MarkNoShow(r.party(destine, r.peony, start));
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(result.message.text, message);
    QCOMPARE(r.f.useState(r.peony), roomAfter);
    // The reservation stays, still booked as it was.
    QCOMPARE(r.f.payState(destine), payState);
    const bool done = result.done();
    // Three cases: a successful call stores the clock's 19:00, a refused repeat keeps 18:50, and
    // the other refusals leave the column null, which reads as an empty string.
    QCOMPARE(r.noShowTime(destine).toString(),
             done ? RecordFixture::text(now) : recordedBefore ? RecordFixture::text(earlier) : QString());
    QCOMPARE(r.f.count(QStringLiteral("AUDIT_LOG")), audits + (done ? 1 : 0));
    if (done)
        QCOMPARE(db.value(QStringLiteral("SELECT ACTION FROM AUDIT_LOG ORDER BY ROW_ID DESC")).toString(), QStringLiteral("未到"));
    QVERIFY(db.messages.shown.isEmpty());
}

void TestNoShows::aRecordedPartyLetsItsRoomAndSlotGo()
{
    TestDatabase db;
    Restaurant r(db);
    db.clock.set(at(Today, 18, 45));
    const int destine = r.book(r.peony, at(Today, 18));
    // Reserved beforehand, so that the free state checked later must come from the recording.
    r.setRoom(r.peony, StateCode::RoomReserved);
    const DestineParty party = r.party(destine, r.peony, at(Today, 18));
    QVERIFY(DestineActions::MarkNoShow(party).done());

    // Nothing holds the room now: the board shows it free, the booking form's list too, and the
    // board's marking leaves it free.
    TDestineInfoObj destines;
    // Hour 19 falls in the same evening slot as the party's 18:00. Comparing with a filled
    // optional also fails when the query gives no answer, which a plain test for false would let
    // through.
    QCOMPARE(destines.IsRoomDestined(r.peony, 19, Today), std::optional<bool>(false));
    // Run after the recording to see that marking rooms from their bookings does not reserve this
    // one again.
    QVERIFY(destines.MarkDestinedRooms());
    QCOMPARE(r.f.useState(r.peony), StateCode::RoomFree);
    QCOMPARE(r.boardState(r.peony, Today, MealSlot::Evening), QStringLiteral("空闲"));
    // The recorded party is still on the day's list, marked.
    QCOMPARE(r.arrival(Today, destine), NoShow::RecordedWord);

    // It is not started, moved or cancelled until the record is taken back.
    for (const DestineActionResult &refused :
         {DestineActions::OpenBill(party), DestineActions::Convert(party, PayState::Booked, {r.lotus, QStringLiteral("芙蓉厅"), r.type}),
          DestineActions::Cancel(party, PayState::Booked)}) {
        // All three actions have already run when the first result is checked, because the list is
        // built before the loop starts. The counts after the loop therefore cover them together:
        // no bill opened, no reservation added or removed, and the target room of the move
        // untouched.
        QCOMPARE(refused.outcome, Outcome::Refused);
        QCOMPARE(refused.message.text, QStringLiteral("已标记为未到,请先撤消未到！"));
    }
    QCOMPARE(r.f.count(QStringLiteral("CONSUME")), 0);
    QCOMPARE(r.f.count(QStringLiteral("DESTINE")), 1);
    QCOMPARE(r.f.useState(r.lotus), StateCode::RoomFree);

    // A walk-in takes the room for the slot.
    TDestine walkIn;
    walkIn.DESTINE_NBR = QStringLiteral("13900000000");
    walkIn.PHONE_TIME = walkIn.CREATE_DATE = at(Today, 18, 46);
    // Another hour but the same evening slot as the recorded party at 18:00, so the booking
    // succeeds only if that party no longer holds the slot.
    walkIn.PREPARE_TIME = at(Today, 19);
    walkIn.SERV_NAME = QStringLiteral("李四");
    walkIn.SEX = StateCode::Male;
    walkIn.ROOM_ID = r.peony;
    walkIn.ROOM_NAME = QStringLiteral("牡丹厅");
    walkIn.ROOM_TYPE_ID = r.type;
    walkIn.STATE = StateCode::Valid;
    walkIn.DESTINE_FLAG = QStringLiteral("1");
    walkIn.PAY_STATE = StateCode::Booked;
    const DestineActionResult booked = DestineActions::Book(walkIn);
    QVERIFY2(booked.done(), qPrintable(booked.message.text));
    QCOMPARE(r.f.useState(r.peony), StateCode::RoomReserved);
    QCOMPARE(r.boardState(r.peony, Today, MealSlot::Evening), QStringLiteral("预占"));
    QVERIFY(db.messages.shown.isEmpty());
}

void TestNoShows::takingItBack_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("markedAt");
    QTest::addColumn<QDateTime>("undoneAt");
    QTest::addColumn<bool>("bookedMeanwhile");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("roomAfter");
    QTest::newRow("in its slot: the room is reserved again")
        << at(Today, 18) << at(Today, 18, 45) << at(Today, 19, 10) << false << int(Outcome::Done) << "撤消未到成功！" << "1";
    // The evening slot runs to the end of the day, so the record can be taken back up to 23:59:59;
    // the next row is already refused.
    QTest::newRow("the last second of the evening")
        << at(Today, 18) << at(Today, 18, 45) << at(Today, 23, 59, 59) << false << int(Outcome::Done) << "撤消未到成功！" << "1";
    QTest::newRow("the next morning") << at(Today, 18) << at(Today, 18, 45) << at(Today.addDays(1), 9) << false
                                      << int(Outcome::Refused) << "这个预定的时段已经过去,不能撤消未到！" << "0";
    // Taking the record back would put two parties in one slot, so it is refused like a second
    // booking. The "1" afterwards belongs to the other party.
    QTest::newRow("the room booked for the slot meanwhile")
        << at(Today, 18) << at(Today, 18, 45) << at(Today, 19, 10) << true << int(Outcome::Refused)
        << "牡丹厅客房晚上已经预定,当日晚上不能再预定！" << "1";
    // The midday slot still holds at 15:30 and is over at 16:00, so this row and the next enclose
    // its end.
    QTest::newRow("a midday party at half past three")
        << at(Today, 12) << at(Today, 13) << at(Today, 15, 30) << false << int(Outcome::Done) << "撤消未到成功！" << "1";
    QTest::newRow("a midday party in the evening")
        << at(Today, 12) << at(Today, 13) << at(Today, 16) << false << int(Outcome::Refused)
        << "这个预定的时段已经过去,不能撤消未到！" << "0";
}

void TestNoShows::takingItBack()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, markedAt);
    QFETCH(QDateTime, undoneAt);
    QFETCH(bool, bookedMeanwhile);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(QString, roomAfter);
    TestDatabase db;
    Restaurant r(db);
    db.clock.set(markedAt);
    const int destine = r.book(r.peony, start);
    r.setRoom(r.peony, StateCode::RoomReserved);
    const DestineParty party = r.party(destine, r.peony, start);
    QVERIFY(DestineActions::MarkNoShow(party).done());
    QCOMPARE(r.f.useState(r.peony), StateCode::RoomFree);
    if (bookedMeanwhile) {
        // One hour after the first party, 19:00 for a start at 18:00, and so in the same slot.
        r.book(r.peony, start.addSecs(3600));
        r.setRoom(r.peony, StateCode::RoomReserved);
    }
    db.clock.set(undoneAt);

    const DestineActionResult result = DestineActions::UndoNoShow(party);
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(result.message.text, message);
    QCOMPARE(r.f.useState(r.peony), roomAfter);
    // Null exactly when the undo succeeded: a refusal must leave the record in place.
    QCOMPARE(r.noShowTime(destine).isNull(), result.done());
    if (result.done()) {
        QCOMPARE(db.column(QStringLiteral("SELECT ACTION FROM AUDIT_LOG ORDER BY ROW_ID")),
                 (QStringList{QStringLiteral("未到"), QStringLiteral("撤消未到")}));
        // Taken back, it holds its slot again.
        QCOMPARE(TDestineInfoObj().IsRoomDestined(r.peony, start.time().hour(), Today), std::optional<bool>(true));
        // Same party and same clock as the successful call, so only the missing record can cause
        // this refusal.
        const DestineActionResult again = DestineActions::UndoNoShow(party);
        QCOMPARE(again.message.text, QStringLiteral("没有标记为未到！"));
    }
    QVERIFY(db.messages.shown.isEmpty());
}

void TestNoShows::figuresSumsAndCallLogStayAsTheyWere()
{
    TestDatabase db;
    Restaurant r(db);
    db.clock.set(at(Today, 19));
    const int paid = r.book(r.lotus, at(Today.addDays(-3), 18), StateCode::Paid);
    // Gives the customer one finished visit of 680 three days ago, inside the seven days that the
    // sums and the call list cover. Without it the figures would be empty and prove little.
    r.f.pay(r.f.openBill(paid), 680, 1, RecordFixture::text(at(Today.addDays(-3), 21)));
    const int late = r.book(r.peony, at(Today, 18));
    // Gathers the figures as strings so that before and after compare in one step. The five fixed
    // values come first and the month's counts by day and pay state follow. A failed sum gives -1,
    // which cannot be mistaken for takings.
    const auto figures = [&] {
        TPayBillInfoObj payments;
        const std::optional<TPaymentSums> sums =
            payments.SumPayments(PaymentSumMode::Days, Today.addDays(-7), Today, QString());
        RecordingGrid calls;
        TNotReceiveInfoObj().ShowReceived(7, calls, Today.addDays(-7), Today);
        QList<TDayPayStateCount> month = TDestineInfoObj().CountMonthPayStates(Today).value_or(QList<TDayPayStateCount>());
        QStringList counted;
        for (const TDayPayStateCount &day : month)
            counted.append(QStringLiteral("%1 %2 %3").arg(day.day.toString(Qt::ISODate), day.payState).arg(day.count));
        const TCustomerFigures history = payments.GetCustomerFigures(7).value_or(TCustomerFigures{});
        return QStringList{QString::number(history.visits), QString::number(history.total),
                           QString::number(history.last), QString::number(sums ? sums->DUE_CHARGE : -1),
                           QString::number(calls.rows.size())}
            + counted;
    };
    const QStringList before = figures();
    // One visit, 680 in total, 680 at the last visit, 680 due in the period, and two answered
    // calls, one for each booking. The month's counts are cut off here but take part in the full
    // comparison after the recording.
    QCOMPARE(before.mid(0, 5), (QStringList{"1", "680", "680", "680", "2"}));
    QCOMPARE(TPayBillInfoObj().GetCustomerFigures(7)->noShows, 0);

    QVERIFY(DestineActions::MarkNoShow(r.party(late, r.peony, at(Today, 18))).done());
    QCOMPARE(TPayBillInfoObj().GetCustomerFigures(7)->noShows, 1);
    // No payment, no takings, no visit: the figures and the answered calls are as they were.
    QCOMPARE(figures(), before);
    // The text brings its own two leading spaces because it is appended to a line of figures; with
    // no such party it is empty and adds nothing.
    QCOMPARE(NoShow::historyText(1), QStringLiteral("  未到 1 次"));
    QCOMPARE(NoShow::historyText(0), QString());
    QVERIFY(db.messages.shown.isEmpty());
}

void TestNoShows::aFailedStepWritesNothingAndTellsAfterwards()
{
    TestDatabase db;
    const TransactionWatch watch;
    Restaurant r(db);
    db.clock.set(at(Today, 19));
    const int destine = r.book(r.peony, at(Today, 18));
    r.setRoom(r.peony, StateCode::RoomReserved);
    // Makes the audit entry the failing step, so that the recording is broken off by a real
    // database error.
    db.failWrites(QStringLiteral("no_audit"), QStringLiteral("BEFORE INSERT"), QStringLiteral("AUDIT_LOG"), QString(),
                  QStringLiteral("audit full"));
    const DestineActionResult failed = DestineActions::MarkNoShow(r.party(destine, r.peony, at(Today, 18)));
    QCOMPARE(failed.outcome, Outcome::Failed);
    QCOMPARE(failed.message.text, QStringLiteral("标记未到失败！"));
    QCOMPARE(db.messages.shown.size(), 1);
    QVERIFY(db.messages.shown.first().text.contains(QStringLiteral("audit full")));
    // Together with the one message counted above, this shows that the error was told after the
    // transaction had ended, so no lock is held while a user reads it.
    QCOMPARE(watch.insideTransaction, QStringList());
    QVERIFY(!db.connection().inTransaction());
    // Neither the time nor the room's release may remain without the audit entry: the three are
    // kept together or not at all.
    QVERIFY(r.noShowTime(destine).isNull());
    QCOMPARE(r.f.useState(r.peony), StateCode::RoomReserved);
}

// No widgets are created here, since the lists go into RecordingGrid, so a core application
// without a display is enough.
QTEST_GUILESS_MAIN(TestNoShows)
#include "tst_no_shows.moc"
