/*
 * Runs the reservation, call log, room and front-desk code against a TestDatabase that each test
 * builds for itself, so no rows pass from one test to the next. The helpers fill it with rooms,
 * customers, calls and bookings; a test then calls the code and compares what reached the tables,
 * a RecordingGrid or the recorded messages. The objects under test are created without being given
 * a database, so the TestDatabase has to exist before they are used. Tests that depend on the
 * current slot also set db.clock before the call. Pairs of functions X_data and X run one test
 * body over a table of cases.
 */
#include "DestineActions.h"
#include "DestineClassUnit.h"
#include "RecordingGrid.h"
#include "RoomClassUnit.h"

#include "RecordFixture.h"
#include "TestDatabase.h"
#include "TransactionWatch.h"

// Reservations, the slot rule, the day lists, the call log and the room facts, on a small
// database of two room types. The clock stands at 2026-06-15 12:00 unless a test moves it.
class TestReservations : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds tests through the meta-object system, so a test has to be a private slot here.
    // It runs them in order of declaration, but none needs the rows of another.
    void addDestineStoresEveryColumn();
    // Qt Test pairs a slot named X_data with the slot X and runs X once for each row. The two
    // names have to change together, or X runs without its data.
    void slotCheck_data();
    void slotCheck();
    void pastDayRefusedBeforeAnyQuery();
    void isRoomDestined_data();
    void isRoomDestined();
    void payStateReadWriteAndDelete();
    void showDestineHidesTheRecordFields();
    void destineListForTodayAndLaterDays();
    void destineListFilters();
    void roomUseStateOfEachRoom();
    void roomUseStateLatestStartMustBeNewest();
    void roomUseStateTypeFilter();
    void markDestinedRoomsOnlyInTheCurrentSlot();
    void missedCallsMatchEveryPhoneOfACustomer();
    void answeredCallsIncludeTheWholeLastDay();
    void roomInfo();
    void roomStateWritesKeepOtherParties_data();
    void roomStateWritesKeepOtherParties();
    void frontDeskUnitsOfWork();
    void openBillKeepsAPartyEatingNow_data();
    void openBillKeepsAPartyEatingNow();
    void unitsOfWorkTellAfterTheirTransaction();
};

namespace {

// Has to be the day the test clock starts on. Relative days are counted from it, while many
// expected texts spell it out as 2026-06-15, so a new date means changing those texts too.
const QDate Today(2026, 6, 15);

// Builds a local time. The hour has to lie within 0 to 23: QTime(24, 0) is invalid, so midnight at
// the end of a day is written as hour 0 of the next day.
QDateTime at(const QDate &day, int hour, int minute = 0, int second = 0)
{
    return QDateTime(day, QTime(hour, minute, second));
}

int addRoomType(TestDatabase &db, const QString &name)
{
    return RecordFixture(db).roomType(name);
}

// Use states in these tests: "0" is free, "1" reserved and "2" occupied. A room starts free unless
// the caller says otherwise.
int addRoom(TestDatabase &db, const QString &name, int typeId, const QString &useState = "0")
{
    return RecordFixture(db).room(name, typeId, useState);
}

QString useState(TestDatabase &db, int roomId)
{
    return RecordFixture(db).useState(roomId);
}

// Fills a reservation record without storing it, so a test can change fields before AddDestine.
// The pay states used here are JF0 for booked, JF1 for consuming and JF4 for paid. PHONE_TIME and
// CREATE_DATE are always 09:00 on Today, whatever the start, so tests about those columns have to
// set them.
TDestine booking(TestDatabase &db, int roomId, const QDateTime &start, const QString &payState = "JF0")
{
    TDestine d;
    d.DESTINE_NBR = QStringLiteral("13800000000");
    d.PHONE_TIME = at(Today, 9);
    d.PREPARE_TIME = start;
    d.SERV_ID = 7;
    d.SERV_NAME = QStringLiteral("张三");
    d.SEX = QStringLiteral("0");
    d.MANAGER_ID = 1;
    d.ROOM_ID = roomId;
    // The reservation row carries its own copy of the room's name and type. Both are read back
    // from ROOM, so the room must be added before its booking.
    d.ROOM_NAME = db.value(QStringLiteral("SELECT ROOM_NAME FROM ROOM WHERE ROOM_ID = :id"), {{"id", roomId}}).toString();
    d.ROOM_TYPE_ID = db.value(QStringLiteral("SELECT ROOM_TYPE_ID FROM ROOM WHERE ROOM_ID = :id"), {{"id", roomId}}).toInt();
    d.CREATE_DATE = at(Today, 9);
    d.STATE = QStringLiteral("G0A");
    d.DESTINE_FLAG = QStringLiteral("0");
    d.PAY_STATE = payState;
    return d;
}

// Stores through AddDestine, which does not apply the slot rule. Tests can therefore put two
// bookings of one room into the same slot, as the 11:00 and 13:00 ones in
// roomUseStateLatestStartMustBeNewest.
int book(TestDatabase &db, int roomId, const QDateTime &start, const QString &payState = "JF0")
{
    TDestineInfoObj destines;
    // qFatal and not QVERIFY: the QtTest macros return without a value on failure, so they do not
    // compile in a function that returns int.
    if (!destines.AddDestine(booking(db, roomId, start, payState)))
        qFatal("booking failed");
    // The row just added has the highest id, so MAX finds it independently of the object under
    // test. NewDestineId is then held against it, and has to be asked on the same object that did
    // the insert.
    const int id = db.value(QStringLiteral("SELECT MAX(DESTINE_ID) FROM DESTINE")).toInt();
    if (destines.NewDestineId() != id)
        qFatal("AddDestine gave %d, the table holds %d", destines.NewDestineId(), id);
    return id;
}

// Sex "1" is shown as 女 in the call lists, and the work unit is the same for every customer made
// here. An empty phone string stands for a number the customer does not have.
void addCustomer(TestDatabase &db, int servId, const QString &name, const QString &nbr1, const QString &nbr2,
                 const QString &nbr3)
{
    RecordFixture::Customer customer;
    customer.id = servId;
    customer.name = name;
    customer.phone1 = nbr1;
    customer.phone2 = nbr2;
    customer.phone3 = nbr3;
    customer.sex = QStringLiteral("1");
    customer.workUnit = QStringLiteral("某公司");
    RecordFixture(db).customer(customer);
}

// Call time and creation time are set to the same moment, so a test using this helper cannot tell
// which of the two a list filters or sorts by. State "0" is listed as 未处理 and "1" as 已处理.
void addCall(const QString &nbr, const QDateTime &when, const QString &state = "0")
{
    TPNotReceive call;
    call.DESTINE_NBR = nbr;
    call.PHONE_TIME = when;
    call.CREATE_DATE = when;
    call.STATE = state;
    // A failed insert ends the whole program, since a QVERIFY here would leave only this helper
    // and let the test run on with a call missing.
    if (!TNotReceiveInfoObj().AddNotReceive(call))
        qFatal("call log insert failed");
}

} // namespace

// Reads the raw row back with SELECT * instead of a list, so the stored text formats are pinned as
// well as the values. The list and slot queries compare against these same columns.
void TestReservations::addDestineStoresEveryColumn()
{
    TestDatabase db;
    const int type = addRoomType(db, QStringLiteral("大包间"));
    const int room = addRoom(db, QStringLiteral("牡丹厅"), type);
    // The odd seconds show that times are stored to the second: 18:30:15 must come back as
    // "2026-06-15 18:30:15".
    TDestine d = booking(db, room, at(Today, 18, 30, 15));
    // A leap day, and a field holding a date without a time: it is stored with midnight added, as
    // "1980-02-29 00:00:00".
    d.BIRTHDAY = QDate(1980, 2, 29);
    d.CARD_ID = 3;
    d.RECOMMEND_ID = 4;
    d.RECOMMEND_NAME = QStringLiteral("李四");
    d.PEC_RECORD = QStringLiteral("靠窗");
    d.DEPICTION = QStringLiteral("生日宴");
    QVERIFY(TDestineInfoObj().AddDestine(d));

    QSqlQuery row = db.exec(QStringLiteral("SELECT * FROM DESTINE"));
    QVERIFY(row.next());
    QVERIFY(row.value("DESTINE_ID").toInt() > 0);
    QCOMPARE(row.value("PREPARE_TIME").toString(), QStringLiteral("2026-06-15 18:30:15"));
    QCOMPARE(row.value("PHONE_TIME").toString(), QStringLiteral("2026-06-15 09:00:00"));
    QCOMPARE(row.value("BIRTHDAY").toString(), QStringLiteral("1980-02-29 00:00:00"));
    QCOMPARE(row.value("ROOM_ID").toInt(), room);
    QCOMPARE(row.value("ROOM_NAME").toString(), QStringLiteral("牡丹厅"));
    QCOMPARE(row.value("ROOM_TYPE_ID").toInt(), type);
    QCOMPARE(row.value("RECOMMEND_NAME").toString(), QStringLiteral("李四"));
    QCOMPARE(row.value("PEC_RECORD").toString(), QStringLiteral("靠窗"));
    QCOMPARE(row.value("DEPICTION").toString(), QStringLiteral("生日宴"));
    QCOMPARE(row.value("PAY_STATE").toString(), QStringLiteral("JF0"));
    QCOMPARE(row.value("DESTINE_FLAG").toString(), QStringLiteral("0"));
    // booking() leaves ADDRESS unset. toString gives an empty text for NULL as well as for an
    // empty string, so this check accepts either.
    QVERIFY(row.value("ADDRESS").toString().isEmpty());
    QVERIFY(!row.next());
    QVERIFY(db.messages.shown.isEmpty());
}

// The day splits at 16:00: midday runs from 00:00:00 to 15:59:59, evening from 16:00:00 to the end
// of the day. A booking blocks its room for its own day and slot while it is JF0 or JF1. The
// refusal names the slot, and for a later day adds 这天.
void TestReservations::slotCheck_data()
{
    QTest::addColumn<QDateTime>("existing");
    QTest::addColumn<QString>("existingPay");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QString>("refusal"); // empty: the booking may be made

    const QDate later = Today.addDays(3);
    // 11:00 and 15:59 are nearly five hours apart and still collide, because the slot is compared
    // and not the distance between the times.
    QTest::newRow("15:59 against a live midday booking")
        << at(Today, 11) << "JF0" << at(Today, 15, 59) << "牡丹厅客房上午已经预定,当日上午不能再预定！";
    // One second lies between 15:59:59 and 16:00:00, yet they fall in different slots, so the new
    // booking passes.
    QTest::newRow("16:00 is tested against the evening only")
        << at(Today, 15, 59, 59) << "JF0" << at(Today, 16) << "";
    QTest::newRow("evening today") << at(Today, 16) << "JF1" << at(Today, 23, 59, 59)
                                   << "牡丹厅客房晚上已经预定,当日晚上不能再预定！";
    QTest::newRow("consuming blocks") << at(Today, 12) << "JF1" << at(Today, 12)
                                      << "牡丹厅客房上午已经预定,当日上午不能再预定！";
    // A paid party has left, so its slot can be booked again. IsRoomDestined differs here: it
    // still counts a paid reservation.
    QTest::newRow("paid never blocks") << at(Today, 12) << "JF4" << at(Today, 12) << "";
    QTest::newRow("later day midday") << at(later, 0) << "JF0" << at(later, 15, 59)
                                      << "牡丹厅客房这天上午已经预定,当日上午不能再预定！";
    QTest::newRow("later day evening") << at(later, 16) << "JF0" << at(later, 20)
                                       << "牡丹厅客房这天晚上已经预定,当日晚上不能再预定！";
    QTest::newRow("other day same slot") << at(later, 12) << "JF0" << at(later.addDays(1), 12) << "";
    // 08:00 lies four hours before the test clock, but the slot check refuses past days, not past
    // hours. DestineActions::Book is what turns down an earlier hour of today, as
    // frontDeskUnitsOfWork shows.
    QTest::newRow("earlier hour today passes") << at(later, 12) << "JF0" << at(Today, 8) << "";
}

// The refusal text also carries the expected answer: empty means CheckDestineSlot returns true and
// shows nothing, anything else means false and exactly one box with that text.
void TestReservations::slotCheck()
{
    QFETCH(QDateTime, existing);
    QFETCH(QString, existingPay);
    QFETCH(QDateTime, start);
    QFETCH(QString, refusal);

    TestDatabase db;
    const int type = addRoomType(db, QStringLiteral("大包间"));
    const int room = addRoom(db, QStringLiteral("牡丹厅"), type);
    const int other = addRoom(db, QStringLiteral("芙蓉厅"), type);
    book(db, room, existing, existingPay);

    TDestineInfoObj destines;
    QCOMPARE(destines.CheckDestineSlot(room, QStringLiteral("牡丹厅"), start), refusal.isEmpty());
    if (refusal.isEmpty()) {
        QVERIFY(db.messages.shown.isEmpty());
    } else {
        QCOMPARE(db.messages.shown.size(), 1);
        QCOMPARE(db.messages.shown[0].text, refusal);
        QCOMPARE(db.messages.shown[0].icon, MessageIcon::None);
    }
    // Another room's slot is never touched by this booking.
    db.messages.clear();
    // Messages pile up in db.messages, so they are cleared first; otherwise the refusal from the
    // first call would fail the emptiness check after this one.
    QVERIFY(destines.CheckDestineSlot(other, QStringLiteral("芙蓉厅"), start));
    QVERIFY(db.messages.shown.isEmpty());
}

// 23:59 yesterday is the latest minute of a past day, so this pins the edge of the rule. A past
// day gets its own caption and a warning icon, while a taken slot is told without an icon.
void TestReservations::pastDayRefusedBeforeAnyQuery()
{
    TestDatabase db;
    // Without the table any query would fail with an error box of its own.
    db.exec(QStringLiteral("DROP TABLE DESTINE"));
    TDestineInfoObj destines;
    QVERIFY(!destines.CheckDestineSlot(1, QStringLiteral("牡丹厅"), at(Today.addDays(-1), 23, 59)));
    QCOMPARE(db.messages.shown.size(), 1);
    QCOMPARE(db.messages.shown[0].text, QStringLiteral("预定时间小于当前时间,不能预定！"));
    QCOMPARE(db.messages.shown[0].caption, QStringLiteral("提醒"));
    QCOMPARE(db.messages.shown[0].icon, MessageIcon::Warning);
}

// The slot asked for is given as an hour: 0 to 15 mean midday, 16 to 23 evening. Asking with hour
// 10 therefore finds a booking that starts at 12:00.
void TestReservations::isRoomDestined_data()
{
    QTest::addColumn<QString>("payState");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("destined");

    // Unlike in CheckDestineSlot, JF4 counts: the question is whether the room has a reservation
    // in the slot, not whether it could be booked.
    QTest::newRow("paid still counts") << "JF4" << at(Today, 12) << 10 << Today << true;
    QTest::newRow("15:59 is midday") << "JF0" << at(Today, 15, 59, 59) << 15 << Today << true;
    QTest::newRow("midday booking, evening asked") << "JF0" << at(Today, 15, 59) << 16 << Today << false;
    QTest::newRow("16:00 is evening") << "JF1" << at(Today, 16) << 23 << Today << true;
    QTest::newRow("evening booking, midday asked") << "JF0" << at(Today, 16) << 0 << Today << false;
    QTest::newRow("other day") << "JF0" << at(Today, 12) << 12 << Today.addDays(1) << false;
}

void TestReservations::isRoomDestined()
{
    QFETCH(QString, payState);
    QFETCH(QDateTime, start);
    QFETCH(int, hour);
    QFETCH(QDate, day);
    QFETCH(bool, destined);

    TestDatabase db;
    const int type = addRoomType(db, QStringLiteral("大包间"));
    const int room = addRoom(db, QStringLiteral("牡丹厅"), type);
    const int other = addRoom(db, QStringLiteral("芙蓉厅"), type);
    book(db, room, start, payState);
    TDestineInfoObj destines;
    QCOMPARE(destines.IsRoomDestined(room, hour, day).value(), destined);
    // The second room has no booking at all, so a query that forgot to filter by room would answer
    // true here in the rows where the first room is destined.
    QVERIFY(!destines.IsRoomDestined(other, hour, day).value());
}

// The evening booking is a control: the write and the delete aimed at the midday one must leave it
// alone. It keeps JF0 after SetPayState and is the one row left at the end.
void TestReservations::payStateReadWriteAndDelete()
{
    TestDatabase db;
    const int room = addRoom(db, QStringLiteral("牡丹厅"), addRoomType(db, QStringLiteral("大包间")));
    const int id = book(db, room, at(Today, 12));
    const int kept = book(db, room, at(Today, 18));
    TDestineInfoObj destines;
    QVERIFY(destines.HasPayState(id, QStringLiteral("JF0")).value());
    QVERIFY(!destines.HasPayState(id, QStringLiteral("JF1")).value());
    QVERIFY(destines.SetPayState(id, QStringLiteral("JF1")));
    QVERIFY(destines.HasPayState(id, QStringLiteral("JF1")).value());
    QVERIFY(destines.HasPayState(kept, QStringLiteral("JF0")).value());
    QVERIFY(destines.DeleteDestine(id));
    // A deleted reservation still gives a usable answer: value() holds false, so a missing row is
    // not reported as an error.
    QVERIFY(!destines.HasPayState(id, QStringLiteral("JF1")).value());
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM DESTINE")).toInt(), 1);
}

// Shows one reservation in the grid with its codes turned into words and with names taken from the
// card, type and room. Two conditions have to hold for a row to appear: the id and the day of the
// start.
void TestReservations::showDestineHidesTheRecordFields()
{
    TestDatabase db;
    db.exec(QStringLiteral("INSERT INTO CARD (CARD_NAME, CREATE_DATE, STATE) VALUES ('金卡', '2026-01-01 00:00:00', 'G0A')"));
    const int room = addRoom(db, QStringLiteral("牡丹厅"), addRoomType(db, QStringLiteral("大包间")), "2");
    TDestine d = booking(db, room, at(Today, 18, 5));
    // Relies on the card inserted above being number 1 in an otherwise empty CARD table; the 金卡
    // check below would catch a different id.
    d.CARD_ID = 1;
    d.SEX = QStringLiteral("1");
    d.DESTINE_FLAG = QStringLiteral("1");
    d.PAY_STATE = QStringLiteral("JF1");
    QVERIFY(TDestineInfoObj().AddDestine(d));
    const int id = db.value(QStringLiteral("SELECT MAX(DESTINE_ID) FROM DESTINE")).toInt();

    RecordingGrid grid;
    // The right id with the wrong day lists nothing, so callers have to pass the day of the
    // reservation along with its id.
    TDestineInfoObj().ShowDestine(grid, id, Today.addDays(1));
    QVERIFY(grid.rows.isEmpty());
    TDestineInfoObj().ShowDestine(grid, id, Today);
    // The 33 columns of the reservation query, then whether a booked party has come (to its tile).
    QCOMPARE(grid.titles.size(), 34);
    QCOMPARE(grid.titles.first(), QStringLiteral("预定档案编号"));
    QCOMPARE(grid.titles.at(16), QStringLiteral("CREATE_DATE"));
    QCOMPARE(grid.titles.at(25), QStringLiteral("姓名"));
    QCOMPARE(grid.titles.at(32), QStringLiteral("消费状态"));
    QCOMPARE(grid.titles.last(), QStringLiteral("到店状态"));
    QCOMPARE(grid.hidden.size(), 25);
    // Hidden columns are counted from 1 while titles are indexed from 0. Columns 1 to 25 are
    // hidden, so the first visible one is column 26, which is titles.at(25), 姓名. Adding a column
    // to the query in front of it shifts both numbers.
    QVERIFY(grid.hidden.contains(1) && grid.hidden.contains(25) && !grid.hidden.contains(26));
    QCOMPARE(grid.rows.size(), 1);
    QCOMPARE(grid.cell(0, "预定档案编号"), QString::number(id));
    QCOMPARE(grid.cell(0, "性别"), QStringLiteral("女"));
    QCOMPARE(grid.cell(0, "所持卡"), QStringLiteral("金卡"));
    QCOMPARE(grid.cell(0, "预定标志"), QStringLiteral("前台预定"));
    QCOMPARE(grid.cell(0, "客房类型名称"), QStringLiteral("大包间"));
    QCOMPARE(grid.cell(0, "开始时间"), QStringLiteral("2026-06-15 18:05:00"));
    // The capacity is not set in this test: the 10 comes from the room that RecordFixture creates.
    QCOMPARE(grid.cell(0, "容量"), QStringLiteral("10"));
    // Comes from the room's stored state "2", as the day asked for is today.
    QCOMPARE(grid.cell(0, "使用状态"), QStringLiteral("占用"));
    QCOMPARE(grid.cell(0, "消费状态"), QStringLiteral("未结账"));
}

// For today the list takes the use state from the ROOM table; for a later day that state says
// nothing about the booking, so 预占 is shown instead. Pay states read JF0 as 未消费, JF1 as 未结账 and
// JF4 as 已结账.
void TestReservations::destineListForTodayAndLaterDays()
{
    TestDatabase db;
    const int big = addRoomType(db, QStringLiteral("大包间"));
    const int small = addRoomType(db, QStringLiteral("小包间"));
    const int peony = addRoom(db, QStringLiteral("牡丹厅"), big, "2");
    const int lotus = addRoom(db, QStringLiteral("荷花厅"), small, "0");
    addRoom(db, QStringLiteral("菊花厅"), small, "0"); // no reservation: not listed
    // The bookings are added in a different order from the expected list, so a list in order of
    // insertion would fail.
    book(db, lotus, at(Today, 18), "JF0");
    book(db, peony, at(Today, 12), "JF1");
    book(db, peony, at(Today, 19), "JF4");
    book(db, peony, at(Today.addDays(2), 12), "JF1");
    // An unknown pay state is listed as 未消费, the same as a booking nobody has come for yet.
    book(db, lotus, at(Today.addDays(2), 18), "XX9");

    RecordingGrid grid;
    TDestineInfoObj destines;
    // Type 0 means no filter by room type: rooms of both types are listed. The returned count
    // equals the rows written.
    QCOMPARE(destines.ShowDestineList(grid, 0, MealSlot::WholeDay, Today).value(), 3);
    QVERIFY(grid.hidden.isEmpty());
    QCOMPARE(grid.titles.size(), 34);
    // Type name, then room name: 大包间 before 小包间 in pinyin order.
    QCOMPARE(grid.column("客房名称"), (QStringList{"牡丹厅", "牡丹厅", "荷花厅"}));
    QCOMPARE(grid.column("使用状态"), (QStringList{"占用", "占用", "空闲"}));
    // Sorting by type and room name does not settle the order of the two 牡丹厅 rows. So only the
    // third row is checked by position, and the words of the first two are looked up with
    // contains.
    QCOMPARE(grid.column("消费状态").mid(2), (QStringList{"未消费"}));
    QVERIFY(grid.column("消费状态").contains("已结账") && grid.column("消费状态").contains("未结账"));

    // A later day shows every room as reserved, whatever its state now.
    QCOMPARE(destines.ShowDestineList(grid, 0, MealSlot::WholeDay, Today.addDays(2)).value(), 2);
    QCOMPARE(grid.column("使用状态"), (QStringList{"预占", "预占"}));
    QCOMPARE(grid.column("消费状态"), (QStringList{"未结账", "未消费"}));

    // A day without reservations returns 0 and also empties the grid, so rows of the previous call
    // do not stay on screen.
    QCOMPARE(destines.ShowDestineList(grid, 0, MealSlot::WholeDay, Today.addDays(1)).value(), 0);
    QVERIFY(grid.rows.isEmpty());
}

// Booking times sit on the slot edges: 00:00:00 and 15:59:59 belong to midday, 16:00:00 to
// evening. The midnight row comes second in the midday list because the order follows the room
// type before the time.
void TestReservations::destineListFilters()
{
    TestDatabase db;
    const int big = addRoomType(db, QStringLiteral("大包间"));
    const int small = addRoomType(db, QStringLiteral("小包间"));
    const int peony = addRoom(db, QStringLiteral("牡丹厅"), big);
    const int lotus = addRoom(db, QStringLiteral("荷花厅"), small);
    book(db, peony, at(Today, 15, 59, 59));
    book(db, peony, at(Today, 16));
    book(db, lotus, at(Today, 0));

    RecordingGrid grid;
    TDestineInfoObj destines;
    destines.ShowDestineList(grid, 0, MealSlot::Midday, Today);
    QCOMPARE(grid.column("开始时间"), (QStringList{"2026-06-15 15:59:59", "2026-06-15 00:00:00"}));
    destines.ShowDestineList(grid, 0, MealSlot::Evening, Today);
    QCOMPARE(grid.column("开始时间"), (QStringList{"2026-06-15 16:00:00"}));
    // Combines the type filter with a slot made from the key "9". The small type has one booking,
    // at 00:00, so a count of 1 shows that this key does not select the evening.
    QCOMPARE(destines.ShowDestineList(grid, small, DestineSlot::fromKey(QStringLiteral("9")), Today).value(), 1);
    QCOMPARE(grid.column("客房名称"), (QStringList{"荷花厅"}));
}

// Lists every room, booked or not, with a state worked out from the reservations of the asked
// slot: JF0 gives 预占, JF1 gives 占用, and JF4 or no reservation gives 空闲. The letters in front of
// the names keep the order plain.
void TestReservations::roomUseStateOfEachRoom()
{
    TestDatabase db;
    const int type = addRoomType(db, QStringLiteral("大包间"));
    // Stored as occupied but without a reservation, so it must be listed as 空闲. ShowDestineList,
    // in contrast, shows the stored state for today.
    const int free = addRoom(db, QStringLiteral("A空房"), type, "2");
    const int paid = addRoom(db, QStringLiteral("B已结"), type, "0");
    const int booked = addRoom(db, QStringLiteral("C预定"), type, "0");
    const int consuming = addRoom(db, QStringLiteral("D消费"), type, "0");
    const int evening = addRoom(db, QStringLiteral("E晚上"), type, "0");
    book(db, paid, at(Today, 11), "JF4");
    book(db, booked, at(Today, 12), "JF0");
    book(db, consuming, at(Today, 12), "JF1");
    book(db, evening, at(Today, 18), "JF0");
    Q_UNUSED(free);

    RecordingGrid grid;
    TDestineInfoObj destines;
    const int rooms = destines.ShowRoomUseState(grid, 0, MealSlot::Midday, Today, RoomTypeFilter::AllTypes).value();
    QCOMPARE(grid.hidden, (ColumnSet{1, 2}));
    QCOMPARE(grid.titles.mid(2), (QStringList{"客房名称", "使用状态"}));
    QCOMPARE(grid.column("客房名称"), (QStringList{"A空房", "B已结", "C预定", "D消费", "E晚上"}));
    // The room's stored state does not matter: the reservations of the slot decide.
    QCOMPARE(grid.column("使用状态"), (QStringList{"空闲", "空闲", "预占", "占用", "空闲"}));
    QCOMPARE(rooms, 5);

    // The same rooms asked for the evening: the three midday bookings no longer count and E晚上,
    // free at midday, turns 预占.
    destines.ShowRoomUseState(grid, 0, MealSlot::Evening, Today, RoomTypeFilter::AllTypes);
    QCOMPARE(grid.column("使用状态"), (QStringList{"空闲", "空闲", "空闲", "空闲", "预占"}));
    // No slot: the whole day, one row per room still.
    destines.ShowRoomUseState(grid, 0, MealSlot::WholeDay, Today, RoomTypeFilter::AllTypes);
    QCOMPARE(grid.column("客房名称"), (QStringList{"A空房", "B已结", "C预定", "D消费", "E晚上"}));
}

// When a room has several reservations in the slot, one of them has to be both the latest to start
// and the newest to decide its state. In the second room the 14:00 booking starts last and the
// 11:00 one is newest, so no reservation is both and the room gets no row: the count is 1, not 2.
void TestReservations::roomUseStateLatestStartMustBeNewest()
{
    TestDatabase db;
    const int type = addRoomType(db, QStringLiteral("大包间"));
    const int agreeing = addRoom(db, QStringLiteral("牡丹厅"), type);
    const int disagreeing = addRoom(db, QStringLiteral("荷花厅"), type);
    // booking() gives all four the same CREATE_DATE, so which one is newest follows from the order
    // of these calls. Reordering them changes the result.
    book(db, agreeing, at(Today, 11), "JF4");
    book(db, agreeing, at(Today, 13), "JF1"); // latest start and newest: decides
    book(db, disagreeing, at(Today, 14), "JF0"); // latest start, but created first
    book(db, disagreeing, at(Today, 11), "JF1");

    RecordingGrid grid;
    QCOMPARE(TDestineInfoObj().ShowRoomUseState(grid, 0, MealSlot::Midday, Today, RoomTypeFilter::AllTypes).value(), 1);
    QCOMPARE(grid.column("客房名称"), (QStringList{"牡丹厅"}));
    QCOMPARE(grid.column("使用状态"), (QStringList{"占用"}));
}

// OneType keeps to the type id passed in; AllTypes ignores that id, which is why the second call
// still passes the small type and gets 牡丹厅 as well.
void TestReservations::roomUseStateTypeFilter()
{
    TestDatabase db;
    const int big = addRoomType(db, QStringLiteral("大包间"));
    const int small = addRoomType(db, QStringLiteral("小包间"));
    addRoom(db, QStringLiteral("荷花厅"), small);
    addRoom(db, QStringLiteral("牡丹厅"), big);
    const int booked = addRoom(db, QStringLiteral("菊花厅"), small);
    addRoom(db, QStringLiteral("杜鹃厅"), small);
    book(db, booked, at(Today, 12));

    RecordingGrid grid;
    TDestineInfoObj destines;
    QCOMPARE(destines.ShowRoomUseState(grid, small, MealSlot::Midday, Today, RoomTypeFilter::OneType).value(), 3);
    // Pinyin order within the type: du, he, ju.
    QCOMPARE(grid.column("客房名称"), (QStringList{"杜鹃厅", "荷花厅", "菊花厅"}));
    QCOMPARE(grid.column("使用状态"), (QStringList{"空闲", "空闲", "预占"}));
    // Every type: all rooms, ordered by type id first.
    destines.ShowRoomUseState(grid, small, MealSlot::Midday, Today, RoomTypeFilter::AllTypes);
    // The big type was added first and has the lower id, so its room leads; the other three keep
    // their pinyin order.
    QCOMPARE(grid.column("客房名称"), (QStringList{"牡丹厅", "杜鹃厅", "荷花厅", "菊花厅"}));

    const int empty = addRoomType(db, QStringLiteral("空类型"));
    // A type without rooms is an ordinary empty result: 0 rows and a cleared grid.
    QCOMPARE(destines.ShowRoomUseState(grid, empty, MealSlot::Midday, Today, RoomTypeFilter::OneType).value(), 0);
    QVERIFY(grid.rows.isEmpty());
}

// MarkDestinedRooms takes day and slot from the clock and sets a room to "1" only when the room is
// free and has a JF0 reservation in that slot today. Each of the other four rooms breaks one of
// these conditions in the first call.
void TestReservations::markDestinedRoomsOnlyInTheCurrentSlot()
{
    TestDatabase db;
    const int type = addRoomType(db, QStringLiteral("大包间"));
    const int middayBooked = addRoom(db, QStringLiteral("A"), type, "0");
    const int eveningBooked = addRoom(db, QStringLiteral("B"), type, "0");
    const int consuming = addRoom(db, QStringLiteral("C"), type, "0");
    const int occupied = addRoom(db, QStringLiteral("D"), type, "2");
    const int tomorrow = addRoom(db, QStringLiteral("E"), type, "0");
    book(db, middayBooked, at(Today, 15, 59, 59));
    book(db, eveningBooked, at(Today, 16));
    book(db, consuming, at(Today, 12), "JF1");
    book(db, occupied, at(Today, 12));
    book(db, tomorrow, at(Today.addDays(1), 12));

    // One minute before the slot changes. The evening booking starts at 16:00, a minute ahead, and
    // still must not mark its room.
    db.clock.set(at(Today, 15, 59));
    TDestineInfoObj destines;
    destines.MarkDestinedRooms();
    QCOMPARE(useState(db, middayBooked), QStringLiteral("1"));
    QCOMPARE(useState(db, eveningBooked), QStringLiteral("0"));
    // The JF1 party does not count as a booking to mark, so the room keeps the "0" it was given;
    // setting "2" is left to MarkRoomConsuming.
    QCOMPARE(useState(db, consuming), QStringLiteral("0"));
    QCOMPARE(useState(db, occupied), QStringLiteral("2"));
    QCOMPARE(useState(db, tomorrow), QStringLiteral("0"));

    // Only the clock moves, no row is added, so the change of room B to "1" comes from the new
    // slot alone.
    db.clock.set(at(Today, 16));
    destines.MarkDestinedRooms();
    QCOMPARE(useState(db, eveningBooked), QStringLiteral("1"));
    QCOMPARE(useState(db, tomorrow), QStringLiteral("0"));
    QVERIFY(db.messages.shown.isEmpty());
}

// Each call is matched with the customers who hold its number in any of three phone fields. A
// shared number gives one row per customer: the single call from 333 is listed twice, for 101 and
// 102. Both end days count in full, so 23:59:59 on the last day is in and 00:00 of the next day is
// out.
void TestReservations::missedCallsMatchEveryPhoneOfACustomer()
{
    TestDatabase db;
    addCustomer(db, 101, QStringLiteral("王五"), "111", "222", "333");
    addCustomer(db, 102, QStringLiteral("赵六"), "444", "", "333"); // shares the third number
    addCall("222", at(Today, 9));
    addCall("333", at(Today, 10), "1");
    addCall("999", at(Today.addDays(1), 23, 59, 59));
    addCall("111", at(Today.addDays(2), 0)); // after the last day

    RecordingGrid grid;
    TNotReceiveInfoObj calls;
    // Customer id 0 means everybody, including callers who are not customers.
    calls.ShowNotReceive(0, grid, Today, Today.addDays(1));
    QCOMPARE(grid.titles, (QStringList{"来电号码", "来电时间", "处理状态", "档案编号", "客户名称", "性别",
                                       "生日", "工作单位", "职务", "喜好"}));
    QCOMPARE(grid.column("来电号码"), (QStringList{"222", "333", "333", "999"}));
    QCOMPARE(grid.column("处理状态"), (QStringList{"未处理", "已处理", "已处理", "未处理"}));
    QCOMPARE(grid.cell(0, "客户名称"), QStringLiteral("王五"));
    QCOMPARE(grid.cell(0, "性别"), QStringLiteral("女"));
    QCOMPARE(grid.cell(0, "工作单位"), QStringLiteral("某公司"));
    // The two rows belong to the same call and time, so nothing fixes which customer comes first;
    // comparing as a set accepts both orders.
    QCOMPARE(QSet<QString>({grid.cell(1, "档案编号"), grid.cell(2, "档案编号")}), (QSet<QString>{"101", "102"}));
    // A number no customer holds is listed once, without a customer.
    QVERIFY(grid.cell(3, "档案编号").isEmpty());
    QCOMPARE(grid.cell(3, "性别"), QStringLiteral("未知"));

    // With a customer id, 333 appears once, as the row for 102 is left out, and 999 drops out
    // because it has no customer. The longer range now lets in the call from 111.
    calls.ShowNotReceive(101, grid, Today, Today.addDays(2));
    QCOMPARE(grid.column("来电号码"), (QStringList{"222", "333", "111"}));
    // A range whose end lies before its start is taken as it stands and gives an empty list; the
    // days are not swapped.
    calls.ShowNotReceive(0, grid, Today.addDays(1), Today);
    QVERIFY(grid.rows.isEmpty());
}

// Answered calls are read from the reservations. CREATE_DATE decides whether a row lies in the
// range and PHONE_TIME decides the order, so the two are set apart here on purpose.
void TestReservations::answeredCallsIncludeTheWholeLastDay()
{
    TestDatabase db;
    const int room = addRoom(db, QStringLiteral("牡丹厅"), addRoomType(db, QStringLiteral("大包间")));
    TDestineInfoObj destines;
    TDestine first = booking(db, room, at(Today, 12));
    first.CREATE_DATE = at(Today, 0);
    first.PHONE_TIME = at(Today, 8);
    first.DESTINE_FLAG = QStringLiteral("1");
    TDestine last = booking(db, room, at(Today, 18));
    last.CREATE_DATE = at(Today.addDays(1), 23, 59, 59);
    // Created later than the first one but phoned an hour earlier, at 07:00 against 08:00, so it
    // has to be listed first.
    last.PHONE_TIME = at(Today, 7);
    last.SERV_ID = 8;
    last.SEX = QStringLiteral("");
    TDestine outside = booking(db, room, at(Today, 19));
    // Created one second before the range opens. Its PHONE_TIME of 09:00 lies inside the range, so
    // filtering by the wrong column would let it in.
    outside.CREATE_DATE = at(Today.addDays(-1), 23, 59, 59);
    QVERIFY(destines.AddDestine(first) && destines.AddDestine(last) && destines.AddDestine(outside));

    RecordingGrid grid;
    TNotReceiveInfoObj calls;
    calls.ShowReceived(0, grid, Today, Today.addDays(1));
    QCOMPARE(grid.titles, (QStringList{"来电号码", "来电时间", "档案编号", "客户名称", "性别", "生日",
                                       "工作单位", "职务", "喜好"}));
    QCOMPARE(grid.column("来电时间"), (QStringList{"2026-06-15 07:00:00", "2026-06-15 08:00:00"}));
    QCOMPARE(grid.column("性别"), (QStringList{"未知", "男"}));
    // Filters by SERV_ID: booking() sets 7 and the second reservation was changed to 8, so one row
    // remains.
    calls.ShowReceived(7, grid, Today, Today.addDays(1));
    QCOMPARE(grid.column("档案编号"), (QStringList{"7"}));
}

// Covers the lookups and the use state of a room. An id that is not found gives 0, not an error or
// a message, so callers have to treat 0 as no room or no type.
void TestReservations::roomInfo()
{
    TestDatabase db;
    const int type = addRoomType(db, QStringLiteral("大包间"));
    const int room = addRoom(db, QStringLiteral("牡丹厅"), type, "0");
    const int other = addRoom(db, QStringLiteral("荷花厅"), type, "2");
    // STATE says whether the room record is valid, which is apart from its use state: this room
    // stays at "2", occupied, while its record is withdrawn.
    db.exec(QStringLiteral("UPDATE ROOM SET STATE = 'G0X' WHERE ROOM_ID = :id"), {{"id", other}});
    db.exec(QStringLiteral("INSERT INTO CONSUME (DESTINE_ID, SERV_ID, SERV_NAME, ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, "
                           "MANAGER_ID, CREATE_DATE, STATE) VALUES (1, 7, '张三', :room, '牡丹厅', :type, 1, "
                           "'2026-06-15 12:00:00', 'G0A')"), {{"room", room}, {"type", type}});
    const int bill = db.value(QStringLiteral("SELECT MAX(BILL_ID) FROM CONSUME")).toInt();
    book(db, room, at(Today.addDays(-2), 12), "JF4");
    book(db, other, at(Today.addDays(-1), 12), "JF4");
    book(db, room, at(Today, 12), "JF1"); // newest, but not paid

    TRoomInfo rooms;
    QCOMPARE(rooms.GetBillRoomId(bill).value(), room);
    QCOMPARE(rooms.GetBillRoomId(999).value(), 0);
    QCOMPARE(rooms.GetRoomTypeId(room).value(), type);
    QCOMPARE(rooms.GetRoomTypeId(999).value(), 0);

    // A JF1 reservation stands on this room at 12:00 today, yet it is not in use: the answer comes
    // from the stored use state, not from the reservations.
    QVERIFY(!rooms.IsRoomInUse(room).value());
    QVERIFY(rooms.SetRoomUseState(room, QStringLiteral("1")));
    QCOMPARE(useState(db, room), QStringLiteral("1"));
    // Reserved counts as in use just as occupied does; only "0" among the three states means free.
    QVERIFY(rooms.IsRoomInUse(room).value());
    rooms.SetRoomUseState(room, QStringLiteral("2"));
    QVERIFY(rooms.IsRoomInUse(room).value());
    // An invalid room is never in use, whatever its state says.
    QVERIFY(!rooms.IsRoomInUse(other).value());
    QVERIFY(db.messages.shown.isEmpty());
}

// The rule-keeping writes of the booking, front-desk and checkout actions.
void TestReservations::roomStateWritesKeepOtherParties_data()
{
    // Booking sets "1" but never lowers "2", and consuming sets "2". Release looks at the room's
    // other reservations of today: any JF1 keeps it at "2", else a JF0 in the running slot makes
    // it "1", else it becomes "0".
    QTest::addColumn<QString>("write");       // booked, consuming, release
    QTest::addColumn<QString>("before");      // the room's state
    QTest::addColumn<int>("hourNow");
    QTest::addColumn<QStringList>("others");  // other reservations of the room: "hour/payState[/+days]"
    QTest::addColumn<QString>("after");

    QTest::newRow("booked over free") << "booked" << "0" << 10 << QStringList() << "1";
    QTest::newRow("booked over occupied leaves it occupied") << "booked" << "2" << 10 << QStringList() << "2";
    QTest::newRow("consuming over reserved") << "consuming" << "1" << 12 << QStringList() << "2";
    QTest::newRow("release of an empty room") << "release" << "2" << 14 << QStringList() << "0";
    QTest::newRow("midday paid late, evening party eating") << "release" << "2" << 17 << QStringList{"18/JF1"} << "2";
    // The slot is not looked at for a party that is eating: at 17:00 the evening slot runs, but
    // the JF1 party from 12:00 still sits there.
    QTest::newRow("a party eating since midday stays") << "release" << "2" << 17 << QStringList{"12/JF1"} << "2";
    QTest::newRow("future booking cancelled while a party eats") << "release" << "2" << 12
                                                                 << QStringList{"12/JF1", "18/JF0/+1"} << "2";
    // 13:00 and 14:00 are both midday, so the room goes to "1" for the party to come. In the next
    // row the booking is for 18:00 and the room is free until then.
    QTest::newRow("booked for the slot running now") << "release" << "2" << 13 << QStringList{"14/JF0"} << "1";
    QTest::newRow("booked for the other slot") << "release" << "2" << 13 << QStringList{"18/JF0"} << "0";
    QTest::newRow("paid ones hold nothing") << "release" << "2" << 20 << QStringList{"18/JF4"} << "0";
}

// The leaving reservation stays in the table as JF1, so ReleaseRoom has to skip it by its id.
// Otherwise the room with no other party would be kept at "2" instead of going to "0".
void TestReservations::roomStateWritesKeepOtherParties()
{
    QFETCH(QString, write);
    QFETCH(QString, before);
    QFETCH(int, hourNow);
    QFETCH(QStringList, others);
    QFETCH(QString, after);

    TestDatabase db;
    RecordFixture shop(db);
    const int room = shop.room(QStringLiteral("牡丹厅"), shop.roomType(QStringLiteral("大包间")), before);
    for (const QString &other : others) {
        // "18/JF0/+1" is a booking at 18:00 tomorrow: toInt reads "+1" as 1. Without a third part
        // value(2) gives an empty string, which converts to 0, so the booking is for today.
        const QStringList parts = other.split(QLatin1Char('/'));
        shop.booking(room, at(Today.addDays(parts.value(2).toInt()), parts.at(0).toInt()), parts.at(1));
    }
    // The reservation that is leaving: paid at midday, whatever the order of the caller's steps.
    const int leaving = shop.booking(room, at(Today, 12), QStringLiteral("JF1"));
    // Has to stand before the write, because ReleaseRoom takes the running slot from the clock.
    db.clock.set(at(Today, hourNow));

    TRoomInfo rooms;
    bool ok = false;
    if (write == "booked")
        ok = rooms.MarkRoomBooked(room);
    else if (write == "consuming")
        ok = rooms.MarkRoomConsuming(room);
    else
        ok = rooms.ReleaseRoom(room, leaving);
    QVERIFY(ok);
    QCOMPARE(shop.useState(room), after);
    QVERIFY(db.messages.shown.isEmpty());
}

// Follows one party through booking, bill, move and cancel. The steps build on each other: each
// uses the rows and room states left by the one before, and the audit log at the end proves which
// of them wrote.
void TestReservations::frontDeskUnitsOfWork()
{
    TestDatabase db;
    RecordFixture f(db);
    db.clock.set(at(Today, 12));
    const int type = addRoomType(db, QStringLiteral("大包间"));
    const int peony = addRoom(db, QStringLiteral("牡丹厅"), type);
    const int lotus = addRoom(db, QStringLiteral("芙蓉厅"), type);
    using Outcome = DestineActionResult::Outcome;

    // A booking for now marks its room; a second one for the slot is refused, and says why.
    const DestineActionResult booked = DestineActions::Book(booking(db, peony, at(Today, 13)));
    QCOMPARE(booked.outcome, Outcome::Done);
    QCOMPARE(booked.message.text, QStringLiteral("处理成功！"));
    QCOMPARE(useState(db, peony), QStringLiteral("1"));
    // 14:00 falls into the midday slot already held by the 13:00 booking. The refusal comes back
    // in the result and is not shown, which the last line of this test confirms.
    const DestineActionResult twice = DestineActions::Book(booking(db, peony, at(Today, 14)));
    QCOMPARE(twice.outcome, Outcome::Refused);
    QCOMPARE(twice.message.text, QStringLiteral("牡丹厅客房上午已经预定,当日上午不能再预定！"));
    // 11:00 is an hour before the clock. The start is refused although the day is today and the
    // room is free.
    QCOMPARE(DestineActions::Book(booking(db, lotus, at(Today, 11))).message.text, QStringLiteral("预定时间不能小于当前时间！"));
    QCOMPARE(f.count(QStringLiteral("DESTINE")), 1);

    // Opening the bill twice writes once.
    const DestineParty party{booked.destineId, 7, QStringLiteral("张三"), peony, QStringLiteral("牡丹厅"), type, at(Today, 13)};
    QVERIFY(DestineActions::OpenBill(party).done());
    // The repeat reports success but adds no rows, so a second click on the same party is
    // harmless. It also leaves no second 点单 in the audit log.
    QVERIFY(DestineActions::OpenBill(party).done());
    QCOMPARE(f.count(QStringLiteral("CONSUME")), 1);
    QCOMPARE(f.count(QStringLiteral("BILL_ACCOUNT")), 1);
    QCOMPARE(useState(db, peony), QStringLiteral("2"));
    QCOMPARE(ReadPayState(party.destineId), std::optional<PayState>(PayState::Consuming));

    // Moved as a consuming party: the new room occupied, the old one free.
    QVERIFY(DestineActions::Convert(party, PayState::Consuming, {lotus, QStringLiteral("芙蓉厅"), type}).done());
    QCOMPARE(useState(db, lotus), QStringLiteral("2"));
    QCOMPARE(useState(db, peony), QStringLiteral("0"));
    DestineParty moved = party;
    moved.roomId = lotus;
    moved.roomName = QStringLiteral("芙蓉厅");
    // Seen as booked by a desk whose list was behind: nothing is written.
    QCOMPARE(DestineActions::Cancel(moved, PayState::Booked).outcome, Outcome::Failed);
    // Paid at another desk meanwhile: the cancel says so.
    db.exec("UPDATE DESTINE SET PAY_STATE = 'JF4'");
    const DestineActionResult paid = DestineActions::Cancel(moved, PayState::Consuming);
    QCOMPARE(paid.outcome, Outcome::Refused);
    QCOMPARE(paid.message.text, QStringLiteral("已经结过账！"));
    QCOMPARE(f.count(QStringLiteral("CONSUME")), 1);
    // Undoes the payment made behind the desk's back, so that the state passed by the next cancel
    // agrees with the table again.
    db.exec("UPDATE DESTINE SET PAY_STATE = 'JF1'");
    const DestineActionResult cancelled = DestineActions::Cancel(moved, PayState::Consuming);
    QCOMPARE(cancelled.message.text, QStringLiteral("撤消成功!"));
    // Counts cannot be negative, so a sum of 0 means that each of the three tables is empty:
    // cancelling a consuming party removes its bill along with the reservation.
    QCOMPARE(f.count(QStringLiteral("DESTINE")) + f.count(QStringLiteral("CONSUME")) + f.count(QStringLiteral("BILL_ACCOUNT")), 0);
    QCOMPARE(useState(db, lotus), QStringLiteral("0"));
    // Four entries for the four actions that changed something. The refused bookings, the repeated
    // bill and the two cancels that did not go through left no trace.
    QCOMPARE(db.column("SELECT ACTION FROM AUDIT_LOG ORDER BY ROW_ID"),
             (QStringList{QStringLiteral("预定"), QStringLiteral("点单"), QStringLiteral("转换"), QStringLiteral("撤消预约")}));
    QVERIFY(db.messages.shown.isEmpty());
}

// 点单 marks the room occupied now: never over another party of the slot running now.
void TestReservations::openBillKeepsAPartyEatingNow_data()
{
    // What matters is the slot of the clock, not the slot the new party booked. Another party of
    // the room blocks the bill when it is JF1, is for today and started in the running slot.
    QTest::addColumn<int>("hourNow");
    QTest::addColumn<QStringList>("others"); // other reservations of the room: "hour/payState[/days]"
    QTest::addColumn<int>("startHour");      // the party started
    QTest::addColumn<int>("startDays");      // days after today
    QTest::addColumn<bool>("refused");

    QTest::newRow("tomorrow's party over a party eating now") << 12 << QStringList{"12/JF1"} << 12 << 1 << true;
    QTest::newRow("a second party of the slot") << 13 << QStringList{"11/JF1"} << 13 << 0 << true;
    // The party is for 18:00, but the clock says 12:00 and opening its bill would occupy the room
    // now, on top of the lunch party.
    QTest::newRow("tonight's party at noon over lunch") << 12 << QStringList{"12/JF1"} << 18 << 0 << true;
    // At 17:00 the evening slot runs, so the JF1 party from 12:00 no longer blocks. ReleaseRoom is
    // stricter and keeps the room occupied for such a party.
    QTest::newRow("the lunch party still eating in the evening") << 17 << QStringList{"12/JF1"} << 18 << 0 << false;
    QTest::newRow("yesterday's unpaid party") << 12 << QStringList{"12/JF1/-1"} << 12 << 0 << false;
    QTest::newRow("a party paid") << 13 << QStringList{"12/JF4"} << 13 << 0 << false;
    QTest::newRow("a party booked, not yet come") << 12 << QStringList{"13/JF0"} << 12 << 1 << false;
}

// Checks the question asked beforehand and the action itself against the same expectation, so
// RoomTakenRefusal and OpenBill cannot drift apart.
void TestReservations::openBillKeepsAPartyEatingNow()
{
    QFETCH(int, hourNow);
    QFETCH(QStringList, others);
    QFETCH(int, startHour);
    QFETCH(int, startDays);
    QFETCH(bool, refused);

    TestDatabase db;
    RecordFixture shop(db);
    db.clock.set(at(Today, hourNow));
    const int type = shop.roomType(QStringLiteral("大包间"));
    const int room = shop.room(QStringLiteral("牡丹厅"), type, QStringLiteral("2"));
    const int elsewhere = shop.room(QStringLiteral("芙蓉厅"), type);
    // A party consuming in the running slot, but in a different room. The rows that expect no
    // refusal would fail if the check forgot to filter by room.
    shop.booking(elsewhere, at(Today, hourNow), QStringLiteral("JF1")); // eating in another room
    for (const QString &other : others) {
        const QStringList parts = other.split(QLatin1Char('/'));
        shop.booking(room, at(Today.addDays(parts.value(2).toInt()), parts.at(0).toInt()), parts.at(1));
    }
    const QDateTime start = at(Today.addDays(startDays), startHour);
    const DestineParty party{shop.booking(room, start), 1, QStringLiteral("张三"), room, QStringLiteral("牡丹厅"), type, start};
    // Taken after the bookings are in place, so the comparison below measures only what OpenBill
    // adds, whatever the fixture stored before.
    const int consumes = shop.count(QStringLiteral("CONSUME"));

    // Has to be asked before OpenBill, which turns the party's own reservation into JF1. An answer
    // without text means the room is not taken, so the caller has to test the text and not merely
    // whether there is a value.
    const std::optional<MessageBox> asked = DestineActions::RoomTakenRefusal(party);
    const DestineActionResult opened = DestineActions::OpenBill(party);
    const QString refusal = QStringLiteral("牡丹厅正有其他客人在消费,不能点单！");
    QVERIFY(asked);
    QCOMPARE(asked->text, refused ? refusal : QString());
    QCOMPARE(opened.outcome, refused ? DestineActionResult::Outcome::Refused : DestineActionResult::Outcome::Done);
    // A successful OpenBill brings no text, unlike Book, which returns 处理成功！.
    QCOMPARE(opened.message.text, refused ? refusal : QString());
    QCOMPARE(shop.payState(party.destineId), refused ? QStringLiteral("JF0") : QStringLiteral("JF1"));
    QCOMPARE(shop.count(QStringLiteral("CONSUME")), consumes + (refused ? 0 : 1));
    QCOMPARE(shop.useState(room), QStringLiteral("2"));
    QVERIFY(db.messages.shown.isEmpty());
}

// Checks that no message box opens while a transaction is running, since a box waiting for a click
// would keep the write lock held. One action is refused and one fails, the two cases that have
// something to tell.
void TestReservations::unitsOfWorkTellAfterTheirTransaction()
{
    TestDatabase db;
    // Has to be in place before the first action, so that it can note the boxes shown inside a
    // transaction.
    const TransactionWatch watch;
    RecordFixture f(db);
    db.clock.set(at(Today, 10));
    const int type = addRoomType(db, QStringLiteral("大包间"));
    const int peony = addRoom(db, QStringLiteral("牡丹厅"), type);
    const int lotus = addRoom(db, QStringLiteral("芙蓉厅"), type);
    const int taken = book(db, lotus, at(Today, 19));
    const int destine = book(db, peony, at(Today, 18));

    // A refusal found under the write lock comes back to be told; nothing is shown meanwhile.
    const DestineParty party{destine, 7, QStringLiteral("张三"), peony, QStringLiteral("牡丹厅"), type, at(Today, 18)};
    // The move itself would be fine, but the new room already has a JF0 booking at 19:00, the same
    // evening slot as the party's 18:00.
    const DestineActionResult refused = DestineActions::Convert(party, PayState::Booked, {lotus, QStringLiteral("芙蓉厅"), type});
    QCOMPARE(refused.outcome, DestineActionResult::Outcome::Refused);
    QCOMPARE(refused.message.text, QStringLiteral("芙蓉厅客房晚上已经预定,当日晚上不能再预定！"));
    QVERIFY(db.messages.shown.isEmpty());

    // A failing statement's own box waits for the rollback.
    db.failWrites(QStringLiteral("no_audit"), QStringLiteral("BEFORE INSERT"), QStringLiteral("AUDIT_LOG"), QString(),
                  QStringLiteral("audit full"));
    const DestineActionResult failed = DestineActions::Cancel(party, PayState::Booked);
    QCOMPARE(failed.outcome, DestineActionResult::Outcome::Failed);
    QCOMPARE(failed.message.text, QStringLiteral("撤消失败！"));
    // The one box is the database error. The 撤消失败！ text is only returned, and showing it is up to
    // the caller.
    QCOMPARE(db.messages.shown.size(), 1);
    QVERIFY(db.messages.shown.first().text.contains(QStringLiteral("audit full")));
    QCOMPARE(watch.insideTransaction, QStringList());
    QVERIFY(!db.connection().inTransaction());
    // Both reservations are still there, so the cancel was undone as a whole, and the check above
    // makes sure no transaction was left open.
    QCOMPARE(f.count(QStringLiteral("DESTINE")), 2);
    Q_UNUSED(taken);
}

// Starts the tests with a QCoreApplication and no GUI, so nothing here may need a widget; grids
// and messages are recorded instead. The moc file has to be included after it because the Q_OBJECT
// class is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestReservations)
#include "tst_reservations.moc"
