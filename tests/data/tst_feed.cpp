// The change feed between desks: what one connection commits reaches the others, once, and only
// when it commits; a desk does not hear its own commits; one subscription serves every window.
#include "CatalogueTables.h"
#include "ChangeFeed.h"
#include "ChangeSources.h"
#include "ConsumeClassUnit.h"
#include "DestineClassUnit.h"
#include "MasterDataClassUnit.h"
#include "PayBillClassUnit.h"
#include "RoomClassUnit.h"
#include "StateCodes.h"
#include "UnitDataConnPool.h"

#include "RecordFixture.h"
#include "TestDatabase.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QProcess>
#include <QSqlDriver>

#include <memory>
#include <thread>

// Apart from two cases that check the change value alone, the tests work with two connections to
// one fresh test database. One side commits a unit of work, through commitAnnouncing or a record
// class, and the other side's follower collects what arrives while the test runs the event loop. A
// follower has to be listening before the commit it is meant to hear. Expected values go through
// asLearnt, because SQLite reports only that something changed. Where nothing may arrive, several
// tests commit a second, known change and check that it comes alone.
char *toString(const DeskChange &change)
{
    // Qt Test uses this overload to print a DeskChange in a comparison and frees the text with
    // delete[], so it has to be a qstrdup copy. The buffer behind qPrintable is gone once the
    // statement ends.
    return qstrdup(qPrintable(change.payload()));
}

namespace {

// One more desk on the test database: a connection of its own, which records what its feed
// delivers.
class OtherDesk {
public:
    explicit OtherDesk(TestDatabase &db, const QString &name = QStringLiteral("other-desk"))
        : connection(db.dataModule().server(), name)
    {
        // A QVERIFY here would only return from the constructor and let the test go on with a
        // closed connection; qFatal ends the process instead.
        if (!connection.open())
            qFatal("cannot open the other desk: %s", qPrintable(connection.lastError()));
    }

    // Kept apart from the constructor so that a test can look at the feed, or prepare data, before
    // this desk starts to listen.
    void follow()
    {
        connection.changeFeed().follow(&window, [this](const DeskChange &change) { received.append(change); });
    }

    // Declared before window, so destroyed after it: the follower goes away while the connection
    // and its feed still exist.
    DbConnection connection;
    QObject window;
    QList<DeskChange> received;
};

// A unit of work on the connection that announces the changes and writes a row.
bool commitAnnouncing(DbConnection &connection, const QList<DeskChange> &changes, bool commit = true, int value = 1)
{
    // A failed insert returns without a commit and leaves the ending of the transaction to the
    // guard; onlyCommittedUnitsAreHeard checks that the connection is then out of it.
    TransactionGuard guard(connection);
    if (!guard.active())
        return false;
    // Announced before the insert on purpose: when the insert is refused there is already an
    // announcement that must not get out.
    for (const DeskChange &change : changes)
        connection.announce(change);
    if (!QSqlQuery(connection.database()).exec(QStringLiteral("INSERT INTO FEED_TEST (N) VALUES (%1)").arg(value)))
        return false;
    if (!commit) {
        // True here means that the unit went as asked, not that anything was committed.
        guard.rollback();
        return true;
    }
    return guard.commit();
}

// What the other desk learns of a change: all of it on a server that carries keys, that
// something changed on SQLite.
DeskChange asLearnt(const DeskChange &change)
{
    // sample(3, 12, 40) is expected back whole from PostgreSQL but as anything() from SQLite. On
    // SQLite these comparisons therefore prove that a change arrived and how often, not which keys
    // it had.
    return TestDatabase::onPostgres() ? change : DeskChange::anything();
}

DeskChange sample(int room, int reservation, int bill)
{
    // The order of the arguments differs: sample takes the room first, ofReservation the
    // reservation. sample(3, 12, 40) gives reservation 12 in room 3, merged with the lines and
    // accounts of bill 40.
    DeskChange change = DeskChange::ofReservation(reservation, room);
    change.merge(DeskChange::ofBill(DeskChange::BillLines | DeskChange::Accounts, bill));
    return change;
}

// The next line the helper prints (it may have arrived already, while this process waited for
// something else); empty when none comes.
QByteArray nextLine(QProcess &helper, int timeout = 10000)
{
    // One deadline covers the whole loop, since a read may bring only part of a line and the wait
    // then starts again with the time that is left.
    QDeadlineTimer deadline(timeout);
    while (!helper.canReadLine()) {
        if (!helper.waitForReadyRead(int(deadline.remainingTime())))
            return QByteArray();
    }
    return helper.readLine().trimmed();
}

QString databaseArgument(TestDatabase &db)
{
    // On a server databaseFile() gives the name of the database, which the helper expects after
    // the prefix; for SQLite the helper takes the data directory as it is.
    return TestDatabase::onPostgres() ? QStringLiteral("postgresql:") + db.databaseFile() : db.path();
}

} // namespace

// Qt Test runs the private slots as test cases and calls a slot once for each row of the slot with
// the same name and _data at its end. freshDatabase is not a slot, so it is not run as a test.
class TestFeed : public QObject {
    Q_OBJECT

private slots:
    void payloadCarriesTheChange_data();
    void payloadCarriesTheChange();
    void mergingKeepsEveryKeyOrNone();

    void commitReachesTheOtherDesk();
    void onlyCommittedUnitsAreHeard_data();
    void onlyCommittedUnitsAreHeard();
    void aDeskDoesNotHearItself();
    void oneUnitArrivesAsOneChange();
    void oneSubscriptionServesEveryWindow();
    void followingSurvivesReopening();
    void quietDatabaseDeliversNothing();
    void arrivesWhileTheDeskIsBusy();
    void twoProcesses();
    void recordWritesAnnounceWhatTheyChanged_data();
    void recordWritesAnnounceWhatTheyChanged();

private:
    std::unique_ptr<TestDatabase> freshDatabase()
    {
        auto db = std::make_unique<TestDatabase>();
        // The table is made before another desk exists, so its creation is not among the changes a
        // test counts.
        db->exec(QStringLiteral("CREATE TABLE FEED_TEST (N INTEGER)"));
        return db;
    }
};

void TestFeed::payloadCarriesTheChange_data()
{
    QTest::addColumn<DeskChange>("change");
    // What the payload of the first column must give when read back. It differs from the change
    // only where the keys do not fit.
    QTest::addColumn<DeskChange>("read");
    DeskChange keyed = sample(3, 12, 40);
    keyed.merge(DeskChange::ofRoom(7));
    QTest::newRow("keys") << keyed << keyed;
    QTest::newRow("no keys") << DeskChange::anything() << DeskChange::anything();
    // Key 0 stands for a room that is not known, so the change keeps its kind but names no room.
    DeskChange roomsOnly = DeskChange::ofRoom(0);
    QTest::newRow("a key not known") << roomsOnly << roomsOnly;
    // Bills 1 to 2999 come to 10889 decimal digits (9 + 180 + 2700 + 8000) even without
    // separators. The row expects the kind to survive and the keys to be dropped as a whole, never
    // cut to a part of the list.
    DeskChange many = DeskChange::ofBill(DeskChange::BillLines, 1);
    for (int bill = 2; bill < 3000; ++bill)
        many.withBill(bill);
    DeskChange manyRead;
    manyRead.kinds = DeskChange::BillLines;
    manyRead.keysKnown = false;
    QTest::newRow("too many keys travel without them") << many << manyRead;
}

void TestFeed::payloadCarriesTheChange()
{
    QFETCH(DeskChange, change);
    QFETCH(DeskChange, read);
    const QString payload = change.payload();
    QVERIFY(payload.size() <= DeskChange::MaxPayload);
    QCOMPARE(DeskChange::fromPayload(payload), read);
    // When the keys are not known, the three sets must be empty, so that no reader takes a part of
    // the keys for all of them.
    QVERIFY(read.keysKnown || (read.rooms.isEmpty() && read.reservations.isEmpty() && read.bills.isEmpty()));
    // Whatever cannot be read stands for any change at all, never for none.
    for (const QString &garbage : {QString(), QStringLiteral("x;1;2;3"), QStringLiteral("4;1;2"),
                                   QStringLiteral("4;a;;"), QStringLiteral("64;;;"), QStringLiteral("4;-1;;")})
        QCOMPARE(DeskChange::fromPayload(garbage), DeskChange::anything());
}

void TestFeed::mergingKeepsEveryKeyOrNone()
{
    DeskChange change = DeskChange::ofRoom(3);
    change.merge(DeskChange::ofBill(DeskChange::Payments, 40));
    QCOMPARE(change.kinds, unsigned(DeskChange::Rooms | DeskChange::Payments));
    // One bill in common is enough: 40 is in the change, 39 is not. The next checks fail on the
    // key (41), on the kind (bill lines were not changed) and on a kind the change does not have
    // at all.
    QVERIFY(change.mayConcernBills(DeskChange::Payments, {39, 40}));
    QVERIFY(!change.mayConcernBills(DeskChange::Payments, {41}));
    QVERIFY(!change.mayConcernBills(DeskChange::BillLines, {40}));
    QVERIFY(!change.mayConcernReservation(DeskChange::Reservations, 12));

    // One part without a key spoils the keys of the whole, since a list that lacks it would
    // wrongly rule records out. Bill 41, ruled out above, may now be concerned; the kinds still
    // filter, as the last check shows.
    change.merge(DeskChange::ofReservation(0));
    QVERIFY(!change.keysKnown);
    QVERIFY(change.rooms.isEmpty() && change.bills.isEmpty());
    QVERIFY(change.mayConcernBills(DeskChange::Payments, {41}));
    QVERIFY(change.mayConcernReservation(DeskChange::Reservations, 12));
    QVERIFY(!change.mayConcernReservation(DeskChange::BillLines, 12));
}

void TestFeed::commitReachesTheOtherDesk()
{
    const auto db = freshDatabase();
    OtherDesk other(*db);
    other.follow();
    // Checked before the commit, because a server does not keep notifications for a connection
    // that subscribes later.
    QVERIFY(other.connection.changeFeed().listening());
    const DeskChange change = sample(3, 12, 40);
    QVERIFY(commitAnnouncing(db->connection(), {change}));
    QTRY_COMPARE(other.received.size(), 1);
    QCOMPARE(other.received.first(), asLearnt(change));
}

void TestFeed::onlyCommittedUnitsAreHeard_data()
{
    QTest::addColumn<bool>("failsToCommit");
    QTest::newRow("rolled back") << false;
    QTest::newRow("a later step fails") << true;
}

void TestFeed::onlyCommittedUnitsAreHeard()
{
    QFETCH(bool, failsToCommit);
    const auto db = freshDatabase();
    // The database refuses the value 7 only, so the same table serves for the failing unit and for
    // the marker, which writes 1.
    db->failWrites(QStringLiteral("feed_refuses"), QStringLiteral("BEFORE INSERT"), QStringLiteral("FEED_TEST"),
                   QStringLiteral("NEW.N = 7"));
    OtherDesk other(*db);
    other.follow();
    if (failsToCommit) {
        // The unit fails after it announced: nothing of it may be heard.
        QVERIFY(!commitAnnouncing(db->connection(), {sample(1, 2, 3)}, true, 7));
    } else {
        QVERIFY(commitAnnouncing(db->connection(), {sample(1, 2, 3)}, false));
    }
    QVERIFY(!db->connection().inTransaction());
    // Looks at once instead of waiting for the next poll; the events are then run to deliver what
    // may be queued.
    other.connection.changeFeed().checkNow();
    QCoreApplication::processEvents();
    QVERIFY(other.received.isEmpty());
    // Changes arrive in the order of their commits: had the first been sent, it would come first.
    const DeskChange marker = DeskChange::ofRoom(99);
    // This settles the matter on a server, where a late first change would arrive ahead of room
    // 99. On SQLite both would read as anything(), so there the empty list above and the count of
    // one have to tell.
    QVERIFY(commitAnnouncing(db->connection(), {marker}));
    QTRY_COMPARE(other.received.size(), 1);
    QCOMPARE(other.received.first(), asLearnt(marker));
}

void TestFeed::aDeskDoesNotHearItself()
{
    const auto db = freshDatabase();
    OtherDesk other(*db);
    other.follow();
    QList<DeskChange> heardHere;
    QObject window;
    db->connection().changeFeed().follow(&window, [&](const DeskChange &change) { heardHere.append(change); });

    const DeskChange own = DeskChange::ofRoom(1);
    QVERIFY(commitAnnouncing(db->connection(), {own}));
    // Waiting for the other desk first proves that the commit was really announced; only then does
    // silence on this side mean something.
    QTRY_COMPARE(other.received.size(), 1);
    db->connection().changeFeed().checkNow();
    QCoreApplication::processEvents();
    QVERIFY(heardHere.isEmpty());

    // The other desk's commit is heard here, alone: the own one would have come before it.
    const DeskChange theirs = DeskChange::ofRoom(2);
    QVERIFY(commitAnnouncing(other.connection, {theirs}));
    QTRY_COMPARE(heardHere.size(), 1);
    QCOMPARE(heardHere.first(), asLearnt(theirs));
    // The rule holds in the other direction too: the other desk has still heard only the first
    // commit, not its own.
    QCOMPARE(other.received.size(), 1);
}

void TestFeed::oneUnitArrivesAsOneChange()
{
    const auto db = freshDatabase();
    OtherDesk other(*db);
    other.follow();
    // A checkout of a combined account: two bills, their rooms and reservations.
    const QList<DeskChange> steps{DeskChange::ofBill(DeskChange::BillLines, 40), DeskChange::ofRoom(3),
                                  DeskChange::ofBill(DeskChange::Payments, 40), DeskChange::ofReservation(12),
                                  DeskChange::ofBill(DeskChange::BillLines, 41), DeskChange::ofRoom(4),
                                  DeskChange::ofBill(DeskChange::Payments, 41), DeskChange::ofReservation(13)};
    QVERIFY(commitAnnouncing(db->connection(), steps));
    // Merging the steps here gives the one change expected from the eight announcements.
    DeskChange whole;
    for (const DeskChange &step : steps)
        whole.merge(step);
    QTRY_COMPARE(other.received.size(), 1);
    QCOMPARE(other.received.first(), asLearnt(whole));
    // Checks the expected value itself, since a merge that lost a bill could do so on both sides
    // and still compare equal.
    QCOMPARE(whole.bills, (QSet<int>{40, 41}));
}

void TestFeed::oneSubscriptionServesEveryWindow()
{
    const auto db = freshDatabase();
    OtherDesk other(*db);
    ChangeFeed &feed = other.connection.changeFeed();
    QVERIFY(!feed.listening());
    // Held by pointer so that the windows can be destroyed one at a time, which is how a follower
    // leaves the feed.
    auto board = std::make_unique<QObject>();
    auto list = std::make_unique<QObject>();
    int boardHeard = 0;
    int listHeard = 0;
    feed.follow(board.get(), [&](const DeskChange &) { ++boardHeard; });
    feed.follow(list.get(), [&](const DeskChange &) { ++listHeard; });
    QVERIFY(feed.listening());
    QCOMPARE(feed.followerCount(), 2);
    // Two followers, yet the channel may appear only once in the driver's list.
    QSqlDriver *driver = other.connection.database().driver();
    if (TestDatabase::onPostgres())
        QCOMPARE(driver->subscribedToNotifications(), QStringList{ServerNotificationSource::Channel});

    QVERIFY(commitAnnouncing(db->connection(), {DeskChange::ofRoom(1)}));
    QTRY_VERIFY(boardHeard == 1 && listHeard == 1);

    // The first window to go must not silence the one that remains.
    list.reset();
    QVERIFY(feed.listening());
    board.reset();
    // Nobody shows anything: no polling, no subscription.
    QCOMPARE(feed.followerCount(), 0);
    QVERIFY(!feed.listening());
    if (TestDatabase::onPostgres())
        QVERIFY(driver->subscribedToNotifications().isEmpty());
}

void TestFeed::followingSurvivesReopening()
{
    const auto db = freshDatabase();
    OtherDesk other(*db);
    other.follow();
    other.connection.close();
    // Committed while the other desk was away: it cannot know what, only that it missed something.
    QVERIFY(commitAnnouncing(db->connection(), {DeskChange::ofRoom(5)}));
    // The test does not call follow() again: reopening alone has to bring the feed back, with the
    // same follower.
    QVERIFY(other.connection.open());
    QTRY_COMPARE(other.received.size(), 1);
    QCOMPARE(other.received.first(), DeskChange::anything());

    const DeskChange change = sample(3, 12, 40);
    QVERIFY(commitAnnouncing(db->connection(), {change}));
    QTRY_COMPARE(other.received.size(), 2);
    QCOMPARE(other.received.last(), asLearnt(change));
    // Reopening must not leave a second subscription behind.
    if (TestDatabase::onPostgres())
        QCOMPARE(other.connection.database().driver()->subscribedToNotifications().size(), 1);
}

void TestFeed::quietDatabaseDeliversNothing()
{
    const auto db = freshDatabase();
    OtherDesk other(*db);
    other.follow();
    // Reading, and a unit of work that writes nothing, change nothing another desk shows.
    db->value(QStringLiteral("SELECT COUNT(*) FROM FEED_TEST"));
    {
        TransactionGuard guard(db->connection());
        // The table is empty, so no row matches and the transaction commits without having written
        // anything.
        QVERIFY(QSqlQuery(db->connection().database()).exec(QStringLiteral("UPDATE FEED_TEST SET N = 2 WHERE N < 0")));
        QVERIFY(guard.commit());
    }
    for (int poll = 0; poll < 3; ++poll) {
        other.connection.changeFeed().checkNow();
        // Three waits of half an interval make one and a half, so the feed's own poll falls due
        // besides the direct checks.
        QTest::qWait(DataVersionSource::PollInterval / 2);
    }
    QVERIFY(other.received.isEmpty());
}

void TestFeed::arrivesWhileTheDeskIsBusy()
{
    if (!TestDatabase::onPostgres())
        QSKIP("SQLite's feed polls between statements; only a server's notification can arrive during one");
    const auto db = freshDatabase();
    OtherDesk other(*db);
    other.follow();
    // Another desk commits while this one waits for a statement of its own: the driver reads the
    // notification along with the statement's result, and must still hand it on.
    std::thread elsewhere([&db] {
        // A QSqlDatabase connection may be used only in the thread that made it, so this thread
        // opens its own.
        ScratchConnection connection(db->dataModule().server(), db->databaseFile());
        if (!connection.open(nullptr))
            return;
        // Gives the main thread time to enter its statement. That one sleeps 400 ms, so a
        // notification after about 100 ms falls inside it.
        QThread::msleep(100);
        QSqlQuery notify(connection.database());
        notify.prepare(QStringLiteral("SELECT pg_notify(:channel, :payload)"));
        notify.bindValue(QStringLiteral(":channel"), ServerNotificationSource::Channel);
        notify.bindValue(QStringLiteral(":payload"), DeskChange::ofRoom(8).payload());
        notify.exec();
    });
    TPublic statement(other.connection);
    QVERIFY(statement.OpenQuery(QStringLiteral("SELECT pg_sleep(0.4)")));
    statement.ResetQuery();
    // The thread uses db by reference and must end before the test does.
    elsewhere.join();
    QTRY_COMPARE(other.received.size(), 1);
    QCOMPARE(other.received.first(), DeskChange::ofRoom(8));
}

void TestFeed::twoProcesses()
{
    const auto db = freshDatabase();
    db->connection().close(); // the helpers connect on their own
    // The build has to define this macro as a string literal that holds the path of the helper
    // program.
    const QString program = QStringLiteral(TALVORI_DESK_FEED);

    QProcess follower;
    follower.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    follower.start(program, {databaseArgument(*db), QStringLiteral("follow")});
    // The helper prints this only once it follows, so the commit below cannot come too early. The
    // longer limit allows for the start of the process.
    QCOMPARE(nextLine(follower, 30000), QByteArray("ready"));

    // This process commits; the other hears it.
    const DeskChange change = sample(3, 12, 40);
    QVERIFY(db->connection().open());
    QVERIFY(commitAnnouncing(db->connection(), {change}));
    QCOMPARE(DeskChange::fromPayload(QString::fromUtf8(nextLine(follower))), asLearnt(change));

    // The other process commits; this one hears it.
    QList<DeskChange> heard;
    QObject window;
    db->connection().changeFeed().follow(&window, [&](const DeskChange &c) { heard.append(c); });
    QProcess announcer;
    announcer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    announcer.start(program, {databaseArgument(*db), QStringLiteral("announce")});
    QCOMPARE(nextLine(announcer, 30000), QByteArray("ready"));
    const DeskChange theirs = DeskChange::ofBill(DeskChange::Payments, 77);
    // The helper reads whole lines, so the payload needs its newline; "done" comes back only after
    // the commit.
    announcer.write(theirs.payload().toUtf8() + '\n');
    QCOMPARE(nextLine(announcer), QByteArray("done"));
    QTRY_COMPARE(heard.size(), 1);
    QCOMPARE(heard.first(), asLearnt(theirs));
    // The follower heard that one too.
    QCOMPARE(DeskChange::fromPayload(QString::fromUtf8(nextLine(follower))), asLearnt(theirs));

    // Both helpers run until their input closes and then return 0, so closing it is what lets the
    // waits below succeed.
    announcer.closeWriteChannel();
    follower.closeWriteChannel();
    QVERIFY(announcer.waitForFinished(10000));
    QVERIFY(follower.waitForFinished(10000));
    QCOMPARE(announcer.exitCode(), 0);
    QCOMPARE(follower.exitCode(), 0);
}

namespace {

// A room, its booking for the slot running now (12:00 of the test clock) and its open bill with
// one line.
struct Restaurant {
    explicit Restaurant(TestDatabase &db)
        : f(db)
    {
        // The order matters: the booking needs the room, the bill needs the booking and the line
        // needs the bill.
        room = f.room(QStringLiteral("牡丹厅"), f.roomType(QStringLiteral("包间")));
        destine = f.booking(room, QDateTime(QDate(2026, 6, 15), QTime(12, 30)));
        item = f.item(QStringLiteral("鸡翅"), 30);
        method = f.method(QStringLiteral("正常"));
        bill = f.openBill(destine);
        line = f.line(bill, item, 2, method);
    }
    RecordFixture f;
    int room = 0, destine = 0, item = 0, method = 0, bill = 0, line = 0;
};

// Runs one write as the desk's units of work (or, for the board's marking, its timer) do; the
// change the other desks should hear of it.
using RecordWrite = std::function<DeskChange(Restaurant &)>;

} // namespace

void TestFeed::recordWritesAnnounceWhatTheyChanged_data()
{
    QTest::addColumn<RecordWrite>("write");
    // Tells the test whether to open a transaction around the write; the board's marking runs
    // without one.
    QTest::addColumn<bool>("inUnitOfWork");
    QTest::newRow("room use state") << RecordWrite([](Restaurant &r) {
        return TRoomInfo().MarkRoomConsuming(r.room) ? DeskChange::ofRoom(r.room) : DeskChange();
    }) << true;
    QTest::newRow("booking") << RecordWrite([](Restaurant &r) {
        TDestine d;
        d.PREPARE_TIME = QDateTime(QDate(2026, 6, 16), QTime(18, 0));
        d.SERV_NAME = QStringLiteral("李四");
        d.SEX = QStringLiteral("0");
        d.ROOM_ID = r.room;
        d.ROOM_NAME = QStringLiteral("牡丹厅");
        d.CREATE_DATE = d.PREPARE_TIME;
        d.DESTINE_FLAG = QStringLiteral("0");
        d.STATE = StateCode::Valid;
        d.PAY_STATE = StateCode::Booked;
        TDestineInfoObj destines;
        // The number of the new booking is known only after the insert, which is why a write
        // returns its expected change instead of the row holding a fixed one.
        return destines.AddDestine(d) ? DeskChange::ofReservation(destines.NewDestineId(), r.room) : DeskChange();
    }) << true;
    QTest::newRow("pay state") << RecordWrite([](Restaurant &r) {
        return TDestineInfoObj().SetPayState(r.destine, StateCode::Consuming) ? DeskChange::ofReservation(r.destine)
                                                                               : DeskChange();
    }) << true;
    QTest::newRow("bill line ordered") << RecordWrite([](Restaurant &r) {
        TBill line;
        line.BILL_ID = r.bill;
        line.RESOURCE_ID = r.item;
        line.RESOURCE_NAME = QStringLiteral("鸡翅");
        line.RESOURCE_NUM = 1;
        line.DO_METHOD = r.method;
        line.DO_METHOD_NAME = QStringLiteral("正常");
        line.STA_FLAG = QStringLiteral("0");
        line.STATE = StateCode::Valid;
        return TBillInfoObj().AddBillLine(line) ? DeskChange::ofBill(DeskChange::BillLines, r.bill) : DeskChange();
    }) << true;
    QTest::newRow("bill line deleted") << RecordWrite([](Restaurant &r) {
        return TBillInfoObj().DeleteBillLine(r.line) ? DeskChange::ofBill(DeskChange::BillLines, r.bill) : DeskChange();
    }) << true;
    QTest::newRow("payment") << RecordWrite([](Restaurant &r) {
        TPayBill payment;
        payment.BILL_ID = r.bill;
        payment.BILL_ACCOUNT = r.f.accountOf(r.bill);
        payment.DUE_CHARGE = 60;
        payment.STATE = StateCode::Valid;
        return TPayBillInfoObj().AddPayBill(payment) ? DeskChange::ofBill(DeskChange::Payments, r.bill) : DeskChange();
    }) << true;
    QTest::newRow("room master data") << RecordWrite([](Restaurant &r) {
        TMasterDataObj rooms(CatalogueTables::rooms());
        return rooms.Update({{"TYPE", 1}, {"NAME", QStringLiteral("芍药厅")}, {"COMPACITY", 8},
                             {"STATE", StateCode::Valid}, {"KEY", r.room}})
            ? DeskChange::ofKinds(DeskChange::Rooms)
            : DeskChange();
    }) << true;
    QTest::newRow("the board marks a booked room") << RecordWrite([](Restaurant &r) {
        // The fixture's booking is for the slot running now and its room is not yet marked, so
        // there is one room to mark.
        return TDestineInfoObj().MarkDestinedRooms() ? DeskChange::ofRoom(r.room) : DeskChange::anything();
    }) << false;
    QTest::newRow("the board finds nothing to mark") << RecordWrite([](Restaurant &r) {
        // Every few seconds on every desk: it must not make the others refresh.
        Q_UNUSED(r);
        // Here the empty change means success: nothing to hear. A failed call returns anything()
        // instead, which makes the test wait for a change that does not come.
        return TDestineInfoObj().MarkDestinedRooms() ? DeskChange() : DeskChange::anything();
    }) << false;
}

void TestFeed::recordWritesAnnounceWhatTheyChanged()
{
    QFETCH(RecordWrite, write);
    QFETCH(bool, inUnitOfWork);
    const auto db = freshDatabase();
    Restaurant restaurant(*db);
    // The row's name selects the setup, so renaming the row means changing this text as well.
    const bool quiet = QByteArray(QTest::currentDataTag()) == "the board finds nothing to mark";
    // Set up before the other desk looks (the room already reserved where nothing is to be marked).
    if (quiet)
        QVERIFY(TRoomInfo().MarkRoomBooked(restaurant.room));
    OtherDesk other(*db);
    other.follow();

    DeskChange expected;
    if (inUnitOfWork) {
        // Opened without naming a connection, just as the record classes in the rows are used
        // without one.
        TransactionGuard guard;
        QVERIFY(guard.active());
        expected = write(restaurant);
        QVERIFY(guard.commit());
    } else {
        expected = write(restaurant);
    }
    QVERIFY(db->messages.shown.isEmpty());
    // Silence cannot be waited for, so a commit for room 99 follows and becomes the expected
    // change; the checks at the end then serve both branches.
    if (expected.isEmpty()) {
        other.connection.changeFeed().checkNow();
        QCoreApplication::processEvents();
        QVERIFY(other.received.isEmpty());
        expected = DeskChange::ofRoom(99);
        QVERIFY(commitAnnouncing(db->connection(), {expected}));
    }
    QTRY_COMPARE(other.received.size(), 1);
    QCOMPARE(other.received.first(), asLearnt(expected));
}

// The feed needs an event loop but no windows, so a QCoreApplication is enough. The moc file is
// included because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestFeed)
#include "tst_feed.moc"
