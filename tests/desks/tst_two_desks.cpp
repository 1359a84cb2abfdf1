// Two front desks on one database: what one desk commits shows at the other's room board,
// front-desk list, ordering and checkout windows without waiting for their timers (which these
// tests stop), and a desk's own change is not applied twice. The other desk is a process of its
// own (OtherDesk.h).
#include "ChangeFeed.h"
#include "DeskFollower.h"
#include "DestineActions.h"
#include "AccountFingerprint.h"
#include "CheckoutActions.h"
#include "ConsumeClassUnit.h"
#include "frmConsumeUnit.h"
#include "frmDestineListUnit.h"
#include "frmPayBillUnit.h"
#include "frmRoomListNewUnit.h"

#include "ComboKeyBox.h"
#include "ModalRunner.h"
#include "FormHelpers.h"
#include "RecordFixture.h"
#include "TestDatabase.h"
#include "uDAL.h"

#include "OtherDesk.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTimer>

using namespace FormHelpers;

namespace {

const QDateTime Now(QDate(2026, 6, 15), QTime(12, 0));
const QString Midday = QStringLiteral("2026-06-15T12:30");
// Another desk's change reaches a window within a second; the generous bound is for a busy machine.
constexpr int Bound = 10000;

// The tile texts of the board's page, "state\nroom" each.
QStringList tilesOf(QWidget *form, int count)
{
    QStringList texts;
    for (int i = 1; i <= count; ++i)
        texts.append(control<QTextEdit>(form, QStringLiteral("meo%1").arg(i))->toPlainText());
    return texts;
}

QString boardTile(TfrmRoomListNew &board, const QString &room)
{
    for (const QString &tile : tilesOf(&board, TfrmRoomListNew::TilesPerPage))
        if (tile.section(QLatin1Char('\n'), 1) == room)
            return tile.section(QLatin1Char('\n'), 0, 0);
    return QString();
}

// The window's own timer stopped: what changes now comes from the other desk's commit alone.
void stopTimer(QWidget *form, const QString &name)
{
    control<QTimer>(form, name)->stop();
}

// The list's tile that shows the reservation (1-based), 0 when none does.
int listTileOf(TfrmDestineList &list, int destineId)
{
    const QStringList tiles = tilesOf(&list, TfrmDestineList::TilesPerPage);
    for (int i = 0; i < tiles.size(); ++i)
        if (tiles[i].section(QLatin1Char('\n'), 0, 0) == QString::number(destineId))
            return i + 1;
    return 0;
}

// The consumption state the list's tile of the reservation shows.
QString listState(TfrmDestineList &list, int destineId)
{
    const int tile = listTileOf(list, destineId);
    return tile == 0 ? QString() : tilesOf(&list, tile).last().section(QLatin1Char('\n'), 3, 3);
}

// This desk: its database at the test's clock, the forms' query pool, a room type 包间.
struct Desk {
    Desk()
        : f(db)
        , pool(db.connection())
    {
        db.clock.set(Now);
        setDBPool(&pool);
        appState().UserId = QStringLiteral("1");
        type = f.roomType(QStringLiteral("包间"));
    }
    ~Desk() { setDBPool(nullptr); }

    // The room board opened for today, its own timer stopped.
    std::unique_ptr<TfrmRoomListNew> board()
    {
        auto form = std::make_unique<TfrmRoomListNew>();
        form->OpenRoomBoard(QStringLiteral("1"));
        stopTimer(form.get(), QStringLiteral("timeUpdateRoom"));
        return form;
    }

    TestDatabase db;
    RecordFixture f;
    TDBPool pool;
    int type = 0;
};

// A party eating in 牡丹厅 with one line of roast duck (88); a second item, tea (10).
struct Party : Desk {
    Party()
    {
        room = f.room(QStringLiteral("牡丹厅"), type, QStringLiteral("2"));
        const int hot = f.subgroup(f.group(QStringLiteral("酒菜")), QStringLiteral("热菜"));
        duck = f.item({QStringLiteral("烤鸭"), 88, hot, QStringLiteral("否"), 30, QStringLiteral("KY")});
        tea = f.item({QStringLiteral("龙井"), 10, hot, QStringLiteral("否"), 2, QStringLiteral("LJ")});
        method = f.method(QStringLiteral("正常"));
        destine = f.booking(room, QDateTime::fromString(Midday, Qt::ISODate), QStringLiteral("JF1"));
        bill = f.openBill(destine);
        duckLine = f.line(bill, duck, 1, method);
    }

    // The checkout of the party, shown as the front desk opens it.
    bool openCheckout(TfrmPayBill &checkout)
    {
        const bool loaded = checkout.Load(destine, QString(), QStringLiteral("2026-06-15 12:30:00"),
                                          QStringLiteral("牡丹厅"), QStringLiteral("包间"));
        checkout.show();
        return loaded;
    }

    int room = 0, duck = 0, tea = 0, method = 0, destine = 0, bill = 0, duckLine = 0;
};

void press(QWidget *form, const QString &buttonName)
{
    auto *button = control<QAbstractButton>(form, buttonName);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

QString fieldText(QWidget *form, const QString &name)
{
    return control<QLineEdit>(form, name)->text();
}

DeskFollower *followerOf(QWidget *form)
{
    DeskFollower *follower = form->findChild<DeskFollower *>();
    if (!follower)
        qFatal("%s follows no other desk", qPrintable(form->objectName()));
    return follower;
}

} // namespace

class TestTwoDesks : public QObject {
    Q_OBJECT

private slots:
    void boardFollowsBookingOrderingAndCheckout();
    void boardKeepsItsPageAndFilters();
    void ownChangeIsNotAppliedTwice();
    void listFollowsBookingOrderingAndCheckout();
    void followerWaitsWhileTheWindowCannotShowIt();
    void orderingShowsLinesOfTheOtherDesk();
    void checkoutRecomputesBeforeConfirming();
    void checkoutSeesTheOtherDeskSettle();
    void confirmRefusesAnAccountChangedSinceItsReview_data();
    void confirmRefusesAnAccountChangedSinceItsReview();
};

void TestTwoDesks::boardFollowsBookingOrderingAndCheckout()
{
    Desk desk;
    TestDatabase &db = desk.db;
    const int peony = desk.f.room(QStringLiteral("牡丹厅"), desk.type);
    desk.f.room(QStringLiteral("芍药厅"), desk.type);
    const auto opened = desk.board();
    TfrmRoomListNew &board = *opened;
    QCOMPARE(boardTile(board, QStringLiteral("牡丹厅")), QStringLiteral("空闲"));

    OtherDesk other(db, Now);
    QVERIFY(other.ready());
    const int destine = other.runForNumber(QStringLiteral("book %1 %2").arg(peony).arg(Midday));
    QVERIFY(destine > 0);
    QTRY_COMPARE_WITH_TIMEOUT(boardTile(board, QStringLiteral("牡丹厅")), QStringLiteral("预占"), Bound);
    QVERIFY(other.runForNumber(QStringLiteral("open %1").arg(destine)) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(boardTile(board, QStringLiteral("牡丹厅")), QStringLiteral("占用"), Bound);
    QCOMPARE(other.run(QStringLiteral("pay %1").arg(destine)), QStringLiteral("done"));
    QTRY_COMPARE_WITH_TIMEOUT(boardTile(board, QStringLiteral("牡丹厅")), QStringLiteral("空闲"), Bound);
    QCOMPARE(boardTile(board, QStringLiteral("芍药厅")), QStringLiteral("空闲"));
    QVERIFY(db.messages.shown.isEmpty());
}

void TestTwoDesks::boardKeepsItsPageAndFilters()
{
    Desk desk;
    TestDatabase &db = desk.db;
    desk.f.room(QStringLiteral("大厅"), desk.f.roomType(QStringLiteral("散台")));
    QList<int> rooms;
    for (int i = 1; i <= 70; ++i)
        rooms.append(desk.f.room(QStringLiteral("房%1").arg(i, 2, 10, QLatin1Char('0')), desk.type));
    const auto opened = desk.board();
    TfrmRoomListNew &board = *opened;
    choose(control<TComboKeyBox>(&board, QStringLiteral("cmbRoomType")), QStringLiteral("包间"));
    click(&board, QStringLiteral("bitNext"));
    QCOMPARE(board.CurrentPage(), 2);
    QCOMPARE(boardTile(board, QStringLiteral("房67")), QStringLiteral("空闲"));

    OtherDesk other(db, Now);
    QVERIFY(other.ready());
    QVERIFY(other.runForNumber(QStringLiteral("book %1 %2").arg(rooms[66]).arg(Midday)) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(boardTile(board, QStringLiteral("房67")), QStringLiteral("预占"), Bound);
    QCOMPARE(board.CurrentPage(), 2);
    QCOMPARE(control<TComboKeyBox>(&board, QStringLiteral("cmbRoomType"))->currentText(), QStringLiteral("包间"));
    QCOMPARE(control<TComboKeyBox>(&board, QStringLiteral("cmbDayFlag"))->currentText(), QStringLiteral("午餐"));
}

void TestTwoDesks::ownChangeIsNotAppliedTwice()
{
    Desk desk;
    TestDatabase &db = desk.db;
    const int peony = desk.f.room(QStringLiteral("牡丹厅"), desk.type);
    const int rose = desk.f.room(QStringLiteral("玫瑰厅"), desk.type);
    const auto opened = desk.board();
    TfrmRoomListNew &board = *opened;
    DeskFollower *follower = followerOf(&board);

    // This desk books: its own windows refresh after its own actions, the feed does not repeat it.
    TDestine booking;
    booking.PHONE_TIME = booking.CREATE_DATE = Now;
    booking.PREPARE_TIME = QDateTime::fromString(Midday, Qt::ISODate);
    booking.SERV_NAME = QStringLiteral("本台的客人");
    booking.SEX = QStringLiteral("0");
    booking.MANAGER_ID = 1;
    booking.ROOM_ID = peony;
    booking.ROOM_NAME = QStringLiteral("牡丹厅");
    booking.ROOM_TYPE_ID = desk.type;
    booking.STATE = QStringLiteral("G0A");
    booking.DESTINE_FLAG = QStringLiteral("0");
    booking.PAY_STATE = QStringLiteral("JF0");
    QVERIFY(DestineActions::Book(booking).done());
    deskChanges().checkNow();
    QTest::qWait(300);
    QCOMPARE(follower->refreshes(), 0);

    // The other desk's booking is applied once.
    OtherDesk other(db, Now);
    QVERIFY(other.ready());
    QVERIFY(other.runForNumber(QStringLiteral("book %1 %2").arg(rose).arg(Midday)) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(boardTile(board, QStringLiteral("玫瑰厅")), QStringLiteral("预占"), Bound);
    QCOMPARE(follower->refreshes(), 1);
    // This desk's own booking shows once its board reads again (as its own action would make it).
    QCOMPARE(boardTile(board, QStringLiteral("牡丹厅")), QStringLiteral("预占"));
}

void TestTwoDesks::listFollowsBookingOrderingAndCheckout()
{
    Desk desk;
    TestDatabase &db = desk.db;
    const int peony = desk.f.room(QStringLiteral("牡丹厅"), desk.type);
    const int rose = desk.f.room(QStringLiteral("玫瑰厅"), desk.type);
    const int mine = desk.f.booking(peony, QDateTime::fromString(Midday, Qt::ISODate));
    TfrmDestineList list;
    list.OpenDestineList(QStringLiteral("1"));
    stopTimer(&list, QStringLiteral("Timer1"));
    const int tile = listTileOf(list, mine);
    QVERIFY(tile > 0);
    QTest::mouseClick(control<QTextEdit>(&list, QStringLiteral("meo%1").arg(tile))->viewport(), Qt::LeftButton);
    QCOMPARE(list.ChosenDestine(), mine);
    QVERIFY(!control<QPushButton>(&list, QStringLiteral("spbPayBill"))->isEnabled());

    OtherDesk other(db, Now);
    QVERIFY(other.ready());
    const int theirs = other.runForNumber(QStringLiteral("book %1 %2").arg(rose).arg(Midday));
    QVERIFY(theirs > 0);
    QTRY_VERIFY_WITH_TIMEOUT(listTileOf(list, theirs) > 0, Bound);
    QCOMPARE(list.ChosenDestine(), mine);

    // The chosen party's ordering starts at the other desk: its tile and actions follow.
    QVERIFY(other.runForNumber(QStringLiteral("open %1").arg(mine)) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(listState(list, mine), QStringLiteral("未结账"), Bound);
    QCOMPARE(list.ChosenDestine(), mine);
    QTRY_VERIFY(control<QPushButton>(&list, QStringLiteral("spbPayBill"))->isEnabled());
    QCOMPARE(other.run(QStringLiteral("pay %1").arg(mine)), QStringLiteral("done"));
    QTRY_COMPARE_WITH_TIMEOUT(listState(list, mine), QStringLiteral("已结账"), Bound);
    QCOMPARE(listState(list, theirs), QStringLiteral("未消费"));
    QCOMPARE(list.ChosenDestine(), mine);
    QVERIFY(db.messages.shown.isEmpty());
}

void TestTwoDesks::followerWaitsWhileTheWindowCannotShowIt()
{
    TestDatabase db;
    RecordFixture f(db);
    const int room = f.room(QStringLiteral("牡丹厅"), f.roomType(QStringLiteral("包间")));
    // The other desk on a connection of its own in this process.
    DbConnection elsewhere(db.dataModule().server(), QStringLiteral("elsewhere"));
    QVERIFY(elsewhere.open());
    const auto commitElsewhere = [&](const DeskChange &change) {
        TransactionGuard guard(elsewhere);
        QSqlQuery(elsewhere.database()).exec(QStringLiteral("UPDATE ROOM SET COMPACITY = COMPACITY + 1"));
        elsewhere.announce(change);
        return guard.commit();
    };

    QWidget window;
    QList<DeskChange> refreshed;
    DeskFollower *follower = new DeskFollower(
        &window, [](const DeskChange &change) { return change.concerns(DeskChange::Rooms); },
        [&](const DeskChange &change) { refreshed.append(change); });

    // Hidden: the change waits, and is shown once when the window is.
    QVERIFY(commitElsewhere(DeskChange::ofRoom(room)));
    QTRY_VERIFY(follower->waiting());
    QVERIFY(refreshed.isEmpty());
    window.show();
    QTRY_COMPARE(refreshed.size(), 1);
    QVERIFY(refreshed.first().concerns(DeskChange::Rooms));

    // A change it does not show is no refresh, where the engine says what changed (SQLite does not).
    QVERIFY(commitElsewhere(DeskChange::ofBill(DeskChange::Payments, 5)));
    deskChanges().checkNow();
    QTest::qWait(300);
    const int shown = TestDatabase::onPostgres() ? 1 : 2;
    QCOMPARE(refreshed.size(), shown);
    QVERIFY(!follower->waiting());

    // Under another modal window the change waits until that window has gone.
    {
        QWidget box;
        const ModalWindowScope modal(&box);
        QVERIFY(commitElsewhere(DeskChange::ofRoom(room)));
        QTRY_VERIFY(follower->waiting());
        QTest::qWait(300);
        QCOMPARE(refreshed.size(), shown);
    }
    QTRY_COMPARE(refreshed.size(), shown + 1);
    QCOMPARE(follower->refreshes(), shown + 1);
}

void TestTwoDesks::orderingShowsLinesOfTheOtherDesk()
{
    Party party;
    TestDatabase &db = party.db;
    TfrmConsume ordering;
    ordering.LoadDestine(party.destine, QStringLiteral("张三"));
    ordering.show();
    TSumGrid *lines = control<TSumGrid>(&ordering, QStringLiteral("SG_Bill"));
    lines->SelectRow(1, true); // the waiter has marked the duck
    DeskFollower *follower = followerOf(&ordering);

    OtherDesk other(db, Now);
    QVERIFY(other.ready());
    QCOMPARE(other.run(QStringLiteral("order %1 %2 2").arg(party.destine).arg(party.tea)), QStringLiteral("done"));
    QTRY_COMPARE_WITH_TIMEOUT(columnOf(lines, QStringLiteral("消费项目")),
                              (QStringList{QStringLiteral("烤鸭"), QStringLiteral("龙井")}), Bound);
    QVERIFY(lines->IsRowSelected(1));
    QVERIFY(!lines->IsRowSelected(2));
    const int refreshed = follower->refreshes();

    // This desk orders tea too: its own line shows once, through its own save, not again.
    auto *tree = control<QTreeWidget>(&ordering, QStringLiteral("tvResource"));
    tree->expandAll();
    QTreeWidgetItem *teaNode = tree->findItems(QStringLiteral("龙井"), Qt::MatchStartsWith | Qt::MatchRecursive).value(0);
    QVERIFY(teaNode);
    tree->scrollToItem(teaNode);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(teaNode).center());
    press(&ordering, QStringLiteral("spbOk"));
    QCOMPARE(db.messages.texts().value(0), QStringLiteral("保存成功！"));
    QCOMPARE(columnOf(lines, QStringLiteral("消费项目")).count(QStringLiteral("龙井")), 2);
    deskChanges().checkNow();
    QTest::qWait(300);
    QCOMPARE(follower->refreshes(), refreshed);

    // The other desk deletes the duck the waiter had marked: it goes, the rest stays.
    QCOMPARE(other.run(QStringLiteral("unorder %1 %2").arg(party.destine).arg(party.duckLine)), QStringLiteral("done"));
    QTRY_COMPARE_WITH_TIMEOUT(columnOf(lines, QStringLiteral("消费项目")),
                              (QStringList{QStringLiteral("龙井"), QStringLiteral("龙井")}), Bound);
    QVERIFY(!lines->HasSelectEd());
}

void TestTwoDesks::checkoutRecomputesBeforeConfirming()
{
    Party party;
    TestDatabase &db = party.db;
    TfrmPayBill checkout;
    QVERIFY(party.openCheckout(checkout));
    auto *notice = control<QLabel>(&checkout, QStringLiteral("labChanged"));
    press(&checkout, QStringLiteral("spbCompute"));
    QCOMPARE(fieldText(&checkout, QStringLiteral("edtDueCharge")), QStringLiteral("88"));
    QVERIFY(!notice->isVisible());

    // The other desk orders while the cashier looks at 88: the window shows the new bill and says so.
    OtherDesk other(db, Now);
    QVERIFY(other.ready());
    QCOMPARE(other.run(QStringLiteral("order %1 %2 2").arg(party.destine).arg(party.tea)), QStringLiteral("done"));
    QTRY_COMPARE_WITH_TIMEOUT(fieldText(&checkout, QStringLiteral("edtDueCharge")), QStringLiteral("108"), Bound);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("帐单已被其他前台修改，已重新计算，请核对后再确认！"));
    TSumGrid *lines = control<TSumGrid>(&checkout, QStringLiteral("SG_Bill"));
    QVERIFY(columnOf(lines, QStringLiteral("消费项目")).contains(QStringLiteral("龙井")));

    // The first confirmation after it only says so; nothing is settled.
    press(&checkout, QStringLiteral("spbConfirm"));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("帐单已被其他前台修改，已重新计算，请核对后再确认！")});
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM PAY_BILL")).toInt(), 0);
    QVERIFY(!notice->isVisible());

    // A line ordered just before the press, not yet seen by the window: recomputed, not settled.
    QCOMPARE(other.run(QStringLiteral("order %1 %2 1").arg(party.destine).arg(party.tea)), QStringLiteral("done"));
    press(&checkout, QStringLiteral("spbConfirm"));
    QCOMPARE(db.messages.texts().last(), QStringLiteral("帐单已被其他前台修改，已重新计算，请核对后再确认！"));
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM PAY_BILL")).toInt(), 0);
    QCOMPARE(fieldText(&checkout, QStringLiteral("edtDueCharge")), QStringLiteral("118"));
    QCOMPARE(columnOf(lines, QStringLiteral("消费项目")).count(QStringLiteral("龙井")), 2);

    // Now the cashier has seen 118: it is settled with it.
    press(&checkout, QStringLiteral("spbConfirm"));
    QCOMPARE(db.messages.texts().last(), QStringLiteral("结账成功！"));
    QCOMPARE(db.value(QStringLiteral("SELECT DUE_CHARGE FROM PAY_BILL")).toDouble(), 118.0);
}

void TestTwoDesks::checkoutSeesTheOtherDeskSettle()
{
    Party party;
    TestDatabase &db = party.db;
    TfrmPayBill checkout;
    QVERIFY(party.openCheckout(checkout));
    control<QLineEdit>(&checkout, QStringLiteral("edtRoomCharge"))->setText(QStringLiteral("20"));
    press(&checkout, QStringLiteral("spbCompute"));
    QCOMPARE(fieldText(&checkout, QStringLiteral("edtDueCharge")), QStringLiteral("108"));

    // The other desk settles the party without the room fee: this window shows what was settled.
    OtherDesk other(db, Now);
    QVERIFY(other.ready());
    QCOMPARE(other.run(QStringLiteral("pay %1").arg(party.destine)), QStringLiteral("done"));
    QTRY_VERIFY_WITH_TIMEOUT(control<QLabel>(&checkout, QStringLiteral("labChanged"))->isVisible(), Bound);
    QCOMPARE(fieldText(&checkout, QStringLiteral("edtDueCharge")), QStringLiteral("88"));
    QCOMPARE(fieldText(&checkout, QStringLiteral("edtRoomCharge")), QStringLiteral("0"));
    press(&checkout, QStringLiteral("spbConfirm"));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("已经结过账！")});
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM PAY_BILL")).toInt(), 1);
}

using AccountChange = std::function<void(TestDatabase &, Party &)>;

void TestTwoDesks::confirmRefusesAnAccountChangedSinceItsReview_data()
{
    QTest::addColumn<AccountChange>("change");
    QTest::addColumn<double>("dueAfter");
    QTest::newRow("a line ordered") << AccountChange([](TestDatabase &, Party &p) { p.f.line(p.bill, p.tea, 2, p.method); })
                                    << 108.0;
    QTest::newRow("a line deleted") << AccountChange([](TestDatabase &db, Party &p) {
        db.exec(QStringLiteral("DELETE FROM BILL WHERE ROW_ID = :id"), {{"id", p.duckLine}});
    }) << 0.0;
    QTest::newRow("a quantity changed") << AccountChange([](TestDatabase &db, Party &p) {
        db.exec(QStringLiteral("UPDATE BILL SET RESOURCE_NUM = 2 WHERE ROW_ID = :id"), {{"id", p.duckLine}});
    }) << 176.0;
    QTest::newRow("a free line ordered, the amount the same") << AccountChange([](TestDatabase &, Party &p) {
        p.f.line(p.bill, p.tea, 1, p.f.method(QStringLiteral("赠送"), QStringLiteral("1")));
    }) << 88.0;
    QTest::newRow("the party moved to another room") << AccountChange([](TestDatabase &, Party &p) {
        const int other = p.f.room(QStringLiteral("芍药厅"), p.type);
        TConsumeInfoObj().ChangeConsumeRoom(p.destine, other, QStringLiteral("芍药厅"), p.type);
    }) << 88.0;
    QTest::newRow("another room's bill combined in") << AccountChange([](TestDatabase &, Party &p) {
        const int other = p.f.room(QStringLiteral("芍药厅"), p.type, QStringLiteral("2"));
        const int guest = p.f.openBill(p.f.booking(other, QDateTime::fromString(Midday, Qt::ISODate), QStringLiteral("JF1")));
        p.f.line(guest, p.tea, 3, p.method);
        p.f.combine(guest, p.bill);
    }) << 118.0;
}

void TestTwoDesks::confirmRefusesAnAccountChangedSinceItsReview()
{
    QFETCH(AccountChange, change);
    QFETCH(double, dueAfter);
    Party party;
    TestDatabase &db = party.db;
    const std::optional<TCheckoutReview> seen = CheckoutActions::Review(party.destine, {});
    QVERIFY(seen && !seen->fingerprint.isEmpty());
    QCOMPARE(seen->amounts.due, 88.0);
    QCOMPARE(AccountFingerprint::of(seen->account), std::optional<QByteArray>(seen->fingerprint));

    change(db, party);
    TCheckoutRequest request;
    request.destineId = party.destine;
    request.seen = seen->fingerprint;
    const QString before = db.dump();
    const TCheckoutResult refused = CheckoutActions::Confirm(request);
    QVERIFY(!refused.done);
    QCOMPARE(refused.refusal, CheckoutRefusal::ChangedElsewhere);
    QCOMPARE(refused.text, QStringLiteral("帐单已被其他前台修改，已重新计算，请核对后再确认！"));
    QCOMPARE(db.dump(), before);

    // Reviewed again, it is settled with the amount of the account as it now is.
    const std::optional<TCheckoutReview> again = CheckoutActions::Review(party.destine, {});
    QVERIFY(again && again->fingerprint != seen->fingerprint);
    QCOMPARE(again->amounts.due, dueAfter);
    request.seen = again->fingerprint;
    const TCheckoutResult settled = CheckoutActions::Confirm(request);
    QVERIFY2(settled.done, qPrintable(settled.text));
    QCOMPARE(settled.amounts.due, dueAfter);
}

QTEST_MAIN(TestTwoDesks)
#include "tst_two_desks.moc"
