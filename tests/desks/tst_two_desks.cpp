// Two front desks on one database: what one desk commits shows at the other's room board,
// front-desk list, ordering and checkout windows without waiting for their timers (which these
// tests stop), and a desk's own change is not applied twice. The other desk is a process of its
// own (OtherDesk.h).
#include "ChangeFeed.h"
#include "DeskFollower.h"
#include "DestineActions.h"
#include "frmDestineListUnit.h"
#include "frmRoomListNewUnit.h"

#include "ComboKeyBox.h"
#include "ModalRunner.h"
#include "FormHelpers.h"
#include "RecordFixture.h"
#include "TestDatabase.h"
#include "uDAL.h"

#include "OtherDesk.h"

#include <QPushButton>
#include <QTextEdit>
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
};

void TestTwoDesks::boardFollowsBookingOrderingAndCheckout()
{
    TestDatabase db;
    db.clock.set(Now);
    RecordFixture f(db);
    const int type = f.roomType(QStringLiteral("包间"));
    const int peony = f.room(QStringLiteral("牡丹厅"), type);
    f.room(QStringLiteral("芍药厅"), type);
    TDBPool pool(db.connection());
    setDBPool(&pool);
    TfrmRoomListNew board;
    board.OpenRoomBoard(QStringLiteral("1"));
    stopTimer(&board, QStringLiteral("timeUpdateRoom"));
    QCOMPARE(boardTile(board, QStringLiteral("牡丹厅")), QStringLiteral("空闲"));

    OtherDesk other(db, Now);
    QVERIFY(other.ready());
    const int destine = other.runForNumber(QStringLiteral("book %1 %2").arg(peony).arg(Midday));
    QVERIFY(destine > 0);
    QTRY_COMPARE_WITH_TIMEOUT(boardTile(board, QStringLiteral("牡丹厅")), QStringLiteral("预占"), Bound);
    QVERIFY(other.runForNumber(QStringLiteral("open %1").arg(destine)) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(boardTile(board, QStringLiteral("牡丹厅")), QStringLiteral("占用"), Bound);
    QCOMPARE(other.run(QStringLiteral("pay %1 0").arg(destine)), QStringLiteral("done"));
    QTRY_COMPARE_WITH_TIMEOUT(boardTile(board, QStringLiteral("牡丹厅")), QStringLiteral("空闲"), Bound);
    QCOMPARE(boardTile(board, QStringLiteral("芍药厅")), QStringLiteral("空闲"));
    QVERIFY(db.messages.shown.isEmpty());
    setDBPool(nullptr);
}

void TestTwoDesks::boardKeepsItsPageAndFilters()
{
    TestDatabase db;
    db.clock.set(Now);
    RecordFixture f(db);
    f.room(QStringLiteral("大厅"), f.roomType(QStringLiteral("散台")));
    const int type = f.roomType(QStringLiteral("包间"));
    QList<int> rooms;
    for (int i = 1; i <= 70; ++i)
        rooms.append(f.room(QStringLiteral("房%1").arg(i, 2, 10, QLatin1Char('0')), type));
    TDBPool pool(db.connection());
    setDBPool(&pool);
    TfrmRoomListNew board;
    board.OpenRoomBoard(QStringLiteral("1"));
    stopTimer(&board, QStringLiteral("timeUpdateRoom"));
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
    setDBPool(nullptr);
}

void TestTwoDesks::ownChangeIsNotAppliedTwice()
{
    TestDatabase db;
    db.clock.set(Now);
    RecordFixture f(db);
    const int type = f.roomType(QStringLiteral("包间"));
    const int peony = f.room(QStringLiteral("牡丹厅"), type);
    const int rose = f.room(QStringLiteral("玫瑰厅"), type);
    TDBPool pool(db.connection());
    setDBPool(&pool);
    TfrmRoomListNew board;
    board.OpenRoomBoard(QStringLiteral("1"));
    stopTimer(&board, QStringLiteral("timeUpdateRoom"));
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
    booking.ROOM_TYPE_ID = type;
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
    setDBPool(nullptr);
}

void TestTwoDesks::listFollowsBookingOrderingAndCheckout()
{
    TestDatabase db;
    db.clock.set(Now);
    RecordFixture f(db);
    const int type = f.roomType(QStringLiteral("包间"));
    const int peony = f.room(QStringLiteral("牡丹厅"), type);
    const int rose = f.room(QStringLiteral("玫瑰厅"), type);
    const int mine = f.booking(peony, QDateTime::fromString(Midday, Qt::ISODate));
    TDBPool pool(db.connection());
    setDBPool(&pool);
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
    QCOMPARE(other.run(QStringLiteral("pay %1 0").arg(mine)), QStringLiteral("done"));
    QTRY_COMPARE_WITH_TIMEOUT(listState(list, mine), QStringLiteral("已结账"), Bound);
    QCOMPARE(listState(list, theirs), QStringLiteral("未消费"));
    QCOMPARE(list.ChosenDestine(), mine);
    QVERIFY(db.messages.shown.isEmpty());
    setDBPool(nullptr);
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

QTEST_MAIN(TestTwoDesks)
#include "tst_two_desks.moc"
