/*
 * Checks the reservation list window end to end against a test database: each test seeds rooms,
 * bookings and bills, opens the list, presses tiles or calls action handlers, then reads back the
 * tiles, the messages, the opened windows and the tables. Control runs from a Desk, which puts the
 * pool, the modal runner and the user id into global state, to the form, which finds them there.
 * So a test builds the database first, the Desk second and the form last, and they are torn down
 * in reverse. Modal answers, message answers and room choices are queued before the action that
 * uses them, because the action runs to its end inside one call. Windows made through the registry
 * record their calls in static lists, which outlive a single test and are cleared by the tests
 * that read them.
 */
#include "frmDestineListUnit.h"

#include "ComboKeyBox.h"
#include "DataTypeEdit.h"
#include "FormRegistry.h"
#include "SumGrid.h"
#include "UnitDataConnPool.h"
#include "uDAL.h"

#include "FormHelpers.h"
#include "RecordFixture.h"
#include "ScriptedModalRunner.h"
#include "TestDatabase.h"
#include "TransactionWatch.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

using namespace FormHelpers;

// The front-desk list and its six actions, driven through the tiles and the hidden action
// buttons on a small database; the windows it opens are answered by a scripted modal runner.
class TestDestineList : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so what it registers holds for the whole run.
    void initTestCase();

    // Qt Test pairs a slot with the one of the same name plus _data and runs it once per row, so
    // the two names have to be changed together.
    void paging_data();
    void paging();
    void tilesShowFiveLinesAndTheirColour();
    void givenDayAndClock();
    void filtersAndTimer();
    void detailPanelAndActionButtons();
    void actionButtonsSayWhatTheyCanDo_data();
    void actionButtonsSayWhatTheyCanDo();
    void theChoiceIsAReservation();
    void theChosenTileIsMarked();
    void actionsWithoutAReservation_data();
    void actionsWithoutAReservation();

    void orderingStartsOnceThenOnlyOpens();
    void failingStepRollsTheActionBack();
    void cancelling();
    void cancellingAHostOfMergedBillsIsRefused();
    void cancellingAFutureBookingKeepsTheEatingParty();
    void combineRefusals();
    void combiningAHostMovesItsWholeAccount();
    void convertIntoABookedSlotIsRefused();
    void convertMarksTheRooms_data();
    void convertMarksTheRooms();
    void afterAnActionTheFiltersAndThePartyStay();
    void checkoutHandOff();
    void viewOfAMergedBill();
    void customerWindowsByClassName();
};

namespace {

// Booking times are counted from this day. Tests that open the list without a date still expect
// these bookings, so the test database's clock has to start on this same day.
const QDate Today(2026, 6, 15);

// Full hours on Today, shifted by whole days: at(12) is 2026-06-15 12:00, at(12, 1) is noon on the
// 16th and at(12, -7) is noon on the 8th. The hour has to be 0 to 23, or QTime is invalid.
QDateTime at(int hour, int day = 0) { return QDateTime(Today.addDays(day), QTime(hour, 0)); }

// Stands in for the checkout window: records how the front desk opened it.
class FakePayBill : public QDialog {
    Q_OBJECT

public:
    // Static because the registry's factory creates the window and the test never holds a pointer
    // to it. The entries survive from one test to the next, so a test that compares them clears
    // the list first.
    static inline QStringList opened;

    // Q_INVOKABLE puts the method into the meta-object, so a caller that holds just the QWidget
    // from the factory can reach it by name. The method name and the parameter types are therefore
    // part of the contract with the list form.
    Q_INVOKABLE int Open(int destineId, const QString &cardName, const QString &startTime,
                                const QString &roomName, const QString &roomTypeName)
    {
        // One entry per opening, with the arguments in call order. A party without a card gives an
        // empty second field, as in "3||2026-06-15 11:00:00|C厅|大包间", so the two bars side by side
        // are expected there.
        opened << QStringList{QString::number(destineId), cardName, startTime, roomName, roomTypeName}.join(
            QLatin1Char('|'));
        // Returns at once without an event loop, as if the window had been closed without a
        // checkout, so the test does not block.
        return QDialog::Rejected;
    }
};

// Stands in for the customer windows: records which opening each button called, for whom.
class FakeCustomerWindow : public QDialog {
    Q_OBJECT

public:
    // Shared by all windows of this class. The same class is registered under four names, so the
    // word at the start of an entry is what tells which method a button called.
    static inline QStringList opened;

    Q_INVOKABLE void ShowConsumeHistory(int servId) { opened << QStringLiteral("history %1").arg(servId); }
    Q_INVOKABLE void ShowComments(int servId) { opened << QStringLiteral("comments %1").arg(servId); }
    Q_INVOKABLE void ShowPhotos(int servId) { opened << QStringLiteral("photos %1").arg(servId); }
    Q_INVOKABLE void ShowSpecialDays(int servId) { opened << QStringLiteral("days %1").arg(servId); }
};

// The logged-in desk: the query pool, a scripted modal runner and staff member 1.
struct Desk {
    // The members are initialised in the order they are declared below, so the database reference
    // comes first and the fixture and the pool follow. The body then publishes the pool and the
    // runner as globals, and the form reads them from there. A Desk must therefore exist before
    // the form is created and outlive it.
    explicit Desk(TestDatabase &database)
        : db(database)
        , f(database)
        , pool(database.connection())
    {
        setDBPool(&pool);
        appState().modalRunner = &runner;
        // Orders started in a test are booked on this user: the ordering test expects the same 1
        // as MANAGER_ID of the new consumption record.
        appState().UserId = QStringLiteral("1");
        // The default room type for room(). Tests that need a second type create it themselves
        // through the fixture.
        type = f.roomType(QStringLiteral("大包间"));
    }
    ~Desk()
    {
        // Runs before the members are destroyed. Without it the globals would still point at this
        // Desk's runner and pool when the next test starts.
        appState().modalRunner = nullptr;
        setDBPool(nullptr);
    }

    // The use state is "0" for a free room, "1" for a booked one and "2" for one where a party is
    // eating. A booking made through the fixture does not change it, so a test that cares has to
    // pass the state that fits its bookings.
    int room(const QString &name, const QString &useState = QStringLiteral("0")) { return f.room(name, type, useState); }
    // An open bill for a reservation that started ordering.
    int consuming(int roomId, int hour = 12, const QString &name = QStringLiteral("张三"), int servId = 1)
    {
        // JF1 is the pay state of a party that has started ordering and not yet paid. The room's
        // state is a separate matter: callers pass a room created with "2", so that room,
        // reservation and bill agree.
        const int destine = f.booking(roomId, at(hour), QStringLiteral("JF1"), servId, name);
        f.openBill(destine);
        return destine;
    }
    int billOf(int destine)
    {
        // The way from a reservation to its bill leads through CONSUME, so this is meant for
        // parties whose bill is already open.
        return db.value("SELECT BILL_ID FROM CONSUME WHERE DESTINE_ID = :d", {{"d", destine}}).toInt();
    }
    // Merges directly in the tables, without the form. The guest's row takes over the host's
    // account number and gets group flag '1', while the host's row keeps its number and flag '0'.
    // With host account 1 and guest account 2, both rows end at 1 and the flag alone tells guest
    // from host. Mind the order of the arguments: the guest comes first.
    void merge(int guestDestine, int hostDestine)
    {
        db.exec("UPDATE BILL_ACCOUNT SET BILL_ACCOUNT = :a, GROUP_FLAG = '1' WHERE BILL_ID = :b",
                {{"a", f.accountOf(billOf(hostDestine))}, {"b", billOf(guestDestine)}});
    }
    QString roomOf(int destine)
    {
        return db.value("SELECT ROOM_NAME FROM DESTINE WHERE DESTINE_ID = :d", {{"d", destine}}).toString();
    }
    // The chooser picks the entry shown as text and confirms.
    void willChoose(const QString &text)
    {
        // Queues the answer, it does not give it yet: the step runs when the action opens its
        // chooser, so this has to be called before act(). The text is captured by value because
        // the argument is gone by then. Moving and merging share the step, since both choosers are
        // answered through cmbRoom and spbOk. The dialog's own result is returned, so a chooser
        // that did not accept the choice is not reported as accepted.
        runner.steps << [text](QDialog &dialog) {
            choose(control<TComboKeyBox>(&dialog, QStringLiteral("cmbRoom")), text);
            click(&dialog, QStringLiteral("spbOk"));
            return dialog.result();
        };
    }

    TestDatabase &db;
    RecordFixture f;
    TDBPool pool;
    ScriptedModalRunner runner;
    int type = 0;
};

// The tile widgets are named from meo1 upward, so i counts from 1 here, whereas meo1Click and
// SelectedTile count from 0. Tile 3 in this helper is index 2 in the form.
QString tile(TfrmDestineList &form, int i)
{
    return control<QTextEdit>(&form, QStringLiteral("meo%1").arg(i))->toPlainText();
}

QColor tileColour(TfrmDestineList &form, int i)
{
    return control<QTextEdit>(&form, QStringLiteral("meo%1").arg(i))->palette().color(QPalette::Base);
}

// Clicks the tile that shows the reservation.
void clickReservation(TfrmDestineList &form, int destineId)
{
    // A tile's first line is the reservation number, which makes it the key to search by. Just the
    // page on show is searched, so a test has to turn to the right page first. The form's click
    // handler takes the index from 0, hence i - 1.
    for (int i = 1; i <= TfrmDestineList::TilesPerPage; ++i)
        if (tile(form, i).section(QLatin1Char('\n'), 0, 0) == QString::number(destineId)) {
            form.meo1Click(i - 1);
            return;
        }
    // QFAIL marks the test as failed but returns from this helper only. The test goes on with
    // whatever was chosen before, so the first failure in the output is the one to look at.
    QFAIL(qPrintable(QStringLiteral("no tile shows reservation %1").arg(destineId)));
}

// The reservation numbers on the current page in tile order. Empty tiles are skipped, so the size
// of the list is the number of reservations shown, and an empty page gives an empty list.
QStringList firstLines(TfrmDestineList &form)
{
    QStringList ids;
    for (int i = 1; i <= TfrmDestineList::TilesPerPage; ++i)
        if (!tile(form, i).isEmpty())
            ids << tile(form, i).section(QLatin1Char('\n'), 0, 0);
    return ids;
}

// The audit log's actions, oldest first.
QStringList auditActions(TestDatabase &db)
{
    return db.column("SELECT ACTION FROM AUDIT_LOG ORDER BY ROW_ID");
}

QString detail(TfrmDestineList &form, const char *name) { return control<QLineEdit>(&form, QLatin1String(name))->text(); }

// Runs the action as the main window's toolbar does: its handler, whatever its hidden button shows.
void act(TfrmDestineList &form, const QString &action)
{
    // Builds the handler's name from the button's, so "spbGetBill" calls spbGetBillClick. A click
    // on a disabled button would do nothing, and the refusal messages could not be tested that
    // way. The call returns after the whole action, dialogs included. QVERIFY catches a misspelt
    // or renamed handler, but leaves this helper only, not the test.
    QVERIFY(QMetaObject::invokeMethod(&form, qPrintable(action + QStringLiteral("Click"))));
}

} // namespace

void TestDestineList::initTestCase()
{
    FormRegistry::add(QStringLiteral("TfrmPayBill"), [] { return static_cast<QWidget *>(new FakePayBill); });
}

void TestDestineList::paging_data()
{
    // The two rows lie on both sides of the page limit of 20 tiles: 20 reservations fill one page
    // exactly and must not produce an empty second one, while 25 leave five for page 2.
    QTest::addColumn<int>("reservations");
    QTest::addColumn<int>("pages");
    QTest::newRow("20") << 20 << 1;
    QTest::newRow("25") << 25 << 2;
}

void TestDestineList::paging()
{
    QFETCH(int, reservations);
    QFETCH(int, pages);
    TestDatabase db;
    Desk desk(db);
    QList<int> ids;
    // The number is padded to two digits, R01 to R25, because the tiles follow the room name.
    // Without the zero, R10 would sort before R2 and ids would no longer be in tile order.
    for (int i = 1; i <= reservations; ++i)
        ids << desk.f.booking(desk.room(QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0'))), at(12));
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("1"));
    QCOMPARE(form.PageCount(), pages);
    QCOMPARE(control<TDataTypeEdit>(&form, QStringLiteral("edtDesNum"))->text(),
             QStringLiteral("当前占用客房数:%1").arg(reservations));
    // Three clicks are more than either row has pages to turn, so this also proves that the list
    // stops at the last page.
    for (int i = 0; i < 3; ++i)
        click(&form, QStringLiteral("bitNext"));
    QCOMPARE(form.CurrentPage(), pages);
    // The index of the first reservation on the last page. With 25 reservations it is (2 - 1) * 20
    // = 20, so the page starts with R21 and shows 25 - 20 = 5 tiles. With 20 it is 0 and the page
    // is full.
    const int first = (pages - 1) * TfrmDestineList::TilesPerPage;
    QCOMPARE(firstLines(form).first(), QString::number(ids.at(first)));
    QCOMPARE(firstLines(form).size(), reservations - first);
    // Tile 6 is the first one behind the five reservations of page 2. It was filled on page 1, so
    // both its text and its colour have to be reset when the page turns.
    if (pages > 1) {
        QCOMPARE(tile(form, 6), QString());
        QCOMPARE(tileColour(form, 6), form.palette().color(QPalette::Window));
    }
    // Again more clicks than pages: the list has to stop at page 1.
    for (int i = 0; i < 3; ++i)
        click(&form, QStringLiteral("bitPrev"));
    QCOMPARE(form.CurrentPage(), 1);
    QCOMPARE(firstLines(form).size(), qMin(reservations, 20));
}

void TestDestineList::tilesShowFiveLinesAndTheirColour()
{
    TestDatabase db;
    Desk desk(db);
    // Three parties, one for each state a tile can show here: a plain booking is JF0, an open bill
    // JF1 and a paid one JF4. The paid party comes at 11, before the others, and still stands
    // third, because the room name decides the order and not the time.
    const int booked = desk.f.booking(desk.room(QStringLiteral("A厅")), at(12));
    const int eating = desk.consuming(desk.room(QStringLiteral("B厅"), QStringLiteral("2")));
    const int paid = desk.f.booking(desk.room(QStringLiteral("C厅")), at(11), QStringLiteral("JF4"));
    db.exec("UPDATE DESTINE SET CARD_ID = :card WHERE DESTINE_ID = :d", {{"card", desk.f.card(QStringLiteral("金卡"))}, {"d", booked}});
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("1"));
    // The lines are reservation number, room type, room, state and card. Without a card the fifth
    // line stays empty, which is why the next two texts end with a line break.
    QCOMPARE(tile(form, 1), QStringLiteral("%1\n大包间\nA厅\n未消费\n金卡").arg(booked));
    QCOMPARE(tile(form, 2), QStringLiteral("%1\n大包间\nB厅\n未结账\n").arg(eating));
    QCOMPARE(tile(form, 3), QStringLiteral("%1\n大包间\nC厅\n已结账\n").arg(paid));
    QCOMPARE(tileColour(form, 1), QColor(0xA6, 0xCA, 0xF0));
    QCOMPARE(tileColour(form, 2), QColor(Qt::red));
    QCOMPARE(tileColour(form, 3), QColor(Qt::white));
    // The fourth tile has no reservation and takes the window's own background, so it does not
    // look like a paid party's white tile.
    QCOMPARE(tileColour(form, 4), form.palette().color(QPalette::Window));
    QVERIFY(control<QTimer>(&form, QStringLiteral("Timer1"))->isActive());
    // The list refreshes itself every 3000 ms. The tests do not wait for that: they call
    // Timer1Timer directly, which keeps each refresh at a known point.
    QCOMPARE(control<QTimer>(&form, QStringLiteral("Timer1"))->interval(), 3000);
    QVERIFY(db.messages.shown.isEmpty());
}

void TestDestineList::givenDayAndClock()
{
    TestDatabase db;
    Desk desk(db);
    const int room = desk.room(QStringLiteral("A厅"));
    desk.f.booking(room, at(12));
    // Both bookings are in the same room at the same hour, so the day is the only thing that can
    // tell them apart in the list.
    const int tomorrow = desk.f.booking(room, at(12, 1));
    db.clock.set(QDateTime(Today, QTime(13, 5, 9)));
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("0"), Today.addDays(1));
    QCOMPARE(control<QDateEdit>(&form, QStringLiteral("tBegTime"))->date(), Today.addDays(1));
    QCOMPARE(firstLines(form), QStringList{QString::number(tomorrow)});
    // The clock label is updated by the second timer, called directly here. It shows twelve-hour
    // time with the half of the day in front: 13:05:09 becomes PM:01:05:09, and half past midnight
    // becomes AM:12:30:00, not AM:00:30:00.
    form.Timer2Timer();
    QCOMPARE(control<QLabel>(&form, QStringLiteral("Label22"))->text(), QStringLiteral("PM:01:05:09"));
    db.clock.set(QDateTime(Today, QTime(0, 30)));
    form.Timer2Timer();
    QCOMPARE(control<QLabel>(&form, QStringLiteral("Label22"))->text(), QStringLiteral("AM:12:30:00"));
}

void TestDestineList::filtersAndTimer()
{
    TestDatabase db;
    Desk desk(db);
    const int small = desk.f.roomType(QStringLiteral("小包间"));
    const int noon = desk.f.booking(desk.room(QStringLiteral("A厅")), at(12));
    const int evening = desk.f.booking(desk.room(QStringLiteral("B厅")), at(18));
    const int smallEvening = desk.f.booking(desk.f.room(QStringLiteral("S厅"), small), at(19));
    // Fills the lunch slot beyond one page: these 22 at 11 o'clock and the one at noon make 23, so
    // two pages. The two evening bookings must not count towards it.
    for (int i = 0; i < 22; ++i)
        desk.f.booking(desk.room(QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0'))), at(11));
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("1"));
    auto *slotBox = control<TComboKeyBox>(&form, QStringLiteral("cmbDayFlag"));
    auto *types = control<TComboKeyBox>(&form, QStringLiteral("cmbRoomType"));
    QCOMPARE(slotBox->currentText(), QStringLiteral("午餐"));
    // An index of -1 means that no room type is picked, and the list then shows rooms of both
    // types.
    QCOMPARE(types->ItemIndex(), -1);
    QCOMPARE(form.PageCount(), 2);

    // The timer keeps the page the user turned to.
    click(&form, QStringLiteral("bitNext"));
    // Stands for one tick of the refresh timer. Nothing is chosen at this point, so the page must
    // not move.
    form.Timer1Timer();
    QCOMPARE(form.CurrentPage(), 2);

    // A change of the slot shows at once, from page 1, room type or not.
    choose(slotBox, QStringLiteral("晚餐"));
    QCOMPARE(form.CurrentPage(), 1);
    QCOMPARE(form.PageCount(), 1);
    QCOMPARE(firstLines(form), (QStringList{QString::number(evening), QString::number(smallEvening)}));
    clickReservation(form, smallEvening);

    // The chosen party stays chosen through a filter that still lists it, and is let go with its
    // detail panel by one that does not.
    choose(types, QStringLiteral("小包间"));
    QCOMPARE(firstLines(form), QStringList{QString::number(smallEvening)});
    QCOMPARE(form.ChosenDestine(), smallEvening);
    // The party was the second tile before the type filter and is the first one now. The choice
    // hangs on the reservation number, and the tile index is worked out anew from each listing.
    QCOMPARE(form.SelectedTile(), 0);
    // The room type filter is still on 小包间, and that type has no lunch booking. Both filters apply
    // together, so the list is empty and the room count drops to 0.
    choose(slotBox, QStringLiteral("午餐"));
    QVERIFY(firstLines(form).isEmpty());
    QCOMPARE(control<TDataTypeEdit>(&form, QStringLiteral("edtDesNum"))->text(), QStringLiteral("当前占用客房数:0"));
    // 0 stands for no reservation chosen.
    QCOMPARE(form.ChosenDestine(), 0);
    QVERIFY(control<QLineEdit>(&form, QStringLiteral("edtName"))->text().isEmpty());

    // So does a change of the day: tomorrow's list at once, and today's again.
    choose(slotBox, QStringLiteral("晚餐"));
    clickReservation(form, smallEvening);
    auto *day = control<QDateEdit>(&form, QStringLiteral("tBegTime"));
    // setDate triggers the form's own handler, so no tick is needed before the list is checked.
    // Both other filters stay in force: back on today, the single small evening room is listed
    // again.
    day->setDate(Today.addDays(1));
    QVERIFY(firstLines(form).isEmpty());
    QCOMPARE(form.ChosenDestine(), 0);
    day->setDate(Today);
    QCOMPARE(firstLines(form), QStringList{QString::number(smallEvening)});
    Q_UNUSED(noon);
}

void TestDestineList::detailPanelAndActionButtons()
{
    TestDatabase db;
    Desk desk(db);
    desk.f.customer(1, QStringLiteral("张三"), QStringLiteral("13800000000"));
    // Two earlier paid visits: 100.5 and 201.
    for (double due : {100.5, 201.0}) {
        // The visits lie a week back, so they stay out of today's list and count only for the
        // customer's history. The amount goes into the room name, which gives the two visits
        // different rooms.
        const int visit = desk.f.booking(desk.room(QStringLiteral("旧%1").arg(due)), at(12, -7), QStringLiteral("JF4"));
        desk.f.pay(desk.f.openBill(visit), due);
    }
    const int booked = desk.f.booking(desk.room(QStringLiteral("A厅")), at(12));
    const int eating = desk.consuming(desk.room(QStringLiteral("B厅"), QStringLiteral("2")), 12, QStringLiteral("李四"), 2);
    // The call was taken on the 14th for a meal on the 15th. The two days differ on purpose, so a
    // mix-up of call date and reservation date would show in the panel.
    db.exec("UPDATE DESTINE SET PHONE_TIME = '2026-06-14 09:08:07', PEC_RECORD = '靠窗' WHERE DESTINE_ID = :d",
            {{"d", booked}});
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("1"));
    clickReservation(form, booked);
    QCOMPARE(form.GetSelectedDestine(), booked);
    const QStringList shown{detail(form, "edtMonth"), detail(form, "edtDay"), detail(form, "edtTime"),
                            detail(form, "edtName"), detail(form, "edtPhone"), detail(form, "edtSex"),
                            detail(form, "edtRoomName"), detail(form, "edtRoomType"), detail(form, "edtPrepareTime"),
                            detail(form, "edtPecRecord"), detail(form, "edtServID"), detail(form, "edtAverConsume"),
                            detail(form, "edtPrvCharge")};
    // Month, day and time come from the phone call, hence 14 and not 15. The average is (100.5 +
    // 201) / 2 = 150.75, shown rounded as 151, with two visits, and the previous charge is that of
    // the second visit entered.
    QCOMPARE(shown, (QStringList{"06", "14", "09:08:07", "张三", "13800000000", "男", "A厅", "大包间",
                                 "2026-06-15 12:00:00", "靠窗", "1", "151元  消费2次", "201 元"}));
    // The second party belongs to customer 2, who has no paid visit. Clicking it straight after
    // the first proves that the panel is refilled: the average goes to zero and the previous
    // charge is emptied, with nothing left over from customer 1.
    clickReservation(form, eating);
    QCOMPARE(detail(form, "edtName"), QStringLiteral("李四"));
    QCOMPARE(detail(form, "edtAverConsume"), QStringLiteral("0元  消费0次"));
    QVERIFY(detail(form, "edtPrvCharge").isEmpty());
    QVERIFY(db.messages.shown.isEmpty());
}

void TestDestineList::actionButtonsSayWhatTheyCanDo_data()
{
    // For each action: what its button offers on a booked, a consuming and a paid party, and
    // with nothing chosen ("" when it acts; its refusal otherwise, as its tool tip).
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("offers");
    const QString acts;
    // Four of the six actions share this refusal for a paid party. Checkout and view are the
    // exceptions and stay open to it.
    const QString paid = QStringLiteral("已经结过账！");
    QTest::newRow("点单") << "spbGetBill" << QStringList{acts, acts, paid, "请选择进行消费的客房！"};
    QTest::newRow("结帐") << "spbPayBill" << QStringList{"还未开始消费,不能结帐！", acts, acts, "请选择进行结帐的客房！"};
    QTest::newRow("转换") << "spbConvBill" << QStringList{acts, acts, paid, "请选择要转换的列表！"};
    QTest::newRow("合并") << "spbGroupBill" << QStringList{"还未开始消费,不能合并！", acts, paid, "请选择要合并的列表！"};
    QTest::newRow("撤消") << "spbCancelBill" << QStringList{acts, acts, paid, "请选择要撤消的列表！"};
    QTest::newRow("查看") << "spbViewBill" << QStringList{acts, acts, acts, "请选择要查看的消费列表！"};
}

void TestDestineList::actionButtonsSayWhatTheyCanDo()
{
    QFETCH(QString, action);
    QFETCH(QStringList, offers);
    TestDatabase db;
    Desk desk(db);
    const int booked = desk.f.booking(desk.room(QStringLiteral("A厅"), QStringLiteral("1")), at(12));
    const int eating = desk.consuming(desk.room(QStringLiteral("B厅"), QStringLiteral("2")));
    const int paid = desk.f.booking(desk.room(QStringLiteral("C厅")), at(11), QStringLiteral("JF4"));
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("1"));
    auto *button = control<QPushButton>(&form, action);
    // Puts a button's state into one text: empty when it can be pressed, otherwise the reason from
    // its tool tip. The button is read anew at each call, so the same lambda serves every choice
    // below.
    const auto offer = [&] { return button->isEnabled() ? QString() : button->toolTip(); };
    QStringList seen;
    for (int destine : {booked, eating, paid}) {
        clickReservation(form, destine);
        seen << offer();
    }
    form.meo1Click(7); // an empty tile chooses nothing
    seen << offer();
    QCOMPARE(seen, offers);
    // A refusing action says, when pressed, what its button says.
    clickReservation(form, offers.at(0).isEmpty() ? paid : booked);
    // The party clicked above is one this action turns down, if there is one. Checkout and merging
    // refuse the booked party. Ordering, moving and cancelling accept it, so the paid one is used
    // for them. Viewing accepts both, its refusal is empty and the block below is skipped.
    const QString refusal = offer();
    if (!refusal.isEmpty()) {
        act(form, action);
        QCOMPARE(db.messages.texts(), QStringList{refusal});
        // A refusal has to come before any window is opened, so the modal runner must not have
        // been used.
        QCOMPARE(desk.runner.runs, 0);
    }
}

void TestDestineList::theChoiceIsAReservation()
{
    TestDatabase db;
    Desk desk(db);
    QList<int> ids;
    for (int i = 1; i <= 25; ++i)
        ids << desk.f.booking(desk.room(QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0'))), at(12));
    // A booking in another room type, so that the type filter further down has something to show
    // that leaves out the chosen party.
    desk.f.booking(desk.f.room(QStringLiteral("S厅"), desk.f.roomType(QStringLiteral("小包间"))), at(12));
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("1"));
    const int chosen = ids.at(2); // R03, the third tile
    clickReservation(form, chosen);
    QCOMPARE(form.SelectedTile(), 2);

    // Another desk books a room that comes first: the tiles move on, the choice stays with R03.
    desk.f.booking(desk.room(QStringLiteral("A00")), at(12));
    form.Timer1Timer();
    QCOMPARE(tile(form, 3).section(QLatin1Char('\n'), 2, 2), QStringLiteral("R02"));
    QCOMPARE(form.ChosenDestine(), chosen);
    QCOMPARE(form.SelectedTile(), 3);
    QCOMPARE(detail(form, "edtRoomName"), QStringLiteral("R03"));

    // Paging away keeps it chosen; the action works on it and shows it again.
    click(&form, QStringLiteral("bitNext"));
    // -1 says that the chosen party is not on the page in view. The choice itself is still there,
    // as the detail panel and the next action show.
    QCOMPARE(form.SelectedTile(), -1);
    QCOMPARE(detail(form, "edtRoomName"), QStringLiteral("R03"));
    act(form, QStringLiteral("spbGetBill"));
    QCOMPARE(db.value("SELECT DESTINE_ID FROM CONSUME").toInt(), chosen);
    QCOMPARE(form.CurrentPage(), 1);
    QCOMPARE(form.SelectedTile(), 3);

    // A tile in sight that moves to the next page takes the page with it at the next tick.
    const int last = ids.at(18); // R19, tile 20 now
    clickReservation(form, last);
    QCOMPARE(form.SelectedTile(), 19);
    desk.f.booking(desk.room(QStringLiteral("A01")), at(12));
    form.Timer1Timer();
    QCOMPARE(form.CurrentPage(), 2);
    QCOMPARE(form.SelectedTile(), 0);

    // Another desk starts its ordering: the detail panel and the buttons follow.
    QVERIFY(!control<QPushButton>(&form, QStringLiteral("spbPayBill"))->isEnabled());
    // Writes the bill and the pay state behind the form's back, as another desk would. The form
    // cannot know until its next tick, so the checkout button is checked before and after it.
    desk.f.openBill(last);
    db.exec("UPDATE DESTINE SET PAY_STATE = 'JF1' WHERE DESTINE_ID = :d", {{"d", last}});
    form.Timer1Timer();
    QVERIFY(control<QPushButton>(&form, QStringLiteral("spbPayBill"))->isEnabled());

    // A filter that leaves it out lets it go, with the detail panel.
    choose(control<TComboKeyBox>(&form, QStringLiteral("cmbRoomType")), QStringLiteral("小包间"));
    QCOMPARE(form.ChosenDestine(), 0);
    QVERIFY(detail(form, "edtRoomName").isEmpty());
    QCOMPARE(control<QPushButton>(&form, QStringLiteral("spbGetBill"))->toolTip(), QStringLiteral("请选择进行消费的客房！"));

    // A party cancelled at another desk is let go at the next tick.
    choose(control<TComboKeyBox>(&form, QStringLiteral("cmbRoomType")), QStringLiteral("大包间"));
    // A change of filter starts again from page 1, so R01 is in sight and can be clicked without
    // turning pages.
    clickReservation(form, ids.at(0));
    db.exec("DELETE FROM DESTINE WHERE DESTINE_ID = :d", {{"d", ids.at(0)}});
    form.Timer1Timer();
    QCOMPARE(form.ChosenDestine(), 0);
    QVERIFY(detail(form, "edtName").isEmpty());
    QVERIFY(db.messages.shown.isEmpty());
}

void TestDestineList::theChosenTileIsMarked()
{
    TestDatabase db;
    Desk desk(db);
    const int first = desk.f.booking(desk.room(QStringLiteral("A厅")), at(12));
    const int second = desk.f.booking(desk.room(QStringLiteral("B厅")), at(12));
    TfrmDestineList form;
    form.resize(1000, 700);
    // Shown at a fixed size so that the layout has given the tiles their real places and sizes
    // before their pixels are read.
    form.show();
    form.OpenDestineList(QStringLiteral("1"));
    // The colour of a tile's left edge, halfway down.
    const auto edge = [&](int i) {
        auto *memo = control<QTextEdit>(&form, QStringLiteral("meo%1").arg(i));
        return memo->grab().toImage().pixelColor(2, memo->height() / 2);
    };
    // Compared exactly, so a change of the marking colour in the form has to be repeated here.
    const QColor mark(0x10, 0x2a, 0x6b);
    QVERIFY(edge(1) != mark && edge(2) != mark);
    clickReservation(form, second);
    QCOMPARE(edge(2), mark);
    QVERIFY(edge(1) != mark);
    // The mark is also given as text for screen readers, so the choice does not depend on colour
    // alone.
    QCOMPARE(control<QTextEdit>(&form, QStringLiteral("meo2"))->accessibleDescription(), QStringLiteral("已选中"));
    clickReservation(form, first);
    QCOMPARE(edge(1), mark);
    QVERIFY(edge(2) != mark);
    // Index 5 is an empty tile. Clicking it takes back the choice, and the mark has to go with it.
    form.meo1Click(5);
    QVERIFY(edge(1) != mark);
}

void TestDestineList::actionsWithoutAReservation_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    // Each action names itself in its refusal, so the six texts differ. They are the same ones the
    // buttons carry as tool tips when nothing is chosen.
    QTest::newRow("点单") << "spbGetBill" << "请选择进行消费的客房！";
    QTest::newRow("结帐") << "spbPayBill" << "请选择进行结帐的客房！";
    QTest::newRow("转换") << "spbConvBill" << "请选择要转换的列表！";
    QTest::newRow("合并") << "spbGroupBill" << "请选择要合并的列表！";
    QTest::newRow("撤消") << "spbCancelBill" << "请选择要撤消的列表！";
    QTest::newRow("查看") << "spbViewBill" << "请选择要查看的消费列表！";
}

void TestDestineList::actionsWithoutAReservation()
{
    QFETCH(QString, action);
    QFETCH(QString, message);
    TestDatabase db;
    Desk desk(db);
    const int destine = desk.f.booking(desk.room(QStringLiteral("A厅")), at(12));
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("1"));
    // An empty tile, and a tile of a day the picker no longer shows: nothing to act on.
    form.meo1Click(5);
    act(form, action);
    clickReservation(form, destine);
    // The clicked reservation drops out with the change of day. The action must then refuse just
    // as after the click on an empty tile, and not work on a party that is no longer listed.
    control<QDateEdit>(&form, QStringLiteral("tBegTime"))->setDate(Today.addDays(1));
    act(form, action);
    // One message from each of the two attempts.
    QCOMPARE(db.messages.texts(), (QStringList{message, message}));
    QCOMPARE(desk.runner.runs, 0);
    QCOMPARE(desk.f.count(QStringLiteral("CONSUME")), 0);
    QCOMPARE(desk.f.count(QStringLiteral("DESTINE")), 1);
}

void TestDestineList::orderingStartsOnceThenOnlyOpens()
{
    TestDatabase db;
    Desk desk(db);
    const int room = desk.room(QStringLiteral("A厅"), QStringLiteral("1"));
    const int destine = desk.f.booking(room, at(12), QStringLiteral("JF0"), 7, QStringLiteral("王五"));
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("1"));
    QStringList opened;
    // Answers the ordering window twice: it notes which dialog came up and for which bill, then
    // closes it. The cast makes the lambda return an int, as the other scripted steps do, and not
    // the enum.
    const auto ordering = [&](QDialog &dialog) {
        opened << dialog.objectName() + QLatin1Char('|') + control<QLabel>(&dialog, QStringLiteral("labInfo"))->text();
        return int(QDialog::Rejected);
    };
    desk.runner.steps << ordering << ordering;
    clickReservation(form, destine);
    act(form, QStringLiteral("spbGetBill"));

    const int bill = desk.billOf(destine);
    // The window was closed with Rejected and the record is there all the same. The bill is opened
    // before the ordering window, and closing that window does not take it back.
    QCOMPARE(desk.f.count(QStringLiteral("CONSUME")), 1);
    // The columns are joined in SQL so that one comparison covers the whole row. A NULL in any of
    // them would make the whole text NULL, so this also proves that none was left out.
    QCOMPARE(db.value("SELECT SERV_ID || '|' || SERV_NAME || '|' || ROOM_ID || '|' || ROOM_NAME || '|' || MANAGER_ID "
                      "|| '|' || CREATE_DATE || '|' || STATE FROM CONSUME").toString(),
             QStringLiteral("7|王五|%1|A厅|1|2026-06-15 12:00:00|G0A").arg(room));
    // The first bill gets account 1 and group flag 0, which means that it stands on its own and is
    // not merged into another.
    QCOMPARE(db.value("SELECT BILL_ID || '|' || BILL_ACCOUNT || '|' || GROUP_FLAG FROM BILL_ACCOUNT").toString(),
             QStringLiteral("%1|1|0").arg(bill));
    QCOMPARE(desk.f.useState(room), QStringLiteral("2"));
    QCOMPARE(desk.f.payState(destine), QStringLiteral("JF1"));
    QCOMPARE(opened, QStringList{QStringLiteral("frmConsume|客户姓名:王五    帐单号:%1").arg(bill)});
    QCOMPARE(tile(form, 1).section(QLatin1Char('\n'), 3, 3), QStringLiteral("未结账"));

    clickReservation(form, destine);
    // The second round must only open the window: two dialogs have run, but there is still one
    // consumption record, one account and one audit entry.
    act(form, QStringLiteral("spbGetBill"));
    QCOMPARE(desk.runner.runs, 2);
    QCOMPARE(desk.f.count(QStringLiteral("CONSUME")), 1);
    QCOMPARE(desk.f.count(QStringLiteral("BILL_ACCOUNT")), 1);
    QCOMPARE(auditActions(db), QStringList{QStringLiteral("点单")});
    QCOMPARE(db.value("SELECT KEYS FROM AUDIT_LOG").toString(),
             QStringLiteral("DESTINE_ID=%1 BILL_ID=%2 ROOM_ID=%3").arg(destine).arg(bill).arg(room));
    QVERIFY(db.messages.shown.isEmpty());
}

void TestDestineList::failingStepRollsTheActionBack()
{
    TestDatabase db;
    // Notes messages that are shown while a transaction is still open. It is expected to be empty
    // at the end: the user is told of a failure after the rollback, so no lock is held while a
    // message waits for an answer.
    const TransactionWatch watch;
    Desk desk(db);
    const int room = desk.room(QStringLiteral("A厅"), QStringLiteral("1"));
    const int free = desk.room(QStringLiteral("B厅"));
    const int destine = desk.f.booking(room, at(12));
    // Every write of a room's state fails, after the consumption record was written.
    db.failWrites(QStringLiteral("no_room_writes"), QStringLiteral("BEFORE UPDATE"), QStringLiteral("ROOM"), QString(),
                  QStringLiteral("disk full"));
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("1"));
    clickReservation(form, destine);
    act(form, QStringLiteral("spbGetBill"));
    // Just the last message is compared, so another one may come before it.
    QCOMPARE(db.messages.texts().last(), QStringLiteral("点单失败！"));
    QCOMPARE(desk.f.count(QStringLiteral("CONSUME")), 0);
    QCOMPARE(desk.f.count(QStringLiteral("BILL_ACCOUNT")), 0);
    QCOMPARE(desk.f.payState(destine), QStringLiteral("JF0"));
    // The ordering window must not open for a bill that was rolled back.
    QCOMPARE(desk.runner.runs, 0);

    // Emptied so that the checks below see only the messages of the second action.
    db.messages.clear();
    desk.willChoose(QStringLiteral("B厅"));
    clickReservation(form, destine);
    act(form, QStringLiteral("spbConvBill"));
    QCOMPARE(db.messages.texts().last(), QStringLiteral("转换失败！"));
    // The success message must not have been shown before the failing write was noticed.
    QVERIFY(!db.messages.texts().contains(QStringLiteral("转换成功！")));
    QCOMPARE(desk.roomOf(destine), QStringLiteral("A厅"));
    QCOMPARE(desk.f.useState(free), QStringLiteral("0"));
    // A failed action leaves no audit entry, so the log lists only what really took place.
    QVERIFY(auditActions(db).isEmpty());
    QCOMPARE(watch.insideTransaction, QStringList());
}

void TestDestineList::cancelling()
{
    TestDatabase db;
    Desk desk(db);
    const int bookedRoom = desk.room(QStringLiteral("A厅"), QStringLiteral("1"));
    const int eatingRoom = desk.room(QStringLiteral("B厅"), QStringLiteral("2"));
    const int booked = desk.f.booking(bookedRoom, at(12));
    const int eating = desk.consuming(eatingRoom);
    // Gives the party one ordered item, so that the cancellation has a bill line to remove as well
    // as the consumption record and the account.
    desk.f.line(desk.billOf(eating), desk.f.item(QStringLiteral("茶"), 10), 1, desk.f.method(QStringLiteral("正常")));
    const int paid = desk.f.booking(desk.room(QStringLiteral("C厅")), at(11), QStringLiteral("JF4"));
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("1"));

    clickReservation(form, paid);
    act(form, QStringLiteral("spbCancelBill"));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("已经结过账！")});

    // Answered with Cancel: nothing changes and no transaction stays open.
    db.messages.clear();
    // Queues the answer to the question box before the action asks it.
    db.messages.answers << MessageButton::Cancel;
    clickReservation(form, eating);
    // A party that is eating can be cancelled, after the question.
    QVERIFY(control<QPushButton>(&form, QStringLiteral("spbCancelBill"))->isEnabled());
    act(form, QStringLiteral("spbCancelBill"));
    QCOMPARE(db.messages.shown.size(), 1);
    QCOMPARE(db.messages.shown.first().text, QStringLiteral("已经开始消费,确定撤消吗!"));
    QCOMPARE(db.messages.shown.first().buttons, MessageButton::Ok | MessageButton::Cancel);
    QCOMPARE(desk.f.count(QStringLiteral("CONSUME")), 1);
    QCOMPARE(desk.f.count(QStringLiteral("BILL")), 1);
    QCOMPARE(desk.f.payState(eating), QStringLiteral("JF1"));
    // The panel is cleared even though the user declined. That is why the party is clicked again
    // before the second attempt.
    QVERIFY(detail(form, "edtName").isEmpty());
    {
        // Opens a transaction of its own, which becomes active only if the declined action left
        // none open. The block ends the guard before the next action needs a transaction.
        TransactionGuard none;
        QVERIFY(none.active());
    }

    // Answered with OK: the party and its consumption go, the room is free.
    db.messages.clear();
    db.messages.answers << MessageButton::Ok;
    clickReservation(form, eating);
    act(form, QStringLiteral("spbCancelBill"));
    QCOMPARE(db.messages.texts().last(), QStringLiteral("撤消成功!"));
    QCOMPARE(db.messages.shown.last().caption, QStringLiteral("提示"));
    QCOMPARE(db.messages.shown.last().icon, MessageIcon::Information);
    // Counts cannot be negative, so a sum of 0 proves that all three tables are empty.
    QCOMPARE(desk.f.count(QStringLiteral("CONSUME")) + desk.f.count(QStringLiteral("BILL"))
                 + desk.f.count(QStringLiteral("BILL_ACCOUNT")),
             0);
    QCOMPARE(desk.f.useState(eatingRoom), QStringLiteral("0"));

    // A booking goes without a question.
    db.messages.clear();
    clickReservation(form, booked);
    act(form, QStringLiteral("spbCancelBill"));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("撤消成功!")});
    // The paid party is the one reservation left.
    QCOMPARE(desk.f.count(QStringLiteral("DESTINE")), 1);
    QCOMPARE(desk.f.useState(bookedRoom), QStringLiteral("0"));
    QCOMPARE(firstLines(form), QStringList{QString::number(paid)});
    // Two entries for the two cancellations that went through. The refused attempt and the
    // declined one left none.
    QCOMPARE(auditActions(db), (QStringList{QStringLiteral("撤消预约"), QStringLiteral("撤消预约")}));
}

void TestDestineList::cancellingAHostOfMergedBillsIsRefused()
{
    TestDatabase db;
    Desk desk(db);
    const int host = desk.consuming(desk.room(QStringLiteral("A厅"), QStringLiteral("2")));
    const int guest = desk.consuming(desk.room(QStringLiteral("B厅"), QStringLiteral("2")));
    // From here on the guest's bill hangs on the host's account. Removing the host would leave the
    // guest on an account whose own bill is gone, hence the refusal.
    desk.merge(guest, host);
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("1"));
    clickReservation(form, host);
    act(form, QStringLiteral("spbCancelBill"));
    // The refusal is the only message: the question whether to cancel a party that is eating must
    // not come first.
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("其他客房的帐单已合并到该帐单，不能撤消！")});
    QCOMPARE(desk.f.count(QStringLiteral("DESTINE")), 2);
    QCOMPARE(desk.f.count(QStringLiteral("BILL_ACCOUNT")), 2);
    QCOMPARE(desk.f.payState(host), QStringLiteral("JF1"));
}

void TestDestineList::cancellingAFutureBookingKeepsTheEatingParty()
{
    TestDatabase db;
    Desk desk(db);
    const int room = desk.room(QStringLiteral("A厅"), QStringLiteral("2"));
    desk.consuming(room);
    const int tomorrow = desk.f.booking(room, at(12, 1));
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("0"), Today.addDays(1));
    clickReservation(form, tomorrow);
    act(form, QStringLiteral("spbCancelBill"));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("撤消成功!")});
    // The use state tells what goes on in the room now. Cancelling tomorrow's booking must not set
    // it free while today's party is still eating there.
    QCOMPARE(desk.f.useState(room), QStringLiteral("2"));
}

void TestDestineList::combineRefusals()
{
    TestDatabase db;
    Desk desk(db);
    // The list is static and may hold entries from an earlier test. The check at the end needs it
    // to start empty.
    FakePayBill::opened.clear();
    const int booked = desk.f.booking(desk.room(QStringLiteral("A厅"), QStringLiteral("1")), at(12));
    const int paid = desk.f.booking(desk.room(QStringLiteral("B厅")), at(11), QStringLiteral("JF4"));
    const int host = desk.consuming(desk.room(QStringLiteral("C厅"), QStringLiteral("2")));
    const int guest = desk.consuming(desk.room(QStringLiteral("D厅"), QStringLiteral("2")));
    const int alone = desk.consuming(desk.room(QStringLiteral("E厅"), QStringLiteral("2")));
    desk.merge(guest, host);
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("1"));

    clickReservation(form, booked);
    act(form, QStringLiteral("spbGroupBill"));
    clickReservation(form, paid);
    act(form, QStringLiteral("spbGroupBill"));
    QCOMPARE(db.messages.texts(), (QStringList{QStringLiteral("还未开始消费,不能合并！"), QStringLiteral("已经结过账！")}));
    clickReservation(form, guest);
    act(form, QStringLiteral("spbGroupBill"));
    // A bill can be merged once only: the guest already carries group flag '1', so it is turned
    // away before a chooser opens.
    QCOMPARE(db.messages.shown.last().text, QStringLiteral("已经被合并!"));
    QCOMPARE(db.messages.shown.last().caption, QStringLiteral("提醒"));
    QCOMPARE(db.messages.shown.last().icon, MessageIcon::Warning);
    QCOMPARE(desk.runner.runs, 0);

    // The chooser closed without a choice changes nothing.
    clickReservation(form, alone);
    // No step was queued for the runner, so the chooser opens and closes without a choice.
    act(form, QStringLiteral("spbGroupBill"));
    QCOMPARE(desk.runner.runs, 1);
    // The one flagged row is the guest merged by the setup above, so the closed chooser has added
    // none.
    QCOMPARE(db.value("SELECT COUNT(*) FROM BILL_ACCOUNT WHERE GROUP_FLAG = '1'").toInt(), 1);

    // A checkout of the merged bill alone is refused too.
    db.messages.clear();
    clickReservation(form, guest);
    act(form, QStringLiteral("spbPayBill"));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("该客户已被合并买单，不必单独买单！")});
    QVERIFY(FakePayBill::opened.isEmpty());
}

void TestDestineList::combiningAHostMovesItsWholeAccount()
{
    TestDatabase db;
    Desk desk(db);
    const int host = desk.consuming(desk.room(QStringLiteral("A厅"), QStringLiteral("2")));
    const int guest = desk.consuming(desk.room(QStringLiteral("B厅"), QStringLiteral("2")));
    const int target = desk.consuming(desk.room(QStringLiteral("C厅"), QStringLiteral("2")));
    desk.merge(guest, host);
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("1"));
    // The chooser lists rooms, so the target bill is picked by its room name.
    desk.willChoose(QStringLiteral("C厅"));
    clickReservation(form, host);
    act(form, QStringLiteral("spbGroupBill"));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("合并成功！")});
    const int account = desk.f.accountOf(desk.billOf(target));
    QCOMPARE(db.value("SELECT COUNT(*) FROM BILL_ACCOUNT WHERE BILL_ACCOUNT = :a", {{"a", account}}).toInt(), 3);
    // In order of bill number these are host, guest and target. The old host has become a guest
    // itself, flag 1, its former guest has moved along and keeps 1, and the target is the host
    // with 0. Had only the host moved, the guest would still be on the old account and the count
    // above would be 2.
    QCOMPARE(db.column("SELECT GROUP_FLAG FROM BILL_ACCOUNT ORDER BY BILL_ID").join(QString()), QStringLiteral("110"));
    QCOMPARE(auditActions(db), QStringList{QStringLiteral("合并")});
}

void TestDestineList::convertIntoABookedSlotIsRefused()
{
    TestDatabase db;
    const TransactionWatch watch;
    Desk desk(db);
    const int destine = desk.f.booking(desk.room(QStringLiteral("A厅")), at(18));
    // B is free now (midday) but booked for this evening.
    desk.f.booking(desk.room(QStringLiteral("B厅")), at(19));
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("1"));
    // The list opens on the lunch slot, and the booking to be moved is at 18. Its tile can be
    // clicked only once dinner is chosen.
    choose(control<TComboKeyBox>(&form, QStringLiteral("cmbDayFlag")), QStringLiteral("晚餐"));
    form.Timer1Timer();
    // Room B can still be chosen, because its use state is "0". The clash at 19 is found only when
    // the evening's bookings are looked at. Both hours fall into the same slot, so 18 and 19
    // collide although the times differ.
    desk.willChoose(QStringLiteral("B厅"));
    clickReservation(form, destine);
    act(form, QStringLiteral("spbConvBill"));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("B厅客房晚上已经预定,当日晚上不能再预定！")});
    QCOMPARE(watch.insideTransaction, QStringList()); // told once the write lock was given back
    QCOMPARE(desk.roomOf(destine), QStringLiteral("A厅"));
    // The two states joined in room order: both rooms are as free as before the attempt.
    QCOMPARE(db.column("SELECT USE_STATE FROM ROOM ORDER BY ROOM_ID").join(QString()), QStringLiteral("00"));
    QVERIFY(auditActions(db).isEmpty());
}

void TestDestineList::convertMarksTheRooms_data()
{
    // Each row gives the pay state and day of the party that moves, the use states before and
    // after, and whether somebody else is eating in the old room. The new room ends as "1" for a
    // booking, even tomorrow's, and as "2" for an open bill. The old room becomes "0", except in
    // the last row, where the party still eating there keeps it at "2".
    QTest::addColumn<QString>("payState");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("oldRoomBefore");
    QTest::addColumn<bool>("partyEatingInOldRoom");
    QTest::addColumn<QString>("oldRoomAfter");
    QTest::addColumn<QString>("newRoomAfter");
    QTest::newRow("booked for now") << "JF0" << 0 << "1" << false << "0" << "1";
    QTest::newRow("booked for tomorrow") << "JF0" << 1 << "0" << false << "0" << "1";
    QTest::newRow("consuming") << "JF1" << 0 << "2" << false << "0" << "2";
    QTest::newRow("tomorrow's, someone eating now") << "JF0" << 1 << "2" << true << "2" << "1";
}

void TestDestineList::convertMarksTheRooms()
{
    QFETCH(QString, payState);
    QFETCH(int, day);
    QFETCH(QString, oldRoomBefore);
    QFETCH(bool, partyEatingInOldRoom);
    QFETCH(QString, oldRoomAfter);
    QFETCH(QString, newRoomAfter);
    TestDatabase db;
    Desk desk(db);
    const int oldRoom = desk.room(QStringLiteral("A厅"), oldRoomBefore);
    const int newRoom = desk.room(QStringLiteral("B厅"));
    // This party eats in the old room today, while the booking to be moved is tomorrow's, so the
    // two are never in the same listing.
    if (partyEatingInOldRoom)
        desk.consuming(oldRoom, 11);
    // An open bill is always dated today, so a row with JF1 has to use day 0 or the list opened
    // below would not show it.
    const int destine = payState == QStringLiteral("JF1") ? desk.consuming(oldRoom) : desk.f.booking(oldRoom, at(12, day));
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("0"), Today.addDays(day));
    desk.willChoose(QStringLiteral("B厅"));
    clickReservation(form, destine);
    act(form, QStringLiteral("spbConvBill"));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("转换成功！")});
    QCOMPARE(desk.f.useState(oldRoom), oldRoomAfter);
    QCOMPARE(desk.f.useState(newRoom), newRoomAfter);
    // Number, name and type of the room are stored together in the reservation, so they have to
    // change together.
    QCOMPARE(db.value("SELECT ROOM_ID || '|' || ROOM_NAME || '|' || ROOM_TYPE_ID FROM DESTINE WHERE DESTINE_ID = :d",
                      {{"d", destine}}).toString(),
             QStringLiteral("%1|B厅|%2").arg(newRoom).arg(desk.type));
    // An open bill has its own copy of the room name in CONSUME, which must follow the move.
    if (payState == QStringLiteral("JF1"))
        QCOMPARE(db.value("SELECT ROOM_NAME FROM CONSUME WHERE DESTINE_ID = :d", {{"d", destine}}).toString(),
                 QStringLiteral("B厅"));
    QCOMPARE(auditActions(db), QStringList{QStringLiteral("转换")});
}

void TestDestineList::afterAnActionTheFiltersAndThePartyStay()
{
    TestDatabase db;
    Desk desk(db);
    // Set to the evening before the list opens, so that the lunch slot chosen below differs from
    // the time of day. A reload that fell back to the current slot would then show other parties.
    db.clock.set(at(18));
    const int small = desk.f.roomType(QStringLiteral("小包间"));
    const int first = desk.f.booking(desk.f.room(QStringLiteral("S1厅"), small, QStringLiteral("1")), at(12));
    const int second = desk.f.booking(desk.f.room(QStringLiteral("S2厅"), small, QStringLiteral("1")), at(13));
    desk.f.booking(desk.room(QStringLiteral("A厅")), at(18));
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("1"));
    auto *slotBox = control<TComboKeyBox>(&form, QStringLiteral("cmbDayFlag"));
    auto *types = control<TComboKeyBox>(&form, QStringLiteral("cmbRoomType"));
    choose(types, QStringLiteral("小包间"));
    choose(slotBox, QStringLiteral("午餐"));
    const QStringList filtered{QString::number(first), QString::number(second)};
    QCOMPARE(firstLines(form), filtered);

    // The ordering closes: the same filters, the same party chosen, on its tile.
    clickReservation(form, second);
    act(form, QStringLiteral("spbGetBill"));
    QCOMPARE(desk.runner.runs, 1);
    QCOMPARE(types->currentText(), QStringLiteral("小包间"));
    QCOMPARE(slotBox->currentText(), QStringLiteral("午餐"));
    QCOMPARE(firstLines(form), filtered);
    QCOMPARE(form.ChosenDestine(), second);
    // Index 1 is the second tile, the same place as before the order was started.
    QCOMPARE(form.SelectedTile(), 1);
    QCOMPARE(tile(form, 2).section(QLatin1Char('\n'), 3, 3), QStringLiteral("未结账"));
    QCOMPARE(detail(form, "edtRoomName"), QStringLiteral("S2厅"));

    // A cancelled party leaves the list, and nothing is chosen then.
    clickReservation(form, first);
    act(form, QStringLiteral("spbCancelBill"));
    QCOMPARE(firstLines(form), QStringList{QString::number(second)});
    QCOMPARE(form.ChosenDestine(), 0);
    QVERIFY(detail(form, "edtRoomName").isEmpty());
    QCOMPARE(types->currentText(), QStringLiteral("小包间"));
    // One more tick: the refresh has to use the user's filters too, not just the reload that
    // follows an action.
    form.Timer1Timer();
    QCOMPARE(firstLines(form), QStringList{QString::number(second)});
}

void TestDestineList::checkoutHandOff()
{
    TestDatabase db;
    Desk desk(db);
    FakePayBill::opened.clear();
    const int booked = desk.f.booking(desk.room(QStringLiteral("A厅"), QStringLiteral("1")), at(12));
    const int eating = desk.consuming(desk.room(QStringLiteral("B厅"), QStringLiteral("2")));
    // Only this party gets a card, so the entries below show the card name once filled and once
    // empty.
    db.exec("UPDATE DESTINE SET CARD_ID = :card WHERE DESTINE_ID = :d", {{"card", desk.f.card(QStringLiteral("金卡"))}, {"d", eating}});
    const int paid = desk.f.booking(desk.room(QStringLiteral("C厅")), at(11), QStringLiteral("JF4"));
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("1"));
    clickReservation(form, booked);
    act(form, QStringLiteral("spbPayBill"));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("还未开始消费,不能结帐！")});
    QVERIFY(FakePayBill::opened.isEmpty());
    // A consuming party is checked out; a paid one opens again (to reprint or undo).
    clickReservation(form, eating);
    act(form, QStringLiteral("spbPayBill"));
    clickReservation(form, paid);
    act(form, QStringLiteral("spbPayBill"));
    QCOMPARE(FakePayBill::opened,
             (QStringList{QStringLiteral("%1|金卡|2026-06-15 12:00:00|B厅|大包间").arg(eating),
                          QStringLiteral("%1||2026-06-15 11:00:00|C厅|大包间").arg(paid)}));
    // The single message is the refusal from the start: neither checkout told the user anything.
    QCOMPARE(db.messages.texts().size(), 1);
}

void TestDestineList::viewOfAMergedBill()
{
    TestDatabase db;
    Desk desk(db);
    const int host = desk.consuming(desk.room(QStringLiteral("A厅"), QStringLiteral("2")));
    const int guest = desk.consuming(desk.room(QStringLiteral("B厅"), QStringLiteral("2")));
    const int method = desk.f.method(QStringLiteral("正常"));
    desk.f.line(desk.billOf(host), desk.f.item(QStringLiteral("烤鸭"), 88), 1, method);
    desk.f.line(desk.billOf(guest), desk.f.item(QStringLiteral("饺子"), 20), 2, method);
    desk.merge(guest, host);
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("1"));
    QStringList seen;
    const auto look = [&](QDialog &dialog) {
        // Describes the view in one text: the items in the bill's grid, then whether the account
        // grid is there. The item column ends with an empty entry, so joining gives "饺子," and the
        // suffix makes it "饺子, own". isHidden reads the grid's own flag and does not depend on the
        // dialog being on screen.
        TSumGrid *bill = control<TSumGrid>(&dialog, QStringLiteral("SG_Bill"));
        seen << columnOf(bill, QStringLiteral("消费项目")).join(QLatin1Char(','))
                    + (control<TSumGrid>(&dialog, QStringLiteral("SG_GroupBill"))->isHidden() ? " own" : " account");
        return int(QDialog::Rejected);
    };
    desk.runner.steps << look << look;
    clickReservation(form, guest);
    act(form, QStringLiteral("spbViewBill"));
    clickReservation(form, host);
    act(form, QStringLiteral("spbViewBill"));
    // A merged guest sees its own items only. The host sees the items of the whole account, its
    // own first, together with the account grid.
    QCOMPARE(seen, (QStringList{QStringLiteral("饺子, own"), QStringLiteral("烤鸭,饺子, account")}));
}

void TestDestineList::customerWindowsByClassName()
{
    TestDatabase db;
    Desk desk(db);
    const int withFile = desk.f.booking(desk.room(QStringLiteral("A厅")), at(12), QStringLiteral("JF0"), 9);
    // Customer number 0 means that the booking has no customer file.
    const int withoutFile = desk.f.booking(desk.room(QStringLiteral("B厅")), at(12), QStringLiteral("JF0"), 0);
    TfrmDestineList form;
    form.OpenDestineList(QStringLiteral("1"));
    // The order matters: button, class name and expected entry belong together by position, namely
    // history, comments, photos and special days.
    const char *buttons[] = {"SpeedButton1", "SpeedButton2", "SpeedButton3", "SpeedButton4"};
    const QStringList classes{QStringLiteral("TfrmConsumeHistory"), QStringLiteral("TfrmServComment"),
                              QStringLiteral("TfrmServImage"), QStringLiteral("TfrmServSpeDay")};

    // The customer windows are part of this program; stand-ins record how the list opens them.
    // (An unregistered window's error is the registry's, tested with the booking form.)
    FakeCustomerWindow::opened.clear();
    // The registrations stay for the rest of the run. Nothing after this test needs the real
    // windows, as it is the last one declared.
    for (const QString &name : classes)
        FormRegistry::add(name, [] { return static_cast<QWidget *>(new FakeCustomerWindow); });
    // A reservation without a customer file opens none of them.
    clickReservation(form, withoutFile);
    click(&form, QStringLiteral("SpeedButton1"));
    QVERIFY(FakeCustomerWindow::opened.isEmpty());
    clickReservation(form, withFile);
    for (const char *button : buttons)
        click(&form, QLatin1String(button));
    // One entry per button, each with customer number 9 and not the reservation number, which is
    // what these windows are opened with.
    QCOMPARE(FakeCustomerWindow::opened, (QStringList{"history 9", "comments 9", "photos 9", "days 9"}));
    QVERIFY(db.messages.shown.isEmpty());
}

// Creates the application object that the widgets need and runs the private slots in the order
// they are declared. The classes with Q_OBJECT stand in this source file and not in a header, so
// the generated meta-object code is included right after, where all of them are fully defined.
QTEST_MAIN(TestDestineList)
#include "tst_destine_list.moc"
