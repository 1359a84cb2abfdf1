/*
 * Follows the money of a party from its reservation to the reports. Reservations are made, bills
 * opened on them (which also gives each bill an account), lines written and payments stored
 * through Shop; the T...InfoObj classes are then asked for figures, and the tests compare the
 * returned values, the tables and what a RecordingGrid received. Each test builds its own
 * TestDatabase, so ids and account numbers start afresh and can be written as literals;
 * checkoutAmounts works on plain structs and needs no database. Order counts within a test: a line
 * needs an open bill, a bill a reservation, and several expectations rest on which record was made
 * last.
 */
#include "BillingFixture.h"
#include "CheckoutAmounts.h"
#include "ConsumeClassUnit.h"
#include "RecordingGrid.h"

#include "TestDatabase.h"

#include <cmath>

// Makes the struct known to Qt's meta-type system, so that checkoutAmounts_data can pass it as a
// column and QFETCH can take it back out.
Q_DECLARE_METATYPE(TCheckoutFigures)

class TestBilling : public QObject {
    Q_OBJECT

private slots:
    void consumeRecordsAndLookups();
    void cancellingRemovesOnlyThatBill();
    void movingAPartyRewritesReservationAndConsumption();
    void accountNumbersAreHighestPlusOne();
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added. The column names are the link: a QFETCH variable must have the name and
    // type given to addColumn.
    void chargesOfABill_data();
    void chargesOfABill();
    void mergedAccountListsAndCharges();
    void joinWithoutTargetAccountChangesNothing();
    void joiningAHostMovesItsWholeAccount();
    void discountFee_data();
    void discountFee();
    void isFeeResource_data();
    void isFeeResource();
    void cardDiscountTouchesOnlyDiscountableItems();
    void checkoutAmounts_data();
    void checkoutAmounts();
    void lineKeepsItsPriceWhenTheCatalogueChanges();
    void selections_data();
    void selections();
    void soldLineColumns();
    void costListings();
    void payMethodSummary();
    void billMonths();
    void payBillRows();
    void customerFiguresOfThreeVisits();
    void combinedCheckoutCountsTheHostOnce();
    void sumPayments_data();
    void sumPayments();
    void customerConsumptionList();
    void failedStatementsReportFalse();
};

namespace {

// A selection box with the calls FillBillMonths makes.
struct FakeBox {
    QStringList items;
    // Starts at -1, which is how billMonths can tell that nothing was selected when the database
    // holds no bill lines.
    int current = -1;
    void addItem(const QString &text) { items.append(text); }
    int count() const { return int(items.size()); }
    void setCurrentIndex(int index) { current = index; }
};

// Keeps the entries ShowCustomerStats writes and counts the popups instead of opening a menu, so
// the test needs no screen. clear() has to empty the list for real: the test puts an old entry in
// first and expects it gone.
struct RecordingMenu final : StatsMenu {
    QStringList items;
    int popups = 0;
    void clear() override { items.clear(); }
    void addItem(const QString &text) override { items.append(text); }
    void popupAtMouse() override { ++popups; }
};

// The two days bound the reports and both belong to the range: a moment at 23:59:59 on the 12th
// counts, midnight at the start of the 13th does not.
const QDate June10(2026, 6, 10);
const QDate June12(2026, 6, 12);

// Inserts the customer under an id of the test's choosing, because the reservations name their
// customer by that same number.
void addCustomer(TestDatabase &db, int servId, const QString &name)
{
    db.exec("INSERT INTO SERVICE (SERV_ID, SERV_NAME, SEX, MANAGER_ID, CREATE_DATE, STATE_TIME, STATE) "
            "VALUES (:id, :name, '0', 1, '2026-01-01 00:00:00', '2026-01-01 00:00:00', 'G0A')",
            {{"id", servId}, {"name", name}});
}

// The hidden set counts columns from 1 while the titles are indexed from 0, hence the i + 1. With
// 13 titles and {1, 2, 8, 9, 12, 13} hidden, the titles at indexes 2 to 6, 9 and 10 remain.
QStringList visibleTitles(const RecordingGrid &grid)
{
    QStringList shown;
    for (int i = 0; i < grid.titles.size(); ++i)
        if (!grid.hidden.contains(i + 1))
            shown.append(grid.titles.at(i));
    return shown;
}

} // namespace

// A lookup that finds nothing answers 0 inside its optional; an empty optional is kept for a
// failed statement, see failedStatementsReportFalse. The value() calls therefore check success as
// well, since they throw on an empty optional.
void TestBilling::consumeRecordsAndLookups()
{
    TestDatabase db;
    Shop shop(db);
    const int room = shop.room("牡丹厅", shop.roomType("包间"), 12);
    // One reservation stays without a bill and the other gets one, for the same customer, room and
    // hour, so a lookup by anything but the reservation's number would mix them up.
    const int booked = shop.reservation(7, "张三", "2026-06-15 18:00:00", room, "JF0");
    const int opened = shop.reservation(7, "张三", "2026-06-15 18:00:00", room, "JF1");

    QCOMPARE(TConsumeInfoObj().GetBillIdOfDestine(booked).value(), 0);
    QCOMPARE(TBillInfoObj().GetBillIdOfDestine(booked).value(), 0);
    const int bill = shop.openBill(opened);
    QVERIFY(bill > 0);
    QCOMPARE(TBillInfoObj().GetBillIdOfDestine(opened).value(), bill);
    QCOMPARE(TConsumeInfoObj().GetDestineIdOfBill(bill).value(), opened);
    // The number after the newest bill is not in use yet, which makes it a missing bill whatever
    // number the first one got.
    QCOMPARE(TConsumeInfoObj().GetDestineIdOfBill(bill + 1).value(), 0);
    QCOMPARE(db.value("SELECT SERV_NAME || '|' || ROOM_NAME || '|' || CREATE_DATE || '|' || STATE FROM CONSUME").toString(),
             QStringLiteral("张三|牡丹厅|2026-06-15 12:00:00|G0A"));
    QCOMPARE(TBillAccountInfoObj().GetRoomCapacity(opened).value(), 12);
    QCOMPARE(TBillAccountInfoObj().GetRoomCapacity(opened + 100).value(), 0);
    // Finding nothing is an ordinary answer and must not open a message box.
    QVERIFY(db.messages.texts().isEmpty());
}

// Takes a bill apart in three steps, account row, lines, consumption record, while a second bill
// in the same room shows that each delete is limited to the number it was given.
void TestBilling::cancellingRemovesOnlyThatBill()
{
    TestDatabase db;
    Shop shop(db);
    const int room = shop.room("A1", shop.roomType("包间"));
    const int charged = shop.method("收费", "0");
    const int dish = shop.item("鱼", 50);
    const int first = shop.openBill(shop.reservation(1, "甲", "2026-06-15 18:00:00", room, "JF1"));
    const int second = shop.openBill(shop.reservation(2, "乙", "2026-06-15 18:00:00", room, "JF1"));
    shop.line(first, dish, 1, charged);
    shop.line(second, dish, 2, charged);
    const int kept = shop.line(second, dish, 3, charged);

    TConsumeInfoObj consume;
    QVERIFY(consume.DeleteBillAccountsOfBill(first));
    // Lines of a bill without an account row belong to no account and are charged nowhere.
    QCOMPARE(TBillAccountInfoObj().ComputeBillCharges(first).value().Charged, 0.0);
    // Two and three portions at 50 make 100 + 150 = 250: the other bill is still charged in full
    // after the first one lost its account.
    QCOMPARE(TBillAccountInfoObj().ComputeBillCharges(second).value().Charged, 250.0);
    QVERIFY(consume.DeleteBillLinesOfBill(first));
    QVERIFY(consume.DeleteConsume(first));
    QCOMPARE(db.value("SELECT COUNT(*) FROM BILL_ACCOUNT").toInt(), 1);
    QCOMPARE(db.value("SELECT COUNT(*) FROM CONSUME WHERE BILL_ID = :b", {{"b", second}}).toInt(), 1);
    // Three lines were written; the first bill's one is gone and the second bill's two are left.
    QCOMPARE(db.value("SELECT COUNT(*) FROM BILL").toInt(), 2);

    // Row numbers follow the order of insertion, so kept - 1 is the second bill's line of two
    // portions. Deleting it must leave exactly the line written last.
    QVERIFY(TBillInfoObj().DeleteBillLine(kept - 1));
    QCOMPARE(db.value("SELECT ROW_ID FROM BILL").toInt(), kept);
}

// The room's number, name and type are stored both on the reservation and on the consumption
// record. A move therefore takes two calls, and leaving one out would let the two tables disagree
// about where the party sits.
void TestBilling::movingAPartyRewritesReservationAndConsumption()
{
    TestDatabase db;
    Shop shop(db);
    const int type = shop.roomType("包间");
    const int hall = shop.roomType("大厅");
    const int from = shop.room("A1", type);
    const int to = shop.room("B2", hall);
    const int destine = shop.reservation(1, "甲", "2026-06-15 18:00:00", from, "JF1");
    // A second party in the same room shows that the move goes by reservation: an update by room
    // would take this party along.
    const int other = shop.reservation(2, "乙", "2026-06-15 18:00:00", from, "JF1");
    shop.openBill(destine);
    shop.openBill(other);

    QVERIFY(TBillInfoObj().ChangeDestineRoom(destine, to, "B2", hall));
    QVERIFY(TConsumeInfoObj().ChangeConsumeRoom(destine, to, "B2", hall));
    const QString moved = QStringLiteral("%1|B2|%2").arg(to).arg(hall);
    QCOMPARE(db.value("SELECT ROOM_ID || '|' || ROOM_NAME || '|' || ROOM_TYPE_ID FROM DESTINE WHERE DESTINE_ID = :d",
                      {{"d", destine}}).toString(), moved);
    QCOMPARE(db.value("SELECT ROOM_ID || '|' || ROOM_NAME || '|' || ROOM_TYPE_ID FROM CONSUME WHERE DESTINE_ID = :d",
                      {{"d", destine}}).toString(), moved);
    QCOMPARE(db.value("SELECT ROOM_NAME FROM CONSUME WHERE DESTINE_ID = :d", {{"d", other}}).toString(), QStringLiteral("A1"));
}

// The next number is read from the stored rows, highest plus one, so there is no separate counter.
// The numbers run 1 for the first bill, 41 given by hand, 42 for the third, then 43 inside a
// transaction that is undone, after which 43 is free again.
void TestBilling::accountNumbersAreHighestPlusOne()
{
    TestDatabase db;
    Shop shop(db);
    const int room = shop.room("A1", shop.roomType("包间"));
    TBillAccountInfoObj accounts;
    // With no account stored the highest counts as 0, so numbering begins at 1.
    QCOMPARE(accounts.NextBillAccount().value(), 1);

    const int first = shop.openBill(shop.reservation(1, "甲", "2026-06-15 18:00:00", room, "JF1"));
    QCOMPARE(TBillInfoObj().GetAccountOfBill(first).value(), 1);
    QCOMPARE(db.value("SELECT CREATE_DATE || '|' || STATE || '|' || GROUP_FLAG FROM BILL_ACCOUNT").toString(),
             QStringLiteral("2026-06-15 12:00:00|G0A|0"));

    // A number given by the caller is kept, and the next one counts on from the highest.
    TBillAccount given;
    given.BILL_ID = 99;
    given.BILL_ACCOUNT = 41;
    given.STATE = "G0A";
    given.GROUP_FLAG = "0";
    QVERIFY(accounts.AddBillAccount(given));
    QCOMPARE(TBillInfoObj().GetAccountOfBill(99).value(), 41);
    QCOMPARE(accounts.NextBillAccount().value(), 42);
    const int third = shop.openBill(shop.reservation(3, "丙", "2026-06-15 18:00:00", room, "JF1"));
    QCOMPARE(TBillInfoObj().GetAccountOfBill(third).value(), 42);
    // A bill without an account row answers 0, which is no valid account because numbering begins
    // at 1.
    QCOMPARE(TBillInfoObj().GetAccountOfBill(12345).value(), 0);

    // Inside a transaction that is rolled back, the number is not used up.
    {
        // The guard is never committed, so leaving the block rolls back the bill opened in it.
        // Within the block that bill holds 43 and the next number is 44; outside it is 43 again.
        TransactionGuard guard(db.connection());
        shop.openBill(shop.reservation(4, "丁", "2026-06-15 18:00:00", room, "JF1"));
        QCOMPARE(accounts.NextBillAccount().value(), 44);
    }
    QCOMPARE(accounts.NextBillAccount().value(), 43);
}

// Lines of one bill: quantity, price and order-method rule ("" for a method since deleted).
void TestBilling::chargesOfABill_data()
{
    // The three lists run in parallel: entry i of each describes line i of the bill. Rule 0 is
    // charged, 1 is free and 2 is refunded.
    QTest::addColumn<QList<double>>("quantities");
    QTest::addColumn<QList<double>>("prices");
    QTest::addColumn<QStringList>("payTypes");
    QTest::addColumn<double>("charged");
    QTest::addColumn<double>("refunded");

    // 3 × 20 = 60 is charged, the 15 is free and 2 × 8 = 16 is refunded, which leaves 44 for the
    // goods.
    QTest::newRow("charged free refunded") << QList<double>{3, 1, 2} << QList<double>{20, 15, 8}
                                           << QStringList{"0", "1", "2"} << 60.0 << 16.0;
    // The second line would be worth 4 × 12.5 = 50, but its rule went with the deleted method, so
    // it counts neither as charged nor as refunded.
    QTest::newRow("deleted method adds nothing") << QList<double>{2, 4} << QList<double>{30, 12.5}
                                                 << QStringList{"0", ""} << 60.0 << 0.0;
    QTest::newRow("unknown rule adds nothing") << QList<double>{1, 1} << QList<double>{10, 10}
                                               << QStringList{"9", "0"} << 10.0 << 0.0;
    // Refunds are not capped: 25 charged and 120 refunded give goods of -95. Whether such a bill
    // may be paid is decided later, by the checkout's refusal.
    QTest::newRow("refund larger than charges") << QList<double>{1, 3} << QList<double>{25, 40}
                                                << QStringList{"0", "2"} << 25.0 << 120.0;
    // 0.5 × 12.8 = 6.4 and 1.5 × 3.3 = 4.95 stay as they are. Rounding belongs to the amount due
    // at checkout and not to the sums of lines.
    QTest::newRow("fractions are not rounded") << QList<double>{0.5, 1.5, 2} << QList<double>{12.8, 3.3, 0.25}
                                               << QStringList{"0", "0", "2"} << 6.4 + 4.95 << 0.5;
    QTest::newRow("only free lines") << QList<double>{5} << QList<double>{18} << QStringList{"1"} << 0.0 << 0.0;
}

void TestBilling::chargesOfABill()
{
    QFETCH(QList<double>, quantities);
    QFETCH(QList<double>, prices);
    QFETCH(QStringList, payTypes);
    QFETCH(double, charged);
    QFETCH(double, refunded);

    TestDatabase db;
    Shop shop(db);
    const int room = shop.room("A1", shop.roomType("包间"));
    const int bill = shop.openBill(shop.reservation(1, "甲", "2026-06-15 18:00:00", room, "JF1"));
    QList<int> deleted;
    for (int i = 0; i < quantities.size(); ++i) {
        // A method that is to be deleted is first created with rule 0. If the sum still found it,
        // its line would be charged and the test would fail visibly.
        const int method = shop.method(QStringLiteral("方式%1").arg(i), payTypes[i].isEmpty() ? "0" : payTypes[i]);
        if (payTypes[i].isEmpty())
            deleted.append(method);
        shop.line(bill, shop.item(QStringLiteral("菜%1").arg(i), prices[i]), quantities[i], method);
    }
    // The methods go only after all lines are written, because a line needs its method's number
    // when it is stored.
    for (int method : deleted)
        db.exec("DELETE FROM DO_METHOD WHERE DO_METHOD = :m", {{"m", method}});

    const TCharges ofBill = TBillAccountInfoObj().ComputeBillCharges(bill).value();
    QCOMPARE(ofBill.Charged, charged);
    QCOMPARE(ofBill.Refunded, refunded);
    QCOMPARE(ofBill.Goods(), charged - refunded);
    // The bill is the only one on its account, so the sums by account have to agree with the sums
    // by bill.
    const TCharges ofAccount = TBillAccountInfoObj().ComputeAccountCharges(TBillInfoObj().GetAccountOfBill(bill).value()).value();
    QCOMPARE(ofAccount.Charged, charged);
    QCOMPARE(ofAccount.Refunded, refunded);
}

// Joins one bill to another's account and looks at the result from both sides: the account now
// covers both bills, while each bill keeps its own lines and its own sums.
void TestBilling::mergedAccountListsAndCharges()
{
    TestDatabase db;
    Shop shop(db);
    const int type = shop.roomType("包间");
    const int hostRoom = shop.room("牡丹厅", type);
    const int guestRoom = shop.room("芙蓉厅", type);
    const int charged = shop.method("收费", "0");
    const int free = shop.method("赠送", "1");
    const int refund = shop.method("退菜", "2");
    const int host = shop.openBill(shop.reservation(1, "王先生", "2026-06-15 18:00:00", hostRoom, "JF1"));
    const int guest = shop.openBill(shop.reservation(2, "李女士", "2026-06-15 18:00:00", guestRoom, "JF1"));
    shop.line(host, shop.item("烤鸭", 20), 3, charged);
    shop.line(host, shop.item("茶", 15), 1, free);
    shop.line(guest, shop.item("饺子", 8), 2, refund);
    const int account = TBillInfoObj().GetAccountOfBill(host).value();

    QVERIFY(!TBillAccountInfoObj().IsGroupedBill(guest).value());
    // The first bill is the one that moves, onto the account of the second. Just the moved bill is
    // marked as grouped, so the mark also tells guest from host.
    QVERIFY(TBillInfoObj().JoinAccount(guest, host));
    QVERIFY(TBillAccountInfoObj().IsGroupedBill(guest).value());
    QVERIFY(!TBillAccountInfoObj().IsGroupedBill(host).value());
    QCOMPARE(TBillInfoObj().GetAccountOfBill(guest).value(), account);

    // The account adds the host's 3 × 20 = 60 charged and the guest's 2 × 8 = 16 refunded, 44 in
    // all; the free tea adds nothing.
    const TCharges all = TBillAccountInfoObj().ComputeAccountCharges(account).value();
    QCOMPARE(all.Charged, 60.0);
    QCOMPARE(all.Refunded, 16.0);
    QCOMPARE(all.Goods(), 44.0);
    // Sums by bill ignore the merge: the guest still shows its refund of 16 and nothing charged,
    // and the host its 60.
    QCOMPARE(TBillAccountInfoObj().ComputeBillCharges(guest).value().Refunded, 16.0);
    QCOMPARE(TBillAccountInfoObj().ComputeBillCharges(guest).value().Charged, 0.0);
    QCOMPARE(TBillAccountInfoObj().ComputeBillCharges(host).value().Goods(), 60.0);

    RecordingGrid lines;
    TBillInfoObj().ListAccountLines(account, lines);
    QCOMPARE(lines.titles, (QStringList{"记录号", "BILL_ID", "编号", "消费项目", "单价", "数量", "类别", "服务员",
                                        "手写名称", "折扣费", "手写金额", "来源"}));
    QCOMPARE(lines.hidden, (ColumnSet{1, 2}));
    QCOMPARE(lines.column("消费项目"), (QStringList{"烤鸭", "茶", "饺子"}));
    // The last column tells where a line comes from: 本台 for the bill that hosts the account, 合并
    // for a bill joined to it.
    QCOMPARE(lines.column("来源"), (QStringList{"本台", "本台", "合并"}));
    QCOMPARE(lines.column("BILL_ID"), (QStringList{QString::number(host), QString::number(host), QString::number(guest)}));

    QCOMPARE(TBillInfoObj().GetBillsOfAccount(account).value(), (QList<int>{host, guest}));
    QVERIFY(TBillInfoObj().GetBillsOfAccount(account + 100).value().isEmpty());

    RecordingGrid grouped;
    // Lists the bills that were joined and leaves out the host, so a single row is expected
    // although the account has two bills.
    TBillAccountInfoObj().ListGroupedBills(account, grouped);
    QCOMPARE(grouped.titles, (QStringList{"帐单流水号", "房间编号", "客户", "房间名称"}));
    QCOMPARE(grouped.hidden, ColumnSet{2});
    QCOMPARE(grouped.rows, (QList<QStringList>{{QString::number(guest), QString::number(guestRoom), "李女士", "芙蓉厅"}}));

    // The guest's own bill view shows only its own lines.
    RecordingGrid own;
    TBillInfoObj().ListDestineLines(TConsumeInfoObj().GetDestineIdOfBill(guest).value(), own);
    QCOMPARE(own.column("消费项目"), QStringList{"饺子"});
    QCOMPARE(own.hidden, (ColumnSet{1, 2}));
    // An unknown bill has sums of zero and is not an error, so value() does not throw here.
    QCOMPARE(TBillAccountInfoObj().ComputeBillCharges(4711).value().Goods(), 0.0);
}

// A target without an account must leave the bill where it was. Clearing its account or marking it
// grouped would detach its lines from the sums, which are reached through the account.
void TestBilling::joinWithoutTargetAccountChangesNothing()
{
    TestDatabase db;
    Shop shop(db);
    const int room = shop.room("A1", shop.roomType("包间"));
    const int bill = shop.openBill(shop.reservation(1, "甲", "2026-06-15 18:00:00", room, "JF1"));
    const int account = TBillInfoObj().GetAccountOfBill(bill).value();
    QVERIFY(!TBillInfoObj().JoinAccount(bill, 777));
    QCOMPARE(TBillInfoObj().GetAccountOfBill(bill).value(), account);
    QVERIFY(!TBillAccountInfoObj().IsGroupedBill(bill).value());
}

// When a host joins another bill, the bills already merged into it have to move along. Moving the
// host alone would leave its guest on an account whose host is gone.
void TestBilling::joiningAHostMovesItsWholeAccount()
{
    TestDatabase db;
    Shop shop(db);
    const int type = shop.roomType("包间");
    // Gives every party a room of its own, with the room's name used for the customer as well, and
    // returns the number of the opened bill.
    auto openRoom = [&](const QString &name, int servId) {
        return shop.openBill(shop.reservation(servId, name, "2026-06-15 18:00:00", shop.room(name, type), "JF1"));
    };
    const int host = openRoom("牡丹厅", 1);
    const int guest = openRoom("芙蓉厅", 2);
    const int target = openRoom("海棠厅", 3);
    const int alone = openRoom("兰花厅", 4);
    QVERIFY(TBillInfoObj().JoinAccount(guest, host));
    QVERIFY(TBillAccountInfoObj().HostsMergedBills(host).value());
    QVERIFY(!TBillAccountInfoObj().HostsMergedBills(guest).value());
    QVERIFY(!TBillAccountInfoObj().HostsMergedBills(target).value());

    // Joining within one account, or with a bill that has none, would orphan bills: refused.
    QVERIFY(!TBillInfoObj().JoinWholeAccount(guest, host));
    QVERIFY(!TBillInfoObj().JoinWholeAccount(host, 4711));
    QVERIFY(!TBillAccountInfoObj().IsGroupedBill(host).value());

    const int targetAccount = TBillInfoObj().GetAccountOfBill(target).value();
    QVERIFY(TBillInfoObj().JoinWholeAccount(host, target));
    // The bills come in the order they were opened, so the target stands last although it is now
    // the host.
    QCOMPARE(TBillInfoObj().GetBillsOfAccount(targetAccount).value(), (QList<int>{host, guest, target}));
    // The former host becomes a guest like the one it brought along; only the target is left
    // unmarked and hosting.
    QVERIFY(TBillAccountInfoObj().IsGroupedBill(host).value());
    QVERIFY(TBillAccountInfoObj().IsGroupedBill(guest).value());
    QVERIFY(!TBillAccountInfoObj().IsGroupedBill(target).value());
    QVERIFY(TBillAccountInfoObj().HostsMergedBills(target).value());
    QVERIFY(!TBillAccountInfoObj().HostsMergedBills(host).value());
    // A party that took no part still has its account to itself, so the move was limited to the
    // two accounts named.
    QCOMPARE(TBillInfoObj().GetBillsOfAccount(TBillInfoObj().GetAccountOfBill(alone).value()).value(), QList<int>{alone});
    QVERIFY(db.messages.texts().isEmpty());
}

// The rate is the share the customer pays, so the fee taken off is price × quantity × (1 - rate):
// 40 × 3 × 0.15 = 18 at 0.85. Rate 0 is the exception: it means no discount was given, not that
// the line is free.
void TestBilling::discountFee_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("fee");

    QTest::newRow("half of two at 10") << 0.5 << 10.0 << 2.0 << 10.0;
    QTest::newRow("no rate") << 0.0 << 10.0 << 2.0 << 0.0;
    QTest::newRow("eight-five percent paid") << 0.85 << 40.0 << 3.0 << 18.0;
    QTest::newRow("full price paid") << 1.0 << 40.0 << 3.0 << 0.0;
}

void TestBilling::discountFee()
{
    QFETCH(double, rate);
    QFETCH(double, price);
    QFETCH(double, quantity);
    QFETCH(double, fee);

    TestDatabase db;
    Shop shop(db);
    const int room = shop.room("A1", shop.roomType("包间"));
    const int destine = shop.reservation(1, "甲", "2026-06-15 18:00:00", room, "JF1");
    const int bill = shop.openBill(destine);
    shop.line(bill, shop.item("蟹", price, "是"), quantity, shop.method("收费", "0"), std::nullopt, rate, 6.5);

    RecordingGrid grid;
    TBillInfoObj().ListDestineLines(destine, grid);
    QCOMPARE(grid.rows.size(), 1);
    // Compared with a tolerance because rates such as 0.85 have no exact binary form, so the fee
    // may miss 18 by a tiny amount.
    QVERIFY(std::abs(grid.cell(0, "折扣费").toDouble() - fee) < 1e-9);
    QCOMPARE(grid.cell(0, "手写金额"), QStringLiteral("6.5"));
    // Neither the discount fee nor the hand-written amount enters the goods amount.
    QCOMPARE(TBillAccountInfoObj().ComputeBillCharges(bill).value().Charged, price * quantity);
}

// Just the exact word 是 admits the discount; an empty or unfamiliar flag counts as no.
void TestBilling::isFeeResource_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("discountable");
    QTest::newRow("yes") << "是" << true;
    QTest::newRow("no") << "否" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("other") << "Y" << false;
}

void TestBilling::isFeeResource()
{
    QFETCH(QString, flag);
    QFETCH(bool, discountable);
    TestDatabase db;
    Shop shop(db);
    const int item = shop.item("菜", 10, flag);
    QCOMPARE(TBillInfoObj().IsFeeResource(item).value(), discountable);
    // An item missing from the catalogue is not discountable either, and asking about it is no
    // failure.
    QVERIFY(!TBillInfoObj().IsFeeResource(item + 1).value());
}

// Lines start out with different rates, so every one that ApplyCardDiscount touches, clears or
// leaves alone can be told apart afterwards. The call goes by bill and overwrites the rate of
// charged, discountable lines.
void TestBilling::cardDiscountTouchesOnlyDiscountableItems()
{
    TestDatabase db;
    Shop shop(db);
    const int room = shop.room("A1", shop.roomType("包间"));
    const int charged = shop.method("收费", "0");
    const int free = shop.method("赠送", "1");
    const int refund = shop.method("退菜", "2");
    const int bill = shop.openBill(shop.reservation(1, "甲", "2026-06-15 18:00:00", room, "JF1"));
    const int other = shop.openBill(shop.reservation(2, "乙", "2026-06-15 18:00:00", room, "JF1"));
    const int fish = shop.item("鱼", 50, "是");
    const int wine = shop.item("酒", 80, "否");
    const int rice = shop.item("饭", 2, "");
    const int fish1 = shop.line(bill, fish, 1, charged, std::nullopt, 0.3);
    const int wine1 = shop.line(bill, wine, 1, charged, std::nullopt, 0.7);
    const int fish2 = shop.line(bill, fish, 2, charged);
    const int rice1 = shop.line(bill, rice, 1, charged, std::nullopt, 0.4);
    // Free and refunded lines are never discounted: they are left with no rate.
    const int freeFish = shop.line(bill, fish, 1, free, std::nullopt, 0.6);
    const int refundedFish = shop.line(bill, fish, 1, refund);
    const int otherFish = shop.line(other, fish, 1, charged, std::nullopt, 0.2);

    const auto rate = [&db](int row) {
        return db.value("SELECT FEE_CHARGE FROM BILL WHERE ROW_ID = :r", {{"r", row}}).toDouble();
    };
    const int account = *TBillInfoObj().GetAccountOfBill(bill);
    // Only the discountable items' rates tell what a checkout stored.
    QCOMPARE(TBillInfoObj().GetCardRateOfAccount(account), std::optional<double>(0.3));
    QVERIFY(TBillInfoObj().ApplyCardDiscount(bill, 0.85));
    QCOMPARE(TBillInfoObj().GetCardRateOfAccount(account), std::optional<double>(0.85));
    QCOMPARE(rate(fish1), 0.85);
    QCOMPARE(rate(fish2), 0.85);
    // Wine and rice keep the rates they had: their items do not admit the discount, so the call
    // neither sets nor clears them.
    QCOMPARE(rate(wine1), 0.7);
    QCOMPARE(rate(rice1), 0.4);
    QCOMPARE(rate(otherFish), 0.2);
    // This line had 0.6 stored before the call, so the zero shows that a rate on a free line is
    // removed and not just skipped.
    QCOMPARE(rate(freeFish), 0.0);
    QCOMPARE(rate(refundedFish), 0.0);

    // Rate 0 takes the discount back from the lines that admit one and still leaves the others as
    // they were.
    QVERIFY(TBillInfoObj().ApplyCardDiscount(bill, 0.0));
    QCOMPARE(rate(fish1), 0.0);
    QCOMPARE(rate(fish2), 0.0);
    QCOMPARE(rate(wine1), 0.7);
    QCOMPARE(rate(rice1), 0.4);
    // The optional holds a real 0, meaning no discount; it would be empty if the query had failed.
    QCOMPARE(TBillInfoObj().GetCardRateOfAccount(account), std::optional<double>(0.0));
}

namespace {

// A line for the computation: price, quantity, how it is charged, whether its item admits the
// card discount, its stored rate and hand-written amount.
TCheckoutLine priced(double price, double quantity, LineCharge charge = LineCharge::Charged, bool discountable = false,
                     double storedRate = 0, double handWritten = 0)
{
    TCheckoutLine line;
    line.price = price;
    line.quantity = quantity;
    line.charge = charge;
    line.discountable = discountable;
    line.storedRate = storedRate;
    line.handWritten = handWritten;
    return line;
}

} // namespace

// The rows fix the order of the calculation: goods plus hand-written amounts plus room fee, less
// line, rate, card and whole-bill discounts, raised by the service percentage and then rounded to
// a whole amount, halves to the even neighbour. The service charge is taken back out of the
// rounded amount due.
void TestBilling::checkoutAmounts_data()
{
    QTest::addColumn<QList<TCheckoutLine>>("lines");
    QTest::addColumn<TCheckoutFigures>("figures");
    QTest::addColumn<QList<double>>("expected"); // goods, hand, line discounts, rate discount, due, service
    // Holds the CheckoutRefusal value as a number; 0 means the checkout may go ahead.
    QTest::addColumn<int>("refusal");

    using C = LineCharge;
    // Goods of 100 + 100 + 15 = 215, of which the 100 and the 15 admit the card discount and the
    // two at 50 do not.
    const QList<TCheckoutLine> mixed{priced(100, 1, C::Charged, true), priced(50, 2), priced(30, 0.5, C::Charged, true)};
    // card discount, room fee, whole-bill discount, rate, service percent
    QTest::newRow("goods 300, hand 20, room 50, card 10, service 10 %")
        << QList<TCheckoutLine>{priced(100, 3), priced(0, 1, C::Charged, false, 0, 20)} << TCheckoutFigures{10, 50, 0, 0, 10}
        << QList<double>{300, 20, 0, 0, 396, 396 / 1.1 * 0.1} << 0;
    // This row and the next belong together: 102.5 goes down and 103.5 goes up. Rounding halves
    // upwards would pass the second and fail the first.
    QTest::newRow("102.5 rounds to even 102") << QList<TCheckoutLine>{priced(102.5, 1)} << TCheckoutFigures{}
                                              << QList<double>{102.5, 0, 0, 0, 102, 0} << 0;
    QTest::newRow("103.5 rounds to even 104") << QList<TCheckoutLine>{priced(103.5, 1)} << TCheckoutFigures{}
                                              << QList<double>{103.5, 0, 0, 0, 104, 0} << 0;
    // The rate reaches 115 of the 215, so 115 × 0.2 = 23 comes off and 192 is due.
    QTest::newRow("rate 0.8 on discountable lines only")
        << mixed << TCheckoutFigures{0, 0, 0, 0.8, 0} << QList<double>{215, 0, 0, 23, 192, 0} << 0;
    // Rate 0 and rate 1 give the same amount for different reasons: 0 stands for no discount
    // given, 1 for the full price paid.
    QTest::newRow("rate 0 takes nothing") << mixed << TCheckoutFigures{} << QList<double>{215, 0, 0, 0, 215, 0} << 0;
    QTest::newRow("rate 1 takes nothing")
        << mixed << TCheckoutFigures{0, 0, 0, 1, 0} << QList<double>{215, 0, 0, 0, 215, 0} << 0;
    // Free and refunded lines are never discounted: 100 − 20 goods, half of the 100 off.
    QTest::newRow("rate on charged lines only")
        << QList<TCheckoutLine>{priced(100, 1, C::Charged, true), priced(30, 1, C::Free, true),
                                priced(20, 1, C::Refunded, true)}
        << TCheckoutFigures{0, 0, 0, 0.5, 0} << QList<double>{80, 0, 0, 50, 30, 0} << 0;
    // A stored rate counts on a charged line the typed rate does not govern; never on a free one.
    QTest::newRow("stored rates of charged lines")
        << QList<TCheckoutLine>{priced(80, 1, C::Charged, false, 0.9), priced(40, 1, C::Free, false, 0.5),
                                priced(60, 1, C::Charged, true, 0.5)}
        << TCheckoutFigures{0, 0, 5, 0, 0} << QList<double>{140, 0, 8, 0, 127, 0} << 0;
    // 110 is due and the charge in it is 110 / 1.1 × 0.1 = 10, so the service percentage is added
    // to the price and later separated from it.
    QTest::newRow("service 10 % on 100") << QList<TCheckoutLine>{priced(100, 1)} << TCheckoutFigures{0, 0, 0, 0, 10}
                                         << QList<double>{100, 0, 0, 0, 110, 110 / 1.1 * 0.1} << 0;
    // An empty bill still owes its room: (30 - 5) × 1.1 = 27.5, rounded to the even 28. The
    // service share is then worked out from 28 and not from 27.5.
    QTest::newRow("no lines: the room fee is charged")
        << QList<TCheckoutLine>{} << TCheckoutFigures{5, 30, 0, 0, 10} << QList<double>{0, 0, 0, 0, 28, 28 / 1.1 * 0.1}
        << 0;
    // The limit itself is allowed: 50 + 10 - 20 - 40 leaves exactly 0 and is not refused.
    QTest::newRow("discounts up to the bill")
        << QList<TCheckoutLine>{priced(50, 1)} << TCheckoutFigures{20, 10, 40, 0, 0} << QList<double>{50, 0, 0, 0, 0, 0}
        << 0;
    // An 8 typed for 0.8 would be a rate above 1 and is refused as such. The amounts given in this
    // row are not compared, because the test stops at the refusal.
    QTest::newRow("rate above 1") << mixed << TCheckoutFigures{0, 0, 0, 8, 0}
                                  << QList<double>{215, 0, 0, 0, 215, 0} << int(CheckoutRefusal::Rate);
    // The discount exceeds the 60 of goods and room by only 0.5, and -0.5 rounds to 0. A check of
    // the rounded amount due would miss it, so the discount has to be held against the bill
    // itself.
    QTest::newRow("card discount above the bill")
        << QList<TCheckoutLine>{priced(50, 1)} << TCheckoutFigures{60.5, 10, 0, 0, 0} << QList<double>{50, 0, 0, 0, 0, 0}
        << int(CheckoutRefusal::CardDiscount);
    QTest::newRow("whole-bill discount above the bill")
        << QList<TCheckoutLine>{priced(5872, 1)} << TCheckoutFigures{0, 0, 999999, 0, 0}
        << QList<double>{5872, 0, 0, 0, 5872 - 999999, 0} << int(CheckoutRefusal::WholeDiscount);
    // Either 30 would fit into the 50 alone, but together they leave -10. The card discount passes
    // its own check, so the refusal names the whole-bill discount.
    QTest::newRow("both discounts together above the bill")
        << QList<TCheckoutLine>{priced(50, 1)} << TCheckoutFigures{30, 0, 30, 0, 0} << QList<double>{50, 0, 0, 0, -10, 0}
        << int(CheckoutRefusal::WholeDiscount);
    // No discount was typed, so the negative amount gets a reason of its own. -40.5 rounds to the
    // even -40, which shows that the half-to-even rule holds below zero too.
    QTest::newRow("refunds above the charges")
        << QList<TCheckoutLine>{priced(50, 1), priced(90.5, 1, C::Refunded)} << TCheckoutFigures{}
        << QList<double>{-40.5, 0, 0, 0, -40, 0} << int(CheckoutRefusal::NegativeDue);
}

void TestBilling::checkoutAmounts()
{
    QFETCH(QList<TCheckoutLine>, lines);
    QFETCH(TCheckoutFigures, figures);
    QFETCH(QList<double>, expected);
    QFETCH(int, refusal);
    // The amounts are computed even when the checkout is refused, and the refusal is judged from
    // the figures and amounts together.
    const TCheckoutAmounts amounts = Checkout::compute(figures, lines);
    QCOMPARE(int(Checkout::refusal(figures, amounts)), refusal);
    if (refusal == int(CheckoutRefusal::Rate))
        return; // a share paid above 1 is no rate: nothing is computed with it
    QCOMPARE(amounts.goods, expected.at(0));
    QCOMPARE(amounts.handWritten, expected.at(1));
    QCOMPARE(amounts.lineDiscounts, expected.at(2));
    QCOMPARE(amounts.rateDiscount, expected.at(3));
    QCOMPARE(amounts.due, expected.at(4));
    // Stored unrounded, exactly as due / ((p + 100) / 100) * (p / 100) gives it.
    QCOMPARE(amounts.serviceCharge, expected.at(5));
    QCOMPARE(int(Checkout::refusal(figures, amounts)), refusal);
    // There is a text to show exactly when there is a refusal.
    QCOMPARE(Checkout::refusalText(Checkout::refusal(figures, amounts), figures, amounts).isEmpty(), refusal == 0);
}

// A line takes its price when it is written and keeps it. The test photographs all listings and
// sums, changes the catalogue price and expects the same picture again.
void TestBilling::lineKeepsItsPriceWhenTheCatalogueChanges()
{
    TestDatabase db;
    Shop shop(db);
    const int room = shop.room("A1", shop.roomType("包间"));
    const int charged = shop.method("收费", "0");
    const int destine = shop.reservation(1, "甲", "2026-06-11 18:00:00", room, "JF4");
    const int bill = shop.openBill(destine);
    const int crab = shop.item("蟹", 30, "是", 0, 12);
    shop.line(bill, crab, 2, charged, std::nullopt, 0.5);
    // A price handed over with the line wins over the catalogue's 30, so the same item stands on
    // the bill at two prices.
    shop.line(bill, crab, 1, charged, 26.0);
    TBill unknown;
    unknown.BILL_ID = bill;
    // No catalogue item has this number, so there is no price to take over and the line is stored
    // at 0.
    unknown.RESOURCE_ID = 999;
    unknown.RESOURCE_NAME = "手写菜";
    unknown.RESOURCE_NUM = 1;
    unknown.DO_METHOD = charged;
    unknown.DO_METHOD_NAME = "收费";
    unknown.STATE = "G0A";
    unknown.STA_FLAG = "0";
    QVERIFY(TBillInfoObj().AddBillLine(unknown));
    QCOMPARE(db.column("SELECT UNIT_CHARGE FROM BILL ORDER BY ROW_ID").join('|'),
             QStringLiteral("30|26|0"));

    // Gathers what five queries say about the bill into strings, so that one comparison covers
    // them all. The party of 11 June is marked JF4 and lies within the range, so the report
    // queries see it too.
    const auto snapshot = [&] {
        RecordingGrid lines, sold, cost;
        TBillInfoObj().ListDestineLines(destine, lines);
        TBillInfoObj().ListSoldLines(sold, June10, June12);
        TBillInfoObj().ListCostLines(cost, June10, June12);
        const TCharges charges = TBillAccountInfoObj().ComputeBillCharges(bill).value();
        return QStringList{lines.column("单价").join(','), lines.column("折扣费").join(','), sold.column("单价").join(','),
                           cost.column("销售金额").join(','), QString::number(charges.Charged),
                           QString::number(TBillAccountInfoObj().ComputeChargesInRange(June10, June12).value().Charged)};
    };
    const QStringList before = snapshot();
    QCOMPARE(before.at(0), QStringLiteral("30,26,0"));
    // The first line's fee is 30 × 2 × 0.5 = 30; the other two have no rate and so no fee.
    QCOMPARE(before.at(1), QStringLiteral("30,0,0"));
    // 2 × 30 + 26 + 0 = 86: the charged amount counts full prices, without the discount.
    QCOMPARE(before.at(4), QStringLiteral("86"));
    // Were any query to read the catalogue instead of the line, its 30 would turn into 45 and the
    // second picture would differ.
    shop.setPrice(crab, 45);
    QCOMPARE(snapshot(), before);
}

// The report selections and their listings over one small month of business.
void TestBilling::selections_data()
{
    // Each row names a way of selecting lines, the value it needs and up to three further limits,
    // in the order room type, room, customer. An empty string turns into 0, which stands for no
    // limit.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QDate>("lastDay");
    QTest::addColumn<QStringList>("filter");
    QTest::addColumn<double>("charged");
    QTest::addColumn<double>("refunded");
    QTest::addColumn<QStringList>("items");

    const QStringList none{"", "", ""};
    // Item names in pinyin order, kao, pi, yu, with one entry for each line: the duck was sold on
    // both evenings and the fish once charged and once free.
    const QStringList both{"烤鸭", "烤鸭", "啤酒", "鱼", "鱼"};
    const QStringList first{"烤鸭", "鱼", "鱼"};
    const QStringList second{"烤鸭", "啤酒"};
    // The first evening brings 2 × 10 + 30 = 50 and the second 10, with a beer of 5 refunded.
    QTest::newRow("range") << "range" << "" << June12 << none << 60.0 << 5.0 << both;
    // The second party starts on the 12th at 23:59:59, so ending the range a day earlier drops all
    // of its lines.
    QTest::newRow("range ends before the last evening") << "range" << "" << QDate(2026, 6, 11) << none << 50.0
                                                         << 0.0 << first;
    QTest::newRow("room type") << "range" << "" << June12 << QStringList{"2", "", ""} << 10.0 << 5.0 << second;
    QTest::newRow("room") << "range" << "" << June12 << QStringList{"", "1", ""} << 50.0 << 0.0 << first;
    QTest::newRow("customer") << "range" << "" << June12 << QStringList{"", "", "200"} << 10.0 << 5.0 << second;
    QTest::newRow("staff") << "earn" << "7" << June12 << none << 50.0 << 0.0 << first;
    // Staff number 0 does not mean a person without sales: it lifts the limit, and the result
    // equals the plain range.
    QTest::newRow("no staff given") << "earn" << "" << June12 << none << 60.0 << 5.0 << both;
    QTest::newRow("cashier") << "cashier" << "8" << June12 << none << 60.0 << 5.0 << both;
    QTest::newRow("other cashier") << "cashier" << "5" << June12 << none << 0.0 << 0.0 << QStringList{};
    QTest::newRow("method") << "method" << "2" << June12 << none << 10.0 << 5.0 << second;
    QTest::newRow("method and room") << "method" << "2" << June12 << QStringList{"", "1", ""} << 0.0 << 0.0
                                     << QStringList{};
    // Only the duck's lines count: 2 × 10 on the first evening and 10 on the second. The five on
    // the unpaid bill are left out.
    QTest::newRow("item") << "item" << "" << June12 << none << 30.0 << 0.0 << QStringList{"烤鸭", "烤鸭"};
    QTest::newRow("item in a room") << "item" << "" << June12 << QStringList{"", "3", ""} << 10.0 << 0.0
                                    << QStringList{"烤鸭"};
    QTest::newRow("month") << "month" << "2026-06" << QDate() << none << 60.0 << 5.0 << both;
    QTest::newRow("previous month") << "month" << "2026-05" << QDate() << none << 30.0 << 0.0 << QStringList{"烤鸭"};
    // A month not written with two digits matches nothing, and the test also expects no message
    // box for it.
    QTest::newRow("malformed month") << "month" << "2026-6" << QDate() << none << 0.0 << 0.0 << QStringList{};
}

void TestBilling::selections()
{
    QFETCH(QString, operation);
    QFETCH(QString, value);
    QFETCH(QDate, lastDay);
    QFETCH(QStringList, filter);
    QFETCH(double, charged);
    QFETCH(double, refunded);
    QFETCH(QStringList, items);

    TestDatabase db;
    Shop shop(db);
    const int box = shop.roomType("包间");
    const int hall = shop.roomType("大厅");
    // The rows above name room types and rooms by fixed numbers, so the numbers handed out here
    // are checked before they are relied upon.
    QCOMPARE(box, 1);
    QCOMPARE(hall, 2);
    const int room1 = shop.room("A1", box);
    // This room is never used, but it takes number 2, so that the next one is the room 3 named in
    // the rows.
    shop.room("B1", hall);
    const int room2 = shop.room("B2", hall);
    QCOMPARE(room1, 1);
    const int charge = shop.method("收费", "0");
    const int refund = shop.method("退费", "2");
    const int duck = shop.item("烤鸭", 10);
    const int fish = shop.item("鱼", 30);
    const int beer = shop.item("啤酒", 5);

    // Paid, first evening: staff 7, cashier 8, method 1.
    const int first = shop.openBill(shop.reservation(100, "甲", "2026-06-10 19:00:00", room1));
    shop.line(first, duck, 2, charge);
    shop.line(first, fish, 1, charge);
    shop.line(first, fish, 1, shop.method("不收费", "1"));
    // The arguments after the amount are the pay method, the member of staff and the cashier. The
    // two parties share the cashier but differ in the other two, which is what separates the
    // selections.
    shop.pay(first, 50, 1, 7, 8);
    // Paid, last second of the range: staff 9, cashier 8, method 2.
    const int second = shop.openBill(shop.reservation(200, "乙", "2026-06-12 23:59:59", room2));
    shop.line(second, duck, 1, charge);
    shop.line(second, beer, 1, refund);
    shop.pay(second, 5, 2, 9, 8);
    // Still being served, and paid in the month before.
    shop.line(shop.openBill(shop.reservation(100, "甲", "2026-06-11 12:00:00", room1, "JF1")), duck, 5, charge);
    // Starts one second before June, to test the edge between the months, and is paid so that the
    // May row finds it.
    const int may = shop.openBill(shop.reservation(300, "丙", "2026-05-31 23:59:59", room1));
    shop.line(may, duck, 3, charge);
    shop.pay(may, 30, 1, 7, 8);

    // Converting an empty string gives 0, which leaves that limit off.
    const TLineFilter lineFilter{filter.at(0).toInt(), filter.at(1).toInt(), filter.at(2).toInt()};
    TBillAccountInfoObj accounts;
    TBillInfoObj bills;
    RecordingGrid grid;
    TCharges result;
    if (operation == "range") {
        result = accounts.ComputeChargesInRange(June10, lastDay, lineFilter).value();
        bills.ListSoldLines(grid, June10, lastDay, lineFilter);
    } else if (operation == "earn") {
        result = accounts.ComputeChargesByEarnMan(June10, lastDay, value.toInt(), lineFilter).value();
        bills.ListSoldLinesByEarnMan(grid, June10, lastDay, value.toInt(), lineFilter);
    } else if (operation == "cashier") {
        result = accounts.ComputeChargesByCashier(June10, lastDay, value.toInt(), lineFilter).value();
        bills.ListSoldLinesByCashier(grid, June10, lastDay, value.toInt(), lineFilter);
    } else if (operation == "method") {
        result = accounts.ComputeChargesByPayMethod(June10, lastDay, value.toInt(), lineFilter).value();
        bills.ListSoldLinesByPayMethod(grid, June10, lastDay, value.toInt(), lineFilter);
    } else if (operation == "item") {
        result = accounts.ComputeChargesOfResource(duck, June10, lastDay, lineFilter).value();
        bills.ListSoldLinesOfResource(grid, duck, June10, lastDay, lineFilter);
    } else {
        // The month alone decides here; this branch takes neither the days nor the further limits.
        result = accounts.ComputeChargesOfMonth(value).value();
        bills.ListSoldLinesOfMonth(grid, value);
    }
    // Amount and list come from separate calls with the same limits, so comparing both shows that
    // they select the same lines.
    QCOMPARE(result.Charged, charged);
    QCOMPARE(result.Refunded, refunded);
    // The list holds the same lines as the amount, free ones included, in pinyin order of the names.
    QCOMPARE(grid.column("消费项目"), items);
    QVERIFY(db.messages.texts().isEmpty());
}

void TestBilling::soldLineColumns()
{
    TestDatabase db;
    Shop shop(db);
    const int sub = shop.subgroup(shop.group("热菜"), "鱼类");
    const int room = shop.room("A1", shop.roomType("包间"));
    const int destine = shop.reservation(1, "甲", "2026-06-11 18:00:00", room);
    const int bill = shop.openBill(destine);
    shop.line(bill, shop.item("鱼", 30, "是", sub), 2, shop.method("收费", "0"), std::nullopt, 0.5, 3);

    RecordingGrid grid;
    TBillInfoObj().ListSoldLines(grid, June10, June12);
    QCOMPARE(grid.titles, (QStringList{"记录号", "BILL_ID", "编号", "消费项目", "单价", "数量", "类别", "服务员",
                                       "手写名称", "折扣费", "手写金额", "预定编号", "RESOURCE_GROUP_ID"}));
    // Hidden columns are still filled: the reservation and group numbers are read from them
    // further down, so hiding is a matter of display.
    QCOMPARE(grid.hidden, (ColumnSet{1, 2, 8, 9, 12, 13}));
    QCOMPARE(visibleTitles(grid), (QStringList{"编号", "消费项目", "单价", "数量", "类别", "折扣费", "手写金额"}));
    // A report must not be cut off at some number of rows, so the listing has to ask for all of
    // them.
    QCOMPARE(grid.rowLimit, AllRows);
    QCOMPARE(grid.cell(0, "预定编号"), QString::number(destine));
    QCOMPARE(grid.cell(0, "RESOURCE_GROUP_ID"), QString::number(sub));
    // 30 × 2 × (1 - 0.5) = 30 is the amount taken off; the hand-written 3 has its own column and
    // does not change it.
    QCOMPARE(grid.cell(0, "折扣费").toDouble(), 30.0);
    QCOMPARE(grid.cell(0, "类别"), QStringLiteral("收费"));
    QCOMPARE(grid.cell(0, "服务员"), QStringLiteral("小李"));
}

void TestBilling::costListings()
{
    TestDatabase db;
    Shop shop(db);
    const int hot = shop.group("热菜");
    const int drinks = shop.group("酒水");
    const int fishes = shop.subgroup(hot, "鱼类");
    const int wines = shop.subgroup(drinks, "白酒");
    const int room = shop.room("A1", shop.roomType("包间"));
    const int bill = shop.openBill(shop.reservation(1, "甲", "2026-06-11 18:00:00", room));
    const int charge = shop.method("收费", "0");
    shop.line(bill, shop.item("鱼", 30, "是", fishes, 12), 2, charge, std::nullopt, 0.5);
    shop.line(bill, shop.item("茅台", 100, "否", wines, 60), 1, charge, std::nullopt, 0, 8);

    RecordingGrid cost;
    TBillInfoObj().ListCostLines(cost, June10, June12);
    QCOMPARE(cost.titles, (QStringList{"消费类别", "消费项目", "单位", "成本单价", "销售单价", "数量", "成本金额",
                                       "销售金额", "折扣费", "手写金额"}));
    QVERIFY(cost.hidden.isEmpty());
    // Group names in pinyin order: 酒水 (jiu) before 热菜 (re).
    QCOMPARE(cost.column("消费类别"), (QStringList{"酒水", "热菜"}));
    // Cost 12 × 2 = 24, sales 30 × 2 = 60 and a fee of 60 × 0.5 = 30. The sales amount is shown
    // before the discount.
    QCOMPARE(cost.rows.at(1).mid(1), (QStringList{"鱼", "份", "12", "30", "2", "24", "60", "30", "0"}));
    QCOMPARE(cost.cell(0, "手写金额").toDouble(), 8.0);

    RecordingGrid byGroup;
    // Selects by the main group although the item is filed under a subgroup, so the listing has to
    // go from the subgroup up to its group.
    TBillInfoObj().ListCostLinesByGroup(byGroup, June10, June12, hot);
    QCOMPARE(byGroup.hidden, (ColumnSet{2, 3, 4, 5}));
    QCOMPARE(byGroup.column("消费项目"), QStringList{"鱼"});
    // Group 0 stands for every group. The grid is used again on purpose: two rows and not three
    // show that a listing replaces the earlier content.
    TBillInfoObj().ListCostLinesByGroup(byGroup, June10, June12, 0);
    QCOMPARE(byGroup.rows.size(), 2);
}

// This summary goes by the time of payment, whereas SumPayments goes by the day the party started.
// The rows are grouped by pay method and list the room beside it.
void TestBilling::payMethodSummary()
{
    TestDatabase db;
    Shop shop(db);
    db.exec("INSERT INTO PAY_METHOD (PAY_METHOD_NAME, CREATE_DATE, STATE) VALUES ('现金', '2026-01-01 00:00:00', 'G0A')");
    db.exec("INSERT INTO PAY_METHOD (PAY_METHOD_NAME, CREATE_DATE, STATE) VALUES ('刷卡', '2026-01-01 00:00:00', 'G0A')");
    const int type = shop.roomType("包间");
    const int a = shop.room("A1", type);
    const int b = shop.room("B1", type);
    const int first = shop.openBill(shop.reservation(1, "甲", "2026-06-11 18:00:00", a));
    const int second = shop.openBill(shop.reservation(2, "乙", "2026-06-11 18:00:00", a));
    const int third = shop.openBill(shop.reservation(3, "丙", "2026-06-11 18:00:00", b));
    const int late = shop.openBill(shop.reservation(4, "丁", "2026-06-13 18:00:00", b));
    shop.pay(first, 100, 1, 0, 0, "2026-06-10 20:00:00");
    // Paid in the last second of the range and therefore counted, giving 100 + 50.5 = 150.5 from
    // two payments.
    shop.pay(second, 50.5, 1, 0, 0, "2026-06-12 23:59:59");
    shop.pay(third, 70, 2, 0, 0, "2026-06-11 20:00:00");
    // One second after the range has ended; the 999 would stand out in the sum if the upper limit
    // were a little too wide.
    shop.pay(late, 999, 1, 0, 0, "2026-06-13 00:00:00");

    RecordingGrid grid;
    TBillInfoObj().ListPayMethodSummary(grid, June10, June12);
    QCOMPARE(grid.titles, (QStringList{"PAY_METHOD", "名称", "使用单位", "金额", "数量"}));
    QCOMPARE(grid.hidden, ColumnSet{1});
    QCOMPARE(grid.rows, (QList<QStringList>{{"1", "现金", "A1", "150.5", "2"}, {"2", "刷卡", "B1", "70", "1"}}));
}

void TestBilling::billMonths()
{
    TestDatabase db;
    FakeBox empty;
    // Without any lines the box is left untouched, and no entry is selected that does not exist.
    TBillInfoObj().FillBillMonths(empty);
    QVERIFY(empty.items.isEmpty());
    QCOMPARE(empty.current, -1);

    for (const QString when : {"2025-12-31 23:59:59", "2026-06-01 00:00:00", "2026-02-14 12:00:00",
                               "2026-06-30 23:59:59", "2026-01-01 00:00:00", "2025-12-01 08:00:00"})
        db.exec("INSERT INTO BILL (BILL_ID, RESOURCE_ID, RESOURCE_NAME, RESOURCE_NUM, RESOURCE_GROUP_ID, DO_METHOD, "
                "DO_METHOD_NAME, CREATE_DATE, STATE, STA_FLAG) VALUES (1, 1, '菜', 1, 0, 1, '收费', :when, 'G0A', '0')",
                {{"when", when}});
    FakeBox box;
    box.items = {"已有"};
    TBillInfoObj().FillBillMonths(box);
    // Six dates give four months, each named once, newest first and across the turn of the year.
    // They are added behind the entry that was there before.
    QCOMPARE(box.items, (QStringList{"已有", "2026-06", "2026-02", "2026-01", "2025-12"}));
    // The first entry is selected, which here is the one already in the box and not the newest
    // month.
    QCOMPARE(box.current, 0);
}

void TestBilling::payBillRows()
{
    TestDatabase db;
    Shop shop(db);
    TPayBill read;
    // A value no payment would have, so the test can see that a read which finds no row leaves the
    // caller's record unchanged.
    read.DUE_CHARGE = -1;
    QVERIFY(!TPayBillInfoObj().GetPayBill(5, read));
    QCOMPARE(read.DUE_CHARGE, -1.0);

    TPayBill row;
    row.BILL_ID = 5;
    row.BILL_ACCOUNT = 3;
    row.PAY_METHOD = 2;
    row.CARD_FEE_CHARGE = 12.5;
    row.ROOM_CHARGE = 100;
    row.PEC_CHARGE = 27.27;
    row.PEC_FEE_CHARGE = 3;
    row.DUE_CHARGE = 300;
    row.EARN_MANAGER = 4;
    row.EARN_MANAGER_NAME = "小张";
    row.STATE = "G0A";
    row.DEPICTION = "老客户";
    row.SY_MAN = 6;
    row.SY_MAN_NAME = "小刘";
    QVERIFY(TPayBillInfoObj().AddPayBill(row));
    row.DUE_CHARGE = 111; // a second row of the same bill is not the one read back
    QVERIFY(TPayBillInfoObj().AddPayBill(row));
    QCOMPARE(TPayBillInfoObj().HasPayBill(5), std::optional<bool>(true));
    // No row gives a definite false; an empty optional would mean that the question itself failed.
    QCOMPARE(TPayBillInfoObj().HasPayBill(6), std::optional<bool>(false));
    QVERIFY(TPayBillInfoObj().GetPayBill(5, read));
    QCOMPARE(read.BILL_ID, 5);
    QCOMPARE(read.BILL_ACCOUNT, 3);
    QCOMPARE(read.PAY_METHOD, 2);
    QCOMPARE(read.EARN_MANAGER, 4);
    QCOMPARE(read.SY_MAN, 6);
    QCOMPARE(read.SY_MAN_NAME, QStringLiteral("小刘"));
    // The row was added without a date, so this is the test clock's noon, filled in while storing.
    QCOMPARE(read.CREATE_DATE, QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
    QCOMPARE(read.CARD_FEE_CHARGE, 12.5);
    QCOMPARE(read.ROOM_CHARGE, 100.0);
    QCOMPARE(read.PEC_CHARGE, 27.27);
    QCOMPARE(read.PEC_FEE_CHARGE, 3.0);
    QCOMPARE(read.DUE_CHARGE, 300.0);
    QCOMPARE(read.EARN_MANAGER_NAME, QStringLiteral("小张"));
    QCOMPARE(read.DEPICTION, QStringLiteral("老客户"));
    QSqlQuery stored = db.exec("SELECT REAL_CHARGE, CREATE_DATE, SY_MAN_NAME FROM PAY_BILL LIMIT 1");
    QVERIFY(stored.next());
    // REAL_CHARGE was never set on the record and is stored as 0 instead of copying the 300 due.
    QCOMPARE(stored.value("REAL_CHARGE").toDouble(), 0.0);
    QCOMPARE(stored.value("CREATE_DATE").toString(), QStringLiteral("2026-06-15 12:00:00"));
    QCOMPARE(stored.value("SY_MAN_NAME").toString(), QStringLiteral("小刘"));

    // Removes both rows of the bill; had one stayed, the read and the check that follow would
    // still find it.
    QVERIFY(TPayBillInfoObj().DeletePayBill(5));
    QVERIFY(!TPayBillInfoObj().GetPayBill(5, read));
    QCOMPARE(TPayBillInfoObj().HasPayBill(5), std::optional<bool>(false));
}

void TestBilling::customerFiguresOfThreeVisits()
{
    TestDatabase db;
    Shop shop(db);
    addCustomer(db, 7, "张三");
    addCustomer(db, 8, "李四");
    const int room = shop.room("A1", shop.roomType("包间"));
    // The visits are entered out of date order, so that the latest date (300) and the reservation
    // made last (200) differ and the meaning of last can be tested.
    for (const auto &[day, due] : QList<QPair<QString, double>>{{"2026-03-01", 100}, {"2026-05-01", 300}, {"2026-04-01", 200}})
        shop.pay(shop.openBill(shop.reservation(7, "张三", day + " 18:00:00", room)), due);
    // Not paid yet: no visit, whatever its payment row says, and not his last room.
    shop.pay(shop.openBill(shop.reservation(7, "张三", "2026-06-01 18:00:00", shop.room("B2", shop.roomType("大厅")), "JF1")),
             1000);

    TPayBillInfoObj pay;
    const TCustomerFigures figures = pay.GetCustomerFigures(7).value();
    QCOMPARE(figures.visits, 3);
    QCOMPARE(figures.total, 600.0);
    QCOMPARE(figures.largest, 300.0);
    QCOMPARE(figures.last, 200.0); // the latest reservation made, not the latest date
    QCOMPARE(figures.lastRoom, QStringLiteral("A1"));
    // A customer without visits has zero figures and an empty room, so callers need no special
    // case.
    const TCustomerFigures none = pay.GetCustomerFigures(8).value();
    QCOMPARE(none.visits, 0);
    QCOMPARE(none.total + none.largest + none.last, 0.0);
    QCOMPARE(none.lastRoom, QString());

    RecordingMenu menu;
    menu.items = {"old"};
    // The menu starts with an old entry to show that it is cleared first; the call then opens it
    // once and returns the same figures as text. The average is 600 / 3 = 200.
    const TCustomerStats stats = pay.ShowCustomerStats(7, menu).value();
    QCOMPARE(menu.items, (QStringList{"最后消费额:200", "平均消费额:200", "最大消费额:300", "消费数:3"}));
    QCOMPARE(menu.popups, 1);
    QCOMPARE(stats.Total, QStringLiteral("600"));
    QCOMPARE(stats.Count, QStringLiteral("3"));

    // With no visits the average is given as 0, so the division by the number of visits must not
    // take place.
    const TCustomerStats nobody = pay.ShowCustomerStats(8, menu).value();
    QCOMPARE(menu.items, (QStringList{"最后消费额:0", "平均消费额:0", "最大消费额:0", "消费数:0"}));
    QCOMPARE(nobody.Average, QStringLiteral("0"));

    // An average that does not come out even is shown unrounded.
    shop.pay(shop.openBill(shop.reservation(7, "张三", "2026-05-20 18:00:00", room)), 50.5);
    pay.ShowCustomerStats(7, menu).value();
    // Four visits now: (100 + 300 + 200 + 50.5) / 4 = 162.625. The new reservation was made last,
    // so its 50.5 is also the last amount.
    QCOMPARE(menu.items.at(1), QStringLiteral("平均消费额:162.625"));
    QCOMPARE(menu.items.at(0), QStringLiteral("最后消费额:50.5"));
}

// After a joint checkout both bills have a payment row with the full amount. Adding the rows up
// would count 500 twice, so reports and customer figures must pass over the joined bill and credit
// the host.
void TestBilling::combinedCheckoutCountsTheHostOnce()
{
    TestDatabase db;
    Shop shop(db);
    addCustomer(db, 1, "王先生");
    addCustomer(db, 2, "李女士");
    const int type = shop.roomType("包间");
    const int host = shop.openBill(shop.reservation(1, "王先生", "2026-06-11 18:00:00", shop.room("A1", type)));
    const int guest = shop.openBill(shop.reservation(2, "李女士", "2026-06-11 18:00:00", shop.room("A2", type)));
    // The guest's earlier visit of her own.
    shop.pay(shop.openBill(shop.reservation(2, "李女士", "2026-06-01 18:00:00", shop.room("A3", type))), 80);
    const int charged = shop.method("收费", "0");
    shop.line(host, shop.item("烤鸭", 300), 1, charged);
    shop.line(guest, shop.item("鲍鱼", 200), 1, charged);
    QVERIFY(TBillInfoObj().JoinAccount(guest, host));
    // Both rows carry the account's 300 + 200 = 500, and the tests below depend on this duplicate
    // being there.
    shop.pay(host, 500);
    shop.pay(guest, 500);

    TPayBillInfoObj pay;
    const TCustomerFigures hostFigures = pay.GetCustomerFigures(1).value();
    QCOMPARE(hostFigures.visits, 1);
    QCOMPARE(hostFigures.total, 500.0);
    QCOMPARE(hostFigures.largest, 500.0);
    QCOMPARE(hostFigures.last, 500.0);
    const TCustomerFigures guestFigures = pay.GetCustomerFigures(2).value();
    // The guest was at the table but did not pay for it, so just her own visit of 80 counts for
    // her.
    QCOMPARE(guestFigures.visits, 1);
    QCOMPARE(guestFigures.total, 80.0);
    QCOMPARE(guestFigures.largest, 80.0);
    // Her latest reservation was merged into the host's bill: her last own visit counts. The
    // room is the paid reservation made last, merged or not.
    QCOMPARE(guestFigures.last, 80.0);
    QCOMPARE(guestFigures.lastRoom, QStringLiteral("A3"));

    // Both bills carry the account's 500; the takings count it once, under the host's room.
    const TPaymentSums sums = pay.SumPayments(PaymentSumMode::Days, June10, June12, QString()).value();
    // The guest's earlier visit of 1 June lies outside these days, so a correct sum is 500; 1000
    // would mean that the joined bill was counted.
    QCOMPARE(sums.DUE_CHARGE, 500.0);
    QCOMPARE(pay.SumPayments(PaymentSumMode::Narrowed, June10, June12, QString(), 0, 0, 1).value().DUE_CHARGE, 500.0);
    RecordingGrid methods;
    // The payments are dated by the test clock, 15 June, and not by the parties' days in early
    // June, so this listing asks for that day and finds the earlier visit as well.
    QVERIFY(TBillInfoObj().ListPayMethodSummary(methods, QDate(2026, 6, 15), QDate(2026, 6, 15)));
    QCOMPARE(methods.column("使用单位"), (QStringList{"A1", "A3"}));
    QCOMPARE(methods.column("金额"), (QStringList{"500", "80"}));
    QCOMPARE(methods.column("数量"), (QStringList{"1", "1"}));
    // The sold lines still list every bill of the account.
    RecordingGrid sold;
    QVERIFY(TBillInfoObj().ListSoldLines(sold, June10, June12));
    // By item name in pinyin: 鲍鱼 (bao) before 烤鸭 (kao).
    QCOMPARE(sold.column("BILL_ID"), (QStringList{QString::number(guest), QString::number(host)}));
}

void TestBilling::sumPayments_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QDate>("firstDay");
    QTest::addColumn<QDate>("lastDay");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QStringList>("filters"); // staff, cashier, method
    QTest::addColumn<QList<double>>("sums");

    const QStringList none{"", "", ""};
    // The sums come in the order card discount, room, service, discount, due: 1 + 2, 30 + 0, 5 +
    // 8, 2 + 0 and 110 + 200.
    QTest::newRow("days") << "D" << June10 << June12 << "" << none << QList<double>{3, 30, 13, 2, 310};
    // Staff 7 took just one of the two payments, yet both are counted: the mode by days pays no
    // heed to the limits.
    QTest::newRow("days ignore filters") << "D" << June10 << June12 << "" << QStringList{"7", "", ""}
                                         << QList<double>{3, 30, 13, 2, 310};
    // This party began at 23:59:59 on the 12th and paid at one in the morning of the 13th. It
    // belongs to the 12th, because the start of the party decides.
    QTest::newRow("one day") << "D" << June12 << June12 << "" << none << QList<double>{2, 0, 8, 0, 200};
    QTest::newRow("month") << "M" << QDate() << QDate() << "2026-06" << none << QList<double>{3, 30, 13, 2, 310};
    QTest::newRow("earlier month") << "M" << QDate() << QDate() << "2026-05" << none << QList<double>{0, 0, 0, 0, 40};
    QTest::newRow("empty month") << "M" << QDate() << QDate() << "2026-07" << none << QList<double>{0, 0, 0, 0, 0};
    QTest::newRow("staff") << "" << June10 << June12 << "" << QStringList{"7", "", ""} << QList<double>{1, 30, 5, 2, 110};
    // The limits are not combined: the first one given wins, in the order staff, cashier, method.
    // Staff 9 selects the second party, although cashier 6 and method 1 both point to the first.
    QTest::newRow("staff before cashier") << "" << June10 << June12 << "" << QStringList{"9", "6", "1"}
                                          << QList<double>{2, 0, 8, 0, 200};
    // Without staff the cashier decides: 6 took the first party's money, and method 2, which
    // belongs to the second, is ignored.
    QTest::newRow("cashier before method") << "" << June10 << June12 << "" << QStringList{"", "6", "2"}
                                           << QList<double>{1, 30, 5, 2, 110};
    QTest::newRow("method") << "" << June10 << June12 << "" << QStringList{"", "", "2"} << QList<double>{2, 0, 8, 0, 200};
    QTest::newRow("no filter") << "" << June10 << QDate(2026, 6, 11) << "" << none << QList<double>{1, 30, 5, 2, 110};
}

void TestBilling::sumPayments()
{
    QFETCH(QString, mode);
    QFETCH(QDate, firstDay);
    QFETCH(QDate, lastDay);
    QFETCH(QString, month);
    QFETCH(QStringList, filters);
    QFETCH(QList<double>, sums);

    TestDatabase db;
    Shop shop(db);
    const int room = shop.room("A1", shop.roomType("包间"));
    // method, staff, cashier, when the party started, amounts (card, room, service, discount, due).
    shop.pay(shop.openBill(shop.reservation(1, "甲", "2026-06-10 18:00:00", room)), 110, 1, 7, 6,
             "2026-06-10 21:00:00", 1, 30, 5, 2);
    shop.pay(shop.openBill(shop.reservation(2, "乙", "2026-06-12 23:59:59", room)), 200, 2, 9, 8,
             "2026-06-13 01:00:00", 2, 0, 8, 0);
    shop.pay(shop.openBill(shop.reservation(3, "丙", "2026-05-31 23:59:59", room)), 40, 1, 7, 6);
    // Checked out and then reopened: its payment row no longer counts.
    shop.pay(shop.openBill(shop.reservation(4, "丁", "2026-06-11 18:00:00", room, "JF1")), 999, 1, 7, 6);

    // The rows name the mode by a letter; anything other than D or M stands for the narrowed sum,
    // which is the one that looks at the limits.
    const PaymentSumMode how = mode == "D" ? PaymentSumMode::Days
                               : mode == "M" ? PaymentSumMode::Month
                                             : PaymentSumMode::Narrowed;
    const TPaymentSums result = TPayBillInfoObj().SumPayments(how, firstDay, lastDay, month, filters.at(0).toInt(),
                                                             filters.at(1).toInt(), filters.at(2).toInt()).value();
    QCOMPARE((QList<double>{result.CARD_FEE_CHARGE, result.ROOM_CHARGE, result.PEC_CHARGE, result.PEC_FEE_CHARGE,
                            result.DUE_CHARGE}),
             sums);
}

void TestBilling::customerConsumptionList()
{
    TestDatabase db;
    Shop shop(db);
    db.exec("INSERT INTO PAY_METHOD (PAY_METHOD_NAME, CREATE_DATE, STATE) VALUES ('现金', '2026-01-01 00:00:00', 'G0A')");
    db.exec("INSERT INTO CARD (CARD_NAME, CREATE_DATE, STATE) VALUES ('金卡', '2026-01-01 00:00:00', 'G0A')");
    const int type = shop.roomType("包间");
    const int room = shop.room("A1", type);
    const int a = shop.reservation(1, "甲", "2026-06-01 18:00:00", room);
    // The card is set on the reservation afterwards, so that one row of the list has a card name
    // to show in its last column.
    db.exec("UPDATE DESTINE SET CARD_ID = 1 WHERE DESTINE_ID = :d", {{"d", a}});
    shop.pay(shop.openBill(a, "2026-06-01 18:05:00"), 120);
    shop.pay(shop.openBill(shop.reservation(2, "乙", "2026-05-01 18:00:00", room), "2026-05-01 18:10:00"), 80);
    shop.pay(shop.openBill(shop.reservation(1, "甲", "2026-06-09 18:00:00", room), "2026-06-09 23:59:59"), 60);
    const int host = shop.openBill(shop.reservation(3, "丙", "2026-06-05 18:00:00", room), "2026-06-05 18:00:00");
    // Joined to the host below and paid with it. This customer also has a visit of her own, which
    // makes it possible to check that the joint one is not listed under her.
    const int merged = shop.openBill(shop.reservation(2, "乙", "2026-06-05 18:00:00", room), "2026-06-05 18:01:00");
    QVERIFY(TBillInfoObj().JoinAccount(merged, host));
    shop.pay(host, 300);
    shop.pay(merged, 300);
    // Still open and without a payment, so it must not show up in either list.
    shop.openBill(shop.reservation(1, "甲", "2026-06-10 18:00:00", room, "JF1"), "2026-06-10 18:00:00");

    RecordingGrid all;
    // Null dates leave the period open at both ends, and the customer number 0 goes with the scope
    // that takes everybody.
    TPayBillInfoObj().ListCustomerConsumption(ConsumptionScope::Everybody, 0, all, QDate(), QDate());
    QCOMPARE(all.titles, (QStringList{"档案编号", "姓名", "来电号码", "消费时间", "消费金额", "付款方式", "消费情况",
                                      "预定档案编号", "开始时间", "客房类型名称", "客房名称", "所持卡"}));
    QCOMPARE(all.links, ColumnSet{7});
    QCOMPARE(all.hidden, (ColumnSet{8, 9, 10, 11, 12}));
    // Ordered by the time of consumption, earliest first, and not by the order of entry: the May
    // visit was entered second but leads the list.
    QCOMPARE(all.column("姓名"), (QStringList{"乙", "甲", "丙", "甲"}));
    QCOMPARE(all.column("消费金额"), (QStringList{"80", "120", "300", "60"}));
    QCOMPARE(all.rows.at(1), (QStringList{"1", "甲", "13800000000", "2026-06-01 18:05:00", "120", "现金",
                                          "查看消费情况", QString::number(a), "2026-06-01 18:00:00", "包间", "A1", "金卡"}));

    RecordingGrid one;
    // The last day counts in full, so the bill at 23:59:59 on the 9th is in, while the same
    // customer's visit of 1 June falls before the first day.
    TPayBillInfoObj().ListCustomerConsumption(ConsumptionScope::OneCustomer, 1, one, QDate(2026, 6, 2), QDate(2026, 6, 9));
    QCOMPARE(one.column("消费金额"), QStringList{"60"});
    TPayBillInfoObj().ListCustomerConsumption(ConsumptionScope::OneCustomer, 2, one, QDate(), QDate());
    // Her share in the joint checkout is missing here as well: the 300 stands under the host.
    QCOMPARE(one.column("消费金额"), QStringList{"80"});
}

// Dropping a table makes the statements fail for real. Each failure has to do two things: show one
// message box, and report itself by false or an empty optional, so that it cannot be taken for a
// result of 0.
void TestBilling::failedStatementsReportFalse()
{
    TestDatabase db;
    Shop shop(db);
    const int room = shop.room("A1", shop.roomType("包间"));
    const int destine = shop.reservation(1, "甲", "2026-06-11 18:00:00", room, "JF1");
    const int bill = shop.openBill(destine);
    shop.line(bill, shop.item("鱼", 30), 1, shop.method("收费", "0"));
    RecordingGrid grid;
    // Fills the grid while the table still exists, so that the later failing call has something it
    // could wrongly wipe out.
    TBillInfoObj().ListDestineLines(destine, grid);
    QCOMPARE(grid.rows.size(), 1);
    db.exec("DROP TABLE BILL");

    TBill line;
    line.BILL_ID = bill;
    QVERIFY(!TBillInfoObj().AddBillLine(line));
    QCOMPARE(db.messages.shown.size(), 1);
    QVERIFY(db.messages.shown.at(0).text.startsWith(QStringLiteral("您输入的SQL语句出错！\n")));
    QCOMPARE(db.messages.shown.at(0).caption, QStringLiteral("错误"));
    QVERIFY(!TBillInfoObj().ApplyCardDiscount(bill, 0.5));
    QVERIFY(!TConsumeInfoObj().DeleteBillLinesOfBill(bill));

    // Lookups and listings show their box and leave results empty and the grid as it was.
    TBillInfoObj().ListDestineLines(destine, grid);
    QCOMPARE(grid.rows.size(), 1);
    // An empty optional, unlike the 0 an unknown bill gives: the caller can tell that the amount
    // is not known.
    QVERIFY(!TBillAccountInfoObj().ComputeBillCharges(bill));
    QVERIFY(!TBillInfoObj().BillMonths());
    QVERIFY(!TBillInfoObj().GetCardRateOfAccount(1));
    QVERIFY(db.messages.shown.last().text.startsWith(QStringLiteral("您输入的SQL语句查询出错！")));
    // Three failed changes and four failed queries make seven boxes, so no call stayed silent and
    // none reported twice.
    QCOMPARE(db.messages.shown.size(), 7);
    db.exec("DROP TABLE PAY_BILL");
    // Its table is dropped separately, because this check reads payments and would still have
    // worked without the table of lines.
    QVERIFY(!TPayBillInfoObj().HasPayBill(bill));
    QCOMPARE(db.messages.shown.size(), 8);
}

// Runs without a graphical application, which is enough because grids, menu and selection box are
// all recorders here and no widget is created.
QTEST_GUILESS_MAIN(TestBilling)
#include "tst_billing.moc"
