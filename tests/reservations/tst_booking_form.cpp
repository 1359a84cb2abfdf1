// The booking form and the call log, driven through their controls on a small database.
#include "frmDestineUnit.h"
#include "DestineClassUnit.h"
#include "frmPhoneReceiveUnit.h"

#include "DestineLinePanel.h"
#include "FormRegistry.h"
#include "SocketCallerIdSource.h"
#include "SumGrid.h"
#include "frmChooseServUnit.h"

#include "BookingDesk.h"
#include "TransactionWatch.h"
#include "ScriptedCallerIdSource.h"

#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace FormHelpers;

// QtTest runs the private slots in declaration order, and a slot whose name ends in _data supplies
// the rows for the slot of the same name. Each test builds its own BookingDesk and so its own
// records, then opens the form or log, works the controls and checks screen, tables and messages.
// No test relies on what another has stored, so new ones can go in anywhere.
class TestBookingForm : public QObject {
    Q_OBJECT

private slots:
    void startsWithBothPanelsFilled();
    void phoneExitShowsTheCallersFile();
    void history_data();
    void history();
    void unknownCaller();
    void emptyNumberLooksNothingUp();
    void leavingThePhoneBoxWithTheKeyboard();
    void autoRecordLogsEveryExit();
    void lineDigit_data();
    void lineDigit();
    void malformedCallerTextIsIgnored();
    void pickerCustomerStaysChosen();
    void ageFromTheYear();
    void roomListFollowsTheChoices();
    void bookingMarksTheRoomByTheSlotRule_data();
    void bookingMarksTheRoomByTheSlotRule();
    void bookingChecks_data();
    void bookingChecks();
    void failingBookingStepRollsBack_data();
    void failingBookingStepRollsBack();
    void farAheadAsksFirst_data();
    void farAheadAsksFirst();
    void saveThenConfirmOnPanel2();
    void newCallersBirthdayIsKnownOnlyOnceTyped();
    void saveChecks_data();
    void saveChecks();
    void failedSaveBooksNobody_data();
    void failedSaveBooksNobody();
    void clearKeepsTheChoices();
    void callLogButtons();
    void callLogQueryAndFilter();
    void customerWindows();
    void socketCallerFillsPanel();
    void aBurstOfCallsNeverHoldsBackTheNextCaller();
    void twoDesksBookTheSameSlot();
};

namespace {

// Several expectations spell this day out: "2026-06-15" in stored times, "6" and "15" in the month
// and day boxes, and the arguments of the race helper. Ages count from it too, such as 46 for a
// birth year of 1980. If the day moves, those literals have to move with it.
const QDate Today = BookingDesk::Today;

// 王伟: a known customer with two paid visits (the second in 芙蓉厅) and a recommender link.
struct KnownCustomer {
    // A fixed number, because many tests compare against the literal: "7" in the edtServID box,
    // SERVICE.SERV_ID=7 in the audit text, "history 0 7" in the customer windows.
    int servId = 7;
    QString phone2 = QStringLiteral("13911112222");
};

// Stores one paid visit per amount, on consecutive days from 30 days ago, each at noon. The
// default {100, 201} gives 100 in the peony room and 201 in the lotus room a day later, so the
// average is 150.5 and the previous amount 201. An empty list leaves a customer with a file but no
// visit. The bookings go straight into the tables and leave no audit row, so tests may expect an
// audit log that holds just their own action.
KnownCustomer addKnownCustomer(BookingDesk &desk, const QList<double> &dues = {100, 201})
{
    KnownCustomer known;
    // The card has to exist first: its id goes into the customer's record below. It is also the
    // single row in CARD, which lets a test read the expected id without naming it.
    const int gold = desk.f.card(QStringLiteral("金卡"));
    RecordFixture::Customer c;
    c.id = known.servId;
    c.name = QStringLiteral("王伟");
    c.phone1 = QStringLiteral("13800000007");
    c.phone2 = known.phone2;
    // The stored key, not the text shown: "1" comes up as 女 in the sex box, and choosing 女 is
    // stored as "1" again.
    c.sex = QStringLiteral("1");
    c.birthday = QStringLiteral("1980-05-01 00:00:00");
    c.cardId = gold;
    c.recommendId = desk.managerId;
    c.workUnit = QStringLiteral("市一中");
    desk.f.customer(c);
    // The link is a row of its own beside the recommender id in the customer's file. It is the one
    // SERV_RECOMMEND row that must remain when a later save is rolled back.
    desk.f.recommendLink(known.servId, desk.managerId);
    for (int i = 0; i < dues.size(); ++i) {
        // Just the last visit is put in the lotus room, so a test can tell the room of the latest
        // visit from an earlier one. With a single amount, that visit is the lotus one.
        const int room = i + 1 == dues.size() ? desk.lotus : desk.peony;
        const int destine = desk.f.booking(room, QDateTime(Today.addDays(-30 + i), QTime(12, 0)), QStringLiteral("JF4"),
                                           known.servId, c.name, c.phone1);
        desk.f.pay(desk.f.openBill(destine), dues[i]);
    }
    return known;
}

int count(BookingDesk &desk, const QString &table) { return desk.f.count(table); }

// The audit rows as "staff|action|keys|text", oldest first.
QStringList auditRows(BookingDesk &desk)
{
    // ROW_ID gives the order of writing. The test clock stands still, so times could not tell two
    // rows of the same test apart.
    QSqlQuery rows = desk.db.exec(QStringLiteral("SELECT MANAGER_ID, ACTION, KEYS, DEPICTION FROM AUDIT_LOG ORDER BY ROW_ID"));
    QStringList list;
    while (rows.next())
        list << QStringList{rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
                            rows.value(3).toString()}.join(QLatin1Char('|'));
    return list;
}

} // namespace

void TestBookingForm::startsWithBothPanelsFilled()
{
    BookingDesk desk;
    desk.f.card(QStringLiteral("金卡"));
    // The form is made by its class name, as a caller that does not include its header would do
    // it. The unique_ptr keeps ownership; the cast below merely looks at the same object.
    std::unique_ptr<QWidget> created(FormRegistry::create(QStringLiteral("TfrmDestine")));
    auto *form = qobject_cast<TfrmDestine *>(created.get());
    QVERIFY(form);
    // Names without the line number; panel.name() turns each into the object name used on that
    // panel. A control missing from either panel is reported by its base name.
    const QStringList controls{"edtMonth", "edtDay", "edtTime", "edtPhone", "spbChooseServ", "edtName", "cmbSex",
                               "cmbCard", "edtWorkUnit", "edtWorkFunction", "tBirthday", "edtBOld", "edtPost",
                               "edtCarNbr", "edtFavourite", "edtServID", "cmbRecommend", "cmbRoomType", "cmbRoom",
                               "edtAverConsume", "edtPreConsumeType", "edtPrvCharge", "edtPecRecord", "tPrepareTime",
                               "spHour", "spMinu", "ckbAuto", "spbLog", "spbSave", "spbClear", "spbNotRec", "spbRec"};
    for (int line : {1, 2}) {
        const LineControls panel{form, line};
        for (const QString &name : controls)
            QVERIFY2(form->findChild<QWidget *>(panel.name(name.toLatin1().constData())), qPrintable(name));
        QCOMPARE(panel.box("cmbSex")->Items(), QStringList({"男", "女"}));
        QCOMPARE(panel.box("cmbCard")->Items(), QStringList({"金卡"}));
        QCOMPARE(panel.box("cmbRoomType")->currentText(), QStringLiteral("大包间"));
        // Today at hour 0 is the midday slot running now: the rooms' own states.
        QCOMPARE(panel.box("cmbRoom")->Items(), QStringList({"[空闲] 牡丹厅", "[空闲] 芙蓉厅"}));
        // Date today, hour 0 and minute 0 are the starting choices that other tests build on: a
        // panel nobody has touched asks for today's midday slot.
        QCOMPARE(panel.date("tPrepareTime")->date(), Today);
        QCOMPARE(panel.spin("spHour")->value(), 0);
        QCOMPARE(panel.spin("spMinu")->value(), 0);
        // No caller yet, so no birthday.
        QCOMPARE(panel.date("tBirthday")->text().trimmed(), QString());
        QCOMPARE(panel.text("edtBOld"), QString());
        QVERIFY(!panel.date("tBirthday")->isEnabled());
        QVERIFY(!panel.get<QCheckBox>("ckbAuto")->isChecked());
        QCOMPARE(panel.box("cmbRecommend")->count(), 0);
    }
    // The letter after & is the Alt shortcut. The two panels sit in one window, so the same button
    // needs a different letter on each: a and l to confirm, z and x to choose a customer.
    const LineControls one{form, 1}, two{form, 2};
    QCOMPARE(one.get<QPushButton>("spbLog")->text(), QStringLiteral("确认&a"));
    QCOMPARE(two.get<QPushButton>("spbLog")->text(), QStringLiteral("确认&l"));
    QCOMPARE(one.get<QPushButton>("spbChooseServ")->text(), QStringLiteral("选择客户&z"));
    QCOMPARE(two.get<QPushButton>("spbChooseServ")->text(), QStringLiteral("选择客户&x"));
    QCOMPARE(two.get<QCheckBox>("ckbAuto")->text(), QStringLiteral("启动接线2自动记录功能"));
    QCOMPARE(two.get<QPushButton>("spbNotRec")->text(), QStringLiteral("未接来电&p"));
    for (int i = 1; i <= 9; ++i)
        QVERIFY(form->findChild<QToolButton *>(QStringLiteral("SpeedButton%1").arg(i)));
    QCOMPARE(one.edit("edtPhone")->accessibleName(), QStringLiteral("电话号码"));
    // Without a caller-ID source nothing is polled: the operator types the numbers.
    QVERIFY(!form->findChild<QTimer *>(QStringLiteral("Timer"))->isActive());
    QVERIFY(desk.db.messages.shown.isEmpty());
}

void TestBookingForm::phoneExitShowsTheCallersFile()
{
    BookingDesk desk;
    const KnownCustomer known = addKnownCustomer(desk);
    auto form = desk.open();
    const LineControls line{form.get(), 1};
    // Found by his second number.
    line.callFrom(QStringLiteral("1") + known.phone2);
    // The box holds "17" style text in no case: it is the bare customer id, and the booking later
    // takes the customer from what this lookup found, not from the name shown.
    QCOMPARE(line.text("edtServID"), QStringLiteral("7"));
    QCOMPARE(line.text("edtName"), QStringLiteral("王伟"));
    QCOMPARE(line.box("cmbSex")->currentText(), QStringLiteral("女"));
    QCOMPARE(line.box("cmbCard")->currentText(), QStringLiteral("金卡"));
    QCOMPARE(line.text("edtWorkUnit"), QStringLiteral("市一中"));
    QCOMPARE(line.date("tBirthday")->date(), QDate(1980, 5, 1));
    // Year minus year: 2026 - 1980 = 46.
    QCOMPARE(line.text("edtBOld"), QStringLiteral("46"));
    // (100 + 201) / 2 = 150.5, and a half goes to the even neighbour, 150. Both visits count,
    // whichever room they were in.
    QCOMPARE(line.text("edtAverConsume"), QStringLiteral("150元  消费2次"));
    QCOMPARE(line.text("edtPreConsumeType"), QStringLiteral("芙蓉厅"));
    QCOMPARE(line.text("edtPrvCharge"), QStringLiteral("201 元"));
    // A known number: the recommender box holds the customer's recommenders, the first chosen.
    QCOMPARE(line.box("cmbRecommend")->Items(), QStringList({"李经理"}));
    // The key behind the text is the recommender's id, which is what a booking or a new file
    // stores.
    QCOMPARE(line.box("cmbRecommend")->SelectedKey(), QString::number(desk.managerId));
    QVERIFY(!line.date("tBirthday")->isEnabled());
    // The call was looked up but not logged, because the auto-record box is not ticked.
    QCOMPARE(count(desk, QStringLiteral("NOT_RECEIVE")), 0);
    // Panel 2 is independent.
    QCOMPARE(LineControls({form.get(), 2}).text("edtName"), QString());
    QVERIFY(desk.db.messages.shown.isEmpty());
}

// The amounts are paid in the order listed, so the last one is the previous charge. An empty
// "previous" means the box must be blank, not "0 元".
void TestBookingForm::history_data()
{
    QTest::addColumn<QList<double>>("dues");
    QTest::addColumn<int>("noShows"); // parties booked that never came
    QTest::addColumn<QString>("average");
    QTest::addColumn<QString>("previous");
    QTest::newRow("no visit") << QList<double>() << 0 << "0元  消费0次" << "";
    QTest::newRow("average half to even, down") << QList<double>{100, 201} << 0 << "150元  消费2次" << "201 元";
    // 303 / 2 = 151.5 goes up to 152, whereas 150.5 in the row above goes down to 150. Together
    // the two rows rule out both plain rounding up and cutting off.
    QTest::newRow("average half to even, up") << QList<double>{100, 203} << 0 << "152元  消费2次" << "203 元";
    // One visit of 2.5 tests both boxes: the average and the last amount each become 2.
    QTest::newRow("last half to even") << QList<double>{2.5} << 0 << "2元  消费1次" << "2 元";
    // The visit that cost nothing still counts in the average, (300 + 0) / 2 = 150 over two
    // visits, while the box for the last amount stays blank.
    QTest::newRow("last 0 shows nothing") << QList<double>{300, 0} << 0 << "150元  消费2次" << "";
    // The parties that never came are counted separately and do not lower the average: 300 over
    // one visit, not over three.
    QTest::newRow("no-shows beside the visits") << QList<double>{300} << 2 << "300元  消费1次  未到 2 次" << "300 元";
    QTest::newRow("a no-show, no visit") << QList<double>() << 1 << "0元  消费0次  未到 1 次" << "";
}

// Fills the panel with another customer's history first and the known customer's second, so that
// each expected value, above all an empty one, has to replace something already on the screen.
void TestBookingForm::history()
{
    QFETCH(QList<double>, dues);
    QFETCH(int, noShows);
    QFETCH(QString, average);
    QFETCH(QString, previous);
    BookingDesk desk;
    const KnownCustomer known = addKnownCustomer(desk, dues);
    for (int i = 0; i < noShows; ++i) {
        // The missed parties are later than the paid visits and in the other room. If they were
        // taken for visits, the previous room would come out as 牡丹厅 instead of 芙蓉厅, or would be
        // filled where there was no visit at all.
        const int destine = desk.f.booking(desk.peony, QDateTime(Today.addDays(-10 + i), QTime(18, 0)),
                                           QStringLiteral("JF0"), known.servId);
        QVERIFY(TDestineInfoObj().SetNoShow(destine, QDateTime(Today.addDays(-10 + i), QTime(19, 0))));
    }
    // His visit, two days ago, is later than any of the known customer's. A history query that
    // forgot to filter by customer would show his 999.
    desk.f.customer(9, QStringLiteral("钱七"), QStringLiteral("13700000009"));
    desk.f.pay(desk.f.openBill(desk.f.booking(desk.peony, QDateTime(Today.addDays(-2), QTime(12, 0)),
                                              QStringLiteral("JF4"), 9)), 999);
    auto form = desk.open();
    const LineControls line{form.get(), 1};
    // The previous caller's amount never stays over the next caller's file.
    line.callFrom(QStringLiteral("113700000009"));
    QCOMPARE(line.text("edtPrvCharge"), QStringLiteral("999 元"));
    line.callFrom(QStringLiteral("1") + known.phone2);
    QCOMPARE(line.text("edtAverConsume"), average);
    QCOMPARE(line.text("edtPrvCharge"), previous);
    // The last paid visit is always put in the lotus room, so the expectation depends just on
    // whether there was one.
    QCOMPARE(line.text("edtPreConsumeType"), dues.isEmpty() ? QString() : QStringLiteral("芙蓉厅"));
}

// The known caller comes first on the same panel. Every box that must be blank for the stranger
// has therefore held something, and the blanks prove clearing and not merely an untouched form.
void TestBookingForm::unknownCaller()
{
    BookingDesk desk;
    const KnownCustomer known = addKnownCustomer(desk);
    auto form = desk.open();
    const LineControls line{form.get(), 2};
    line.callFrom(QStringLiteral("2") + known.phone2);
    line.callFrom(QStringLiteral("213500000000"));
    // The box has three states: empty before any lookup, "0" for a number that was looked up and
    // belongs to nobody, and a positive id for a customer's file.
    QCOMPARE(line.text("edtServID"), QStringLiteral("0"));
    QCOMPARE(line.text("edtName"), QString());
    QCOMPARE(line.box("cmbSex")->ItemIndex(), -1);
    QCOMPARE(line.box("cmbCard")->ItemIndex(), -1);
    // The choice is dropped but the list itself stays: other tests pick the previous caller's
    // recommender by index 0 after an unknown number.
    QCOMPARE(line.box("cmbRecommend")->ItemIndex(), -1);
    QCOMPARE(line.text("edtWorkUnit"), QString());
    // Nobody knows his birthday yet: the picker and the age show nothing.
    QCOMPARE(line.date("tBirthday")->text().trimmed(), QString());
    QCOMPARE(line.text("edtBOld"), QString());
    QCOMPARE(line.text("edtAverConsume"), QStringLiteral("0元  消费0次"));
    QCOMPARE(line.text("edtPreConsumeType"), QString());
    QCOMPARE(line.text("edtPrvCharge"), QString());
    // A new caller: the birthday may be entered.
    QVERIFY(line.date("tBirthday")->isEnabled());
    QVERIFY(desk.db.messages.shown.isEmpty());
}

// Nothing is left of these texts once the blanks and the line digit are taken off. The id box must
// stay empty and not become "0", which would mean a lookup had been made. Auto-record is on so
// that a logged empty number would show up in the table.
void TestBookingForm::emptyNumberLooksNothingUp()
{
    BookingDesk desk;
    auto form = desk.open();
    const LineControls line{form.get(), 1};
    line.get<QCheckBox>("ckbAuto")->setChecked(true);
    for (const QString &box : {QStringLiteral(""), QStringLiteral("1"), QStringLiteral(" 1  ")}) {
        line.callFrom(box);
        QCOMPARE(line.text("edtServID"), QString());
        QCOMPARE(line.text("edtAverConsume"), QString());
    }
    QCOMPARE(count(desk, QStringLiteral("NOT_RECEIVE")), 0);
}

// Uses real focus and real keys instead of callFrom, because the subject is what leaving the box
// does to the focus itself.
void TestBookingForm::leavingThePhoneBoxWithTheKeyboard()
{
    BookingDesk desk;
    const KnownCustomer known = addKnownCustomer(desk);
    auto form = desk.open();
    form->show();
    form->activateWindow();
    // QApplication::focusWidget() returns null while none of the program's windows is active, so
    // the focus checks below mean nothing before this wait has succeeded.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const LineControls line{form.get(), 1};
    line.get<QCheckBox>("ckbAuto")->setChecked(true);
    QLineEdit *phone = line.edit("edtPhone");
    phone->setFocus();
    QTest::keyClicks(phone, QStringLiteral("1") + known.phone2);
    QTest::keyClick(phone, Qt::Key_Tab);
    // One Tab is enough for the lookup: leaving the box triggers it, without any button.
    QCOMPARE(line.text("edtName"), QStringLiteral("王伟"));
    // Auto-record: one row, and the focus goes to the month box, not back through the exit.
    QCOMPARE(count(desk, QStringLiteral("NOT_RECEIVE")), 1);
    QCOMPARE(QApplication::focusWidget(), line.edit("edtMonth"));
    // An empty phone box keeps the focus.
    phone->setFocus();
    phone->clear();
    QTest::keyClick(phone, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), phone);
    // Still the row from the first exit; the empty box has logged nothing.
    QCOMPARE(count(desk, QStringLiteral("NOT_RECEIVE")), 1);
}

// The same number is left twice in a row and has to give two rows: calls are logged per exit, not
// per number. The stranger's number is logged as well.
void TestBookingForm::autoRecordLogsEveryExit()
{
    BookingDesk desk;
    const KnownCustomer known = addKnownCustomer(desk);
    // An odd time of day, so that the seconds in both stored times can be recognised as the
    // clock's.
    desk.db.clock.set(QDateTime(Today, QTime(11, 22, 33)));
    auto form = desk.open();
    const LineControls line{form.get(), 1};
    line.get<QCheckBox>("ckbAuto")->setChecked(true);
    line.callFrom(QStringLiteral("1") + known.phone2);
    line.callFrom(QStringLiteral("1") + known.phone2);
    line.callFrom(QStringLiteral("113500000000"));
    QSqlQuery rows = desk.db.exec(QStringLiteral("SELECT DESTINE_NBR, PHONE_TIME, CREATE_DATE, STATE FROM NOT_RECEIVE "
                                                 "ORDER BY ROW_ID"));
    QStringList logged;
    while (rows.next())
        logged << QStringList{rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
                              rows.value(3).toString()}.join(QLatin1Char(' '));
    // Reads as phone time, creation time and state, in the order of the SELECT. Both times come
    // from the same clock and are therefore equal.
    const QString at = QStringLiteral(" 2026-06-15 11:22:33 2026-06-15 11:22:33 0");
    QCOMPARE(logged, QStringList({known.phone2 + at, known.phone2 + at, QStringLiteral("13500000000") + at}));
    // With auto-record the new caller's birthday stays locked and no recommenders are read.
    QVERIFY(!line.date("tBirthday")->isEnabled());

    line.get<QCheckBox>("ckbAuto")->setChecked(false);
    line.callFrom(QStringLiteral("1") + known.phone2);
    // The three rows from before: once the box is unticked, an exit looks up and logs nothing.
    QCOMPARE(count(desk, QStringLiteral("NOT_RECEIVE")), 3);
}

// "logged" is the number as it reaches NOT_RECEIVE: trimmed and without its first character. Any
// digit other than 1 leads to panel 2.
void TestBookingForm::lineDigit_data()
{
    QTest::addColumn<QString>("callerText");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("logged");
    QTest::newRow("line 1") << "113911112222" << 1 << "13911112222";
    QTest::newRow("line 2") << "213911112222" << 2 << "13911112222";
    QTest::newRow("not 1 goes to line 2") << "313911112222" << 2 << "13911112222";
    QTest::newRow("blanks around") << "  113911112222 " << 1 << "13911112222";
}

void TestBookingForm::lineDigit()
{
    QFETCH(QString, callerText);
    QFETCH(int, line);
    QFETCH(QString, logged);
    BookingDesk desk;
    addKnownCustomer(desk);
    desk.db.clock.set(QDateTime(Today, QTime(9, 5, 7)));
    ScriptedCallerIdSource source;
    // Set before the form is opened, since the form starts polling only when there is a source.
    // The source is declared before the form and so outlives it, which the running timer needs.
    appState().callerId = &source;
    auto form = desk.open();
    auto *timer = form->findChild<QTimer *>(QStringLiteral("Timer"));
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 2000);
    const LineControls receiving{form.get(), line}, other{form.get(), 3 - line};
    receiving.get<QCheckBox>("ckbAuto")->setChecked(true);
    source.texts << callerText;
    // Polls at once instead of waiting two seconds for the timer.
    form->TimerTimer();
    QCOMPARE(receiving.text("edtPhone"), callerText.trimmed());
    // Month and day are shown without leading zeros, the time with them: 9:05:07 becomes 09:05:07.
    QCOMPARE(receiving.text("edtMonth"), QStringLiteral("6"));
    QCOMPARE(receiving.text("edtDay"), QStringLiteral("15"));
    QCOMPARE(receiving.text("edtTime"), QStringLiteral("09:05:07"));
    QCOMPARE(receiving.text("edtName"), QStringLiteral("王伟"));
    QCOMPARE(receiving.text("edtAverConsume"), QStringLiteral("150元  消费2次"));
    // The table holds one row at this point, so no order is needed. The query further down runs
    // when there are two and asks for the newest first.
    QCOMPARE(desk.db.value(QStringLiteral("SELECT DESTINE_NBR FROM NOT_RECEIVE")).toString(), logged);
    QCOMPARE(other.text("edtPhone"), QString());
    QCOMPARE(other.text("edtMonth"), QString());

    // Typed by hand, the first character is always the line digit: a number without it loses
    // its first digit.
    receiving.callFrom(QStringLiteral("13911112222"));
    QCOMPARE(desk.db.value(QStringLiteral("SELECT DESTINE_NBR FROM NOT_RECEIVE ORDER BY ROW_ID DESC")).toString(),
             QStringLiteral("3911112222"));
    // The shortened number matches nobody. On panel 2 this also shows that a typed first digit 1
    // does not move the caller to panel 1; it is merely cut off.
    QCOMPARE(receiving.text("edtServID"), QStringLiteral("0"));
}

void TestBookingForm::malformedCallerTextIsIgnored()
{
    BookingDesk desk;
    addKnownCustomer(desk);
    ScriptedCallerIdSource source;
    appState().callerId = &source;
    auto form = desk.open();
    const LineControls one{form.get(), 1}, two{form.get(), 2};
    // The literal is split after \x01 on purpose: a hex escape takes in every hex digit that
    // follows it, so the digits of the number would otherwise become part of the escape. The seven
    // texts are an empty one, letters, a line digit alone, a control character, 41 digits, a
    // letter in front and a piece of SQL.
    source.texts << QString() << QStringLiteral("1abc") << QStringLiteral("1") << QStringLiteral("1\x01""3911112222")
                 << QStringLiteral("1") + QString(40, QLatin1Char('9')) << QStringLiteral("x3911112222")
                 << QStringLiteral("1'; DROP TABLE SERVICE; --");
    for (int i = 0; i < 7; ++i)
        form->TimerTimer();
    // One text is taken per poll, good or bad. A bad text is used up and does not stand in the way
    // of the next.
    QCOMPARE(source.polls, 7);
    QCOMPARE(source.texts, QStringList());
    for (const LineControls &line : {one, two}) {
        QCOMPARE(line.text("edtPhone"), QString());
        QCOMPARE(line.text("edtMonth"), QString());
    }
    QVERIFY(desk.db.messages.shown.isEmpty());
    QCOMPARE(count(desk, QStringLiteral("SERVICE")), 1);
    // The next good text still comes through.
    source.texts << QStringLiteral("213911112222");
    form->TimerTimer();
    QCOMPARE(two.text("edtName"), QStringLiteral("王伟"));
}

// The number alone is ambiguous here, and a plain lookup finds file 3. The test shows how long the
// picker's choice of file 4 outweighs that: as long as the number in the box stays the same.
void TestBookingForm::pickerCustomerStaysChosen()
{
    BookingDesk desk;
    // Two files share a number; the picker's choice is the second one.
    desk.f.customer(3, QStringLiteral("张三"), QStringLiteral("13800000001"));
    RecordFixture::Customer li;
    li.id = 4;
    li.name = QStringLiteral("李四");
    li.phone2 = QStringLiteral("13800000001");
    li.birthday = QStringLiteral("1990-03-04 00:00:00");
    li.workUnit = QStringLiteral("电力局");
    desk.f.customer(li);
    desk.f.pay(desk.f.openBill(desk.f.booking(desk.lotus, QDateTime(Today.addDays(-3), QTime(18, 0)),
                                              QStringLiteral("JF4"), 4)), 88);
    auto form = desk.open();
    const LineControls line{form.get(), 2};
    // The step runs in place of the dialog's modal loop and returns its result. It is queued
    // before the click, because the click does not come back until the dialog is done.
    desk.runner.steps << [](QDialog &dialog) {
        auto *grid = control<TSumGrid>(&dialog, QStringLiteral("SG_SERV"));
        // The row is found by the customer's name, so the order in which the picker lists the
        // files does not matter.
        const int row = rowOf(grid, QStringLiteral("客户名称"), QStringLiteral("李四"));
        clickRow(grid, row);
        control<QAbstractButton>(&dialog, QStringLiteral("spbOk"))->click();
        return dialog.result();
    };
    line.click("spbChooseServ");
    QCOMPARE(desk.runner.runs, 1);
    // The picker writes the number with the panel's own digit in front, so leaving the box later
    // cuts off that digit and not the first one of the number.
    QCOMPARE(line.text("edtPhone"), QStringLiteral("213800000001"));
    QCOMPARE(line.text("edtServID"), QStringLiteral("4"));
    QCOMPARE(line.text("edtName"), QStringLiteral("李四"));
    QCOMPARE(line.text("edtWorkUnit"), QStringLiteral("电力局"));
    QCOMPARE(line.date("tBirthday")->date(), QDate(1990, 3, 4));
    QCOMPARE(line.text("edtBOld"), QStringLiteral("36"));
    QCOMPARE(line.text("edtAverConsume"), QStringLiteral("88元  消费1次"));
    QCOMPARE(line.text("edtPreConsumeType"), QStringLiteral("芙蓉厅"));
    // Leaving the phone box again keeps him; another number looks up again.
    line.callFrom(QStringLiteral("213800000001"));
    QCOMPARE(line.text("edtServID"), QStringLiteral("4"));
    QCOMPARE(line.text("edtName"), QStringLiteral("李四"));
    // This unknown number ends the picker's choice. When the shared number is typed again after
    // it, the lookup starts afresh and finds file 3.
    line.callFrom(QStringLiteral("213500000000"));
    QCOMPARE(line.text("edtServID"), QStringLiteral("0"));
    line.callFrom(QStringLiteral("213800000001"));
    QCOMPARE(line.text("edtServID"), QStringLiteral("3"));

    // A cancelled pick changes nothing.
    line.click("spbChooseServ");
    // The runner was asked a second time but had no step left, which counts as cancelling.
    QCOMPARE(desk.runner.runs, 2);
    QCOMPARE(line.text("edtServID"), QStringLiteral("3"));
}

void TestBookingForm::ageFromTheYear()
{
    BookingDesk desk;
    // One day before 6 January, the second birthday tried below.
    desk.db.clock.set(QDateTime(QDate(2027, 1, 5), QTime(9, 0)));
    auto form = desk.open();
    const LineControls line{form.get(), 2};
    // The year alone counts: December of last year is 1 even in January.
    line.date("tBirthday")->setDate(QDate(2026, 12, 31));
    QCOMPARE(line.text("edtBOld"), QStringLiteral("1"));
    line.date("tBirthday")->setDate(QDate(1990, 1, 6));
    // By full years he would still be 36 on 5 January; 2027 - 1990 gives 37.
    QCOMPARE(line.text("edtBOld"), QStringLiteral("37"));
}

// The room is booked for tomorrow evening. Each change of date, hour or room type has to read the
// list again, and the state shown belongs to the slot chosen, not to the room at this moment.
void TestBookingForm::roomListFollowsTheChoices()
{
    BookingDesk desk;
    const int small = desk.f.roomType(QStringLiteral("小包间"));
    desk.f.room(QStringLiteral("兰亭"), small);
    desk.f.booking(desk.peony, QDateTime(Today.addDays(1), QTime(18, 0)));
    auto form = desk.open();
    const LineControls line{form.get(), 1};
    TComboKeyBox *rooms = line.box("cmbRoom");
    line.date("tPrepareTime")->setDate(Today.addDays(1));
    QCOMPARE(rooms->Items(), QStringList({"[空闲] 牡丹厅", "[空闲] 芙蓉厅"}));
    // The date alone still meant midday (hour 0), when the room is free. Hour 18 moves the
    // question into the evening slot that the 18:00 booking occupies.
    line.spin("spHour")->setValue(18);
    QCOMPARE(rooms->Items(), QStringList({"[预定] 牡丹厅", "[空闲] 芙蓉厅"}));
    choose(line.box("cmbRoomType"), QStringLiteral("小包间"));
    QCOMPARE(rooms->Items(), QStringList({"[空闲] 兰亭"}));
    // The room of the small type was added last, so its id is the highest in ROOM. The new list
    // selects its first entry by itself.
    QCOMPARE(rooms->SelectedKey(), QString::number(desk.f.lastId(QStringLiteral("ROOM"), QStringLiteral("ROOM_ID"))));
    // Panel 2 has its own choices.
    QCOMPARE(LineControls({form.get(), 2}).box("cmbRoom")->Items(), QStringList({"[空闲] 牡丹厅", "[空闲] 芙蓉厅"}));
}

// The day has two slots that meet at 16:00. A booking changes the room's own state just when it
// starts today in the slot that is running now: 15:30 booked at 10:00 does, 18:00 booked at 10:00
// does not, 18:00 booked at 17:00 does. The states are "0" free, "1" reserved and "2" occupied.
void TestBookingForm::bookingMarksTheRoomByTheSlotRule_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("inDays");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QString>("roomBefore");
    QTest::addColumn<QString>("roomAfter");
    QTest::newRow("15:30 booked at 10:00 marks") << QTime(10, 0) << 0 << QTime(15, 30) << "0" << "1";
    QTest::newRow("18:00 booked at 10:00 does not") << QTime(10, 0) << 0 << QTime(18, 0) << "0" << "0";
    QTest::newRow("18:00 booked at 17:00 marks") << QTime(17, 0) << 0 << QTime(18, 0) << "0" << "1";
    QTest::newRow("15:59 booked at 15:58 marks") << QTime(15, 58) << 0 << QTime(15, 59) << "0" << "1";
    QTest::newRow("tomorrow never") << QTime(10, 0) << 1 << QTime(12, 0) << "0" << "0";
    QTest::newRow("tomorrow evening never") << QTime(17, 0) << 1 << QTime(18, 0) << "0" << "0";
    // The start is in the running slot, yet "2" must not be overwritten by "1": guests are sitting
    // there.
    QTest::newRow("occupied room stays occupied") << QTime(10, 0) << 0 << QTime(15, 30) << "2" << "2";
}

// Follows one booking through everything it touches: the message, the DESTINE row, the room's
// state, the audit row and both panels.
void TestBookingForm::bookingMarksTheRoomByTheSlotRule()
{
    QFETCH(QTime, now);
    QFETCH(int, inDays);
    QFETCH(QTime, start);
    QFETCH(QString, roomBefore);
    QFETCH(QString, roomAfter);
    BookingDesk desk;
    const KnownCustomer known = addKnownCustomer(desk);
    // Done before the form is opened, so that both panels read this state into their first room
    // lists.
    desk.db.exec(QStringLiteral("UPDATE ROOM SET USE_STATE = :state WHERE ROOM_ID = :room"),
                 {{"state", roomBefore}, {"room", desk.peony}});
    desk.db.clock.set(QDateTime(Today, now));
    auto form = desk.open();
    const LineControls line{form.get(), 1}, other{form.get(), 2};
    line.callFrom(QStringLiteral("1") + known.phone2);
    line.edit("edtPecRecord")->setText(QStringLiteral("靠窗"));
    line.chooseStart(QStringLiteral("牡丹厅"), Today.addDays(inDays), start.hour(), start.minute());
    // Not zero: the two paid visits of the known customer are bookings too.
    const int before = count(desk, QStringLiteral("DESTINE"));
    line.click("spbLog");

    QCOMPARE(desk.db.messages.texts(), QStringList({"处理成功！"}));
    QCOMPARE(desk.db.messages.shown.first().caption, QString());
    QCOMPARE(count(desk, QStringLiteral("DESTINE")), before + 1);
    QCOMPARE(desk.f.useState(desk.peony), roomAfter);
    // The highest DESTINE_ID is the booking just made; the fixture's rows are older. The
    // customer's data is copied into the booking, so name, sex, birthday, card and recommender are
    // checked here and not just the id.
    QSqlQuery row = desk.db.exec(QStringLiteral(
        "SELECT DESTINE_NBR, PHONE_TIME, PREPARE_TIME, SERV_ID, SERV_NAME, SEX, BIRTHDAY, CARD_ID, RECOMMEND_ID, "
        "RECOMMEND_NAME, MANAGER_ID, ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, PEC_RECORD, STATE, DESTINE_FLAG, PAY_STATE "
        "FROM DESTINE ORDER BY DESTINE_ID DESC LIMIT 1"));
    QVERIFY(row.next());
    const auto field = [&](const char *name) { return row.value(QString::fromLatin1(name)).toString(); };
    QCOMPARE(field("DESTINE_NBR"), known.phone2);
    QCOMPARE(field("PHONE_TIME"), RecordFixture::text(QDateTime(Today, now)));
    QCOMPARE(field("PREPARE_TIME"), RecordFixture::text(QDateTime(Today.addDays(inDays), start)));
    QCOMPARE(field("SERV_ID"), QStringLiteral("7"));
    QCOMPARE(field("SERV_NAME"), QStringLiteral("王伟"));
    QCOMPARE(field("SEX"), QStringLiteral("1"));
    QCOMPARE(field("BIRTHDAY"), QStringLiteral("1980-05-01 00:00:00"));
    QCOMPARE(field("CARD_ID"), desk.db.value(QStringLiteral("SELECT CARD_ID FROM CARD")).toString());
    QCOMPARE(field("RECOMMEND_ID"), QString::number(desk.managerId));
    QCOMPARE(field("RECOMMEND_NAME"), QStringLiteral("李经理"));
    QCOMPARE(field("MANAGER_ID"), QString::number(desk.managerId));
    QCOMPARE(field("ROOM_ID"), QString::number(desk.peony));
    QCOMPARE(field("ROOM_NAME"), QStringLiteral("牡丹厅"));
    QCOMPARE(field("ROOM_TYPE_ID"), QString::number(desk.typeId));
    QCOMPARE(field("PEC_RECORD"), QStringLiteral("靠窗"));
    QCOMPARE(field("STATE"), QStringLiteral("G0A"));
    QCOMPARE(field("DESTINE_FLAG"), QStringLiteral("0"));
    QCOMPARE(field("PAY_STATE"), QStringLiteral("JF0"));
    const int destineId = desk.f.lastId(QStringLiteral("DESTINE"), QStringLiteral("DESTINE_ID"));
    // The whole log is compared, so a second audit row for the same booking would fail as well.
    // The text carries the start to the minute, without seconds.
    QCOMPARE(auditRows(desk), QStringList({QStringLiteral("%1|预定|DESTINE.DESTINE_ID=%2 ROOM.ROOM_ID=%3 SERVICE.SERV_ID=7|"
                                                          "电话预定：王伟 牡丹厅 %4")
                                               .arg(desk.managerId).arg(destineId).arg(desk.peony)
                                               .arg(QDateTime(Today.addDays(inDays), start)
                                                        .toString(QStringLiteral("yyyy-MM-dd HH:mm")))}));
    // The panel is cleared; both room lists show the new state.
    QCOMPARE(line.text("edtPhone"), QString());
    QCOMPARE(line.text("edtServID"), QString());
    QCOMPARE(line.text("edtAverConsume"), QString());
    const QString shownOnPanel2 = roomAfter == QStringLiteral("0") ? QStringLiteral("[空闲] 牡丹厅")
        : roomAfter == QStringLiteral("1")                         ? QStringLiteral("[预定] 牡丹厅")
                                                                   : QStringLiteral("[占用] 牡丹厅");
    // Panel 2 has not been touched and still stands at hour 0. In the rows booked at 17:00 the
    // midday slot is over, the room's own state no longer answers for it, and the check is left
    // out.
    if (now.hour() < 16) // panel 2 still asks for today's midday slot: the room's own state
        QCOMPARE(other.box("cmbRoom")->Items().first(), shownOnPanel2);
}

// "situation" is a key that the test turns into records and choices. The texts of the two taken
// rows differ by 这天, which appears for a later day and not for today.
void TestBookingForm::bookingChecks_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::newRow("no room type") << "no type" << "请到营业设置进行房台类型录入！" << "提示" << int(MessageIcon::Information);
    QTest::newRow("no room") << "no room" << "请到营业设置进行客房录入！" << "提示" << int(MessageIcon::Information);
    QTest::newRow("no customer") << "no customer" << "请选择客户或先保存客户资料！" << "提示"
                                 << int(MessageIcon::Information);
    QTest::newRow("start a minute ago") << "past" << "预定时间不能小于当前时间！" << "提醒" << int(MessageIcon::None);
    QTest::newRow("slot taken") << "taken" << "牡丹厅客房晚上已经预定,当日晚上不能再预定！" << "" << int(MessageIcon::None);
    QTest::newRow("slot taken on a later day") << "taken later" << "牡丹厅客房这天晚上已经预定,当日晚上不能再预定！" << ""
                                               << int(MessageIcon::None);
}

// Every row must be refused with exactly one message and must leave bookings, room state and audit
// log as they were. The records are prepared before the form opens, since the form reads types and
// rooms at that time.
void TestBookingForm::bookingChecks()
{
    QFETCH(QString, situation);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    BookingDesk desk;
    const TransactionWatch watch;
    const KnownCustomer known = addKnownCustomer(desk);
    // Makes 12:29 the minute that has just passed, while 18:00 today is still ahead.
    desk.db.clock.set(QDateTime(Today, QTime(12, 30)));
    if (situation == QStringLiteral("no type"))
        desk.db.exec(QStringLiteral("UPDATE ROOM_TYPE SET STATE = 'G0X'"));
    if (situation == QStringLiteral("no room"))
        desk.db.exec(QStringLiteral("UPDATE ROOM SET STATE = 'G0X'"));
    // Booked for 19:00 and asked for 18:00: the hours differ, but one booking takes the whole
    // evening. The later day does the same with 17:00 and 18:30.
    if (situation == QStringLiteral("taken"))
        desk.f.booking(desk.peony, QDateTime(Today, QTime(19, 0)), QStringLiteral("JF1"));
    if (situation == QStringLiteral("taken later"))
        desk.f.booking(desk.peony, QDateTime(Today.addDays(2), QTime(17, 0)));
    auto form = desk.open();
    const LineControls line{form.get(), 1};
    if (situation != QStringLiteral("no customer"))
        line.callFrom(QStringLiteral("1") + known.phone2);
    if (situation == QStringLiteral("past"))
        line.chooseStart(QStringLiteral("牡丹厅"), Today, 12, 29);
    else if (situation == QStringLiteral("taken later"))
        line.chooseStart(QStringLiteral("牡丹厅"), Today.addDays(2), 18, 30);
    else if (situation != QStringLiteral("no type") && situation != QStringLiteral("no room"))
        line.chooseStart(QStringLiteral("牡丹厅"), Today, 18, 0);
    const int before = count(desk, QStringLiteral("DESTINE"));
    line.click("spbLog");
    QCOMPARE(desk.db.messages.texts(), QStringList({text}));
    QCOMPARE(desk.db.messages.shown.first().caption, caption);
    QCOMPARE(int(desk.db.messages.shown.first().icon), icon);
    QCOMPARE(count(desk, QStringLiteral("DESTINE")), before);
    // Stays "0" in the taken rows too: the fixture writes the booking alone, and an evening
    // booking would not mark the room at 12:30 anyway.
    QCOMPARE(desk.f.useState(desk.peony), QStringLiteral("0"));
    QCOMPARE(auditRows(desk), QStringList());
    // The slot is checked under the write lock, but its refusal is told once the lock is given back.
    QCOMPARE(watch.insideTransaction, QStringList());
    // Refused, not failed: the panel keeps the caller.
    if (situation != QStringLiteral("no customer"))
        QCOMPARE(line.text("edtServID"), QStringLiteral("7"));
}

// The limit lies between the rows: 60 days pass without a question, 61 do not. 365 days from 15
// June 2026 is 15 June 2027, the date that a wrong year in the picker gives.
void TestBookingForm::farAheadAsksFirst_data()
{
    QTest::addColumn<int>("daysAhead");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("answer"); // "yes", "no"
    QTest::addColumn<bool>("stored");
    QTest::newRow("60 days") << 60 << false << "" << true;
    QTest::newRow("61 days, confirmed") << 61 << true << "yes" << true;
    QTest::newRow("a slipped year, not meant") << 365 << true << "no" << false;
}

void TestBookingForm::farAheadAsksFirst()
{
    QFETCH(int, daysAhead);
    QFETCH(bool, asked);
    QFETCH(QString, answer);
    QFETCH(bool, stored);
    BookingDesk desk;
    const KnownCustomer known = addKnownCustomer(desk);
    auto form = desk.open();
    const LineControls line{form.get(), 1};
    line.callFrom(QStringLiteral("1") + known.phone2);
    const QDate day = Today.addDays(daysAhead);
    line.chooseStart(QStringLiteral("牡丹厅"), day, 18, 0);
    desk.db.messages.clear();
    // Queued before the click, because the question is asked and answered while the click is being
    // handled. The row with no answer expects no question.
    if (!answer.isEmpty())
        desk.db.messages.answers << (answer == QStringLiteral("yes") ? MessageButton::Yes : MessageButton::No);
    line.click("spbLog");
    QStringList expected;
    // For 61 days the text names 2026年8月15日 and 61 天.
    if (asked)
        expected << QStringLiteral("预定日期是%1，在%2天以后，确定要预定吗？")
                        .arg(day.toString(QStringLiteral("yyyy年M月d日")))
                        .arg(daysAhead);
    if (stored)
        expected << QStringLiteral("处理成功！");
    QCOMPARE(desk.db.messages.texts(), expected);
    if (asked)
        QCOMPARE(desk.db.messages.shown.first().buttons, MessageButton::Yes | MessageButton::No);
    // Looks for the exact start instead of counting all rows, so the visits already stored cannot
    // be mistaken for the booking.
    QCOMPARE(desk.db.value("SELECT COUNT(*) FROM DESTINE WHERE PREPARE_TIME = :t",
                           {{"t", QDateTime(day, QTime(18, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}})
                 .toInt(),
             stored ? 1 : 0);
    // Not meant: the caller and the choices stay, to mend the date.
    if (!stored)
        QCOMPARE(line.text("edtServID"), QStringLiteral("7"));
}

// Each row says which write is to be broken: the kind of statement, the table and the error text
// it raises. Both come after the DESTINE insert, so there is already something to undo.
void TestBookingForm::failingBookingStepRollsBack_data()
{
    QTest::addColumn<QString>("timing");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("failure");
    // The steps after the reservation has been written: marking the room, the audit row.
    QTest::newRow("room") << "BEFORE UPDATE" << "ROOM" << "room locked";
    QTest::newRow("audit") << "BEFORE INSERT" << "AUDIT_LOG" << "audit full";
}

void TestBookingForm::failingBookingStepRollsBack()
{
    QFETCH(QString, timing);
    QFETCH(QString, table);
    QFETCH(QString, failure);
    BookingDesk desk;
    const TransactionWatch watch;
    const KnownCustomer known = addKnownCustomer(desk);
    auto form = desk.open();
    const LineControls line{form.get(), 1};
    line.callFrom(QStringLiteral("1") + known.phone2);
    // Noon today lies in the slot running at the desk's 10:00, so this booking has to update ROOM.
    // With an evening start there would be no such update and the "room" row would never meet its
    // failure.
    line.chooseStart(QStringLiteral("牡丹厅"), Today, 12, 0);
    // Switched on only after the fixture has written its records and the form is open, so that the
    // booking alone runs into it.
    desk.db.failWrites(QStringLiteral("failing"), timing, table, QString(), failure);
    const int before = count(desk, QStringLiteral("DESTINE"));
    line.click("spbLog");
    // Two boxes: first the database error with its own text, then the form's summary.
    QCOMPARE(desk.db.messages.shown.size(), 2);
    QCOMPARE(desk.db.messages.shown.first().icon, MessageIcon::Error); // the statement's own box
    QVERIFY(desk.db.messages.shown.first().text.contains(failure));
    QCOMPARE(desk.db.messages.texts().last(), QStringLiteral("保存数据失败！"));
    QVERIFY(!desk.db.messages.texts().contains(QStringLiteral("处理成功！")));
    QCOMPARE(count(desk, QStringLiteral("DESTINE")), before);
    QCOMPARE(desk.f.useState(desk.peony), QStringLiteral("0"));
    QCOMPARE(auditRows(desk), QStringList());
    QVERIFY(!desk.db.connection().inTransaction());
    QCOMPARE(watch.insideTransaction, QStringList()); // the statement's box too waited for the rollback
    QCOMPARE(line.text("edtServID"), QStringLiteral("7"));

    // Once the step can be done again the same booking goes through.
    desk.db.allowWrites(QStringLiteral("failing"), table);
    desk.db.messages.clear();
    // Pressed without typing anything again: the failed attempt has left caller, room and start on
    // the panel.
    line.click("spbLog");
    QCOMPARE(desk.db.messages.texts(), QStringList({"处理成功！"}));
    QCOMPARE(desk.f.useState(desk.peony), QStringLiteral("1"));
    QCOMPARE(auditRows(desk).size(), 1);
}

void TestBookingForm::saveThenConfirmOnPanel2()
{
    BookingDesk desk;
    const KnownCustomer known = addKnownCustomer(desk);
    // The highest id in the table, so that the next file gets 42.
    desk.f.customer(41, QStringLiteral("已删除的号码之上"), QString());
    auto form = desk.open();
    const LineControls line{form.get(), 2};
    // The known caller first, so the recommender box holds a recommender to choose.
    line.callFrom(QStringLiteral("2") + known.phone2);
    line.callFrom(QStringLiteral("213912345678"));
    QVERIFY(line.date("tBirthday")->isEnabled());
    line.edit("edtName")->setText(QStringLiteral("赵六"));
    choose(line.box("cmbSex"), QStringLiteral("女"));
    line.date("tBirthday")->setDate(QDate(1985, 7, 8));
    line.edit("edtFavourite")->setText(QStringLiteral("清淡"));
    line.edit("edtPecRecord")->setText(QStringLiteral("老客介绍"));
    // The unknown caller left the list filled but nothing chosen. On an empty list index 0 would
    // choose nothing and no recommender would be saved.
    line.box("cmbRecommend")->setCurrentIndex(0);
    line.click("spbSave");
    QCOMPARE(desk.db.messages.texts(), QStringList({"保存成功！"}));
    // The new id is put on the panel, so the caller can be booked straight away without another
    // lookup.
    QCOMPARE(line.text("edtServID"), QStringLiteral("42"));
    QVERIFY(!line.date("tBirthday")->isEnabled());
    QSqlQuery saved = desk.db.exec(QStringLiteral(
        "SELECT SERV_NAME, SERV_NBR, SEX, BIRTHDAY, FAVOURITE, RECOMMEND_ID, RECOMMEND_NAME, MANAGER_ID, STATE, "
        "DEPICTION, CREATE_DATE FROM SERVICE WHERE SERV_ID = 42"));
    QVERIFY(saved.next());
    QCOMPARE(saved.value("SERV_NAME").toString(), QStringLiteral("赵六"));
    QCOMPARE(saved.value("SERV_NBR").toString(), QStringLiteral("13912345678"));
    QCOMPARE(saved.value("SEX").toString(), QStringLiteral("1"));
    QCOMPARE(saved.value("BIRTHDAY").toString(), QStringLiteral("1985-07-08 00:00:00"));
    QCOMPARE(saved.value("FAVOURITE").toString(), QStringLiteral("清淡"));
    QCOMPARE(saved.value("RECOMMEND_ID").toInt(), desk.managerId);
    QCOMPARE(saved.value("RECOMMEND_NAME").toString(), QStringLiteral("李经理"));
    QCOMPARE(saved.value("MANAGER_ID").toInt(), desk.managerId);
    QCOMPARE(saved.value("STATE").toString(), QStringLiteral("G0A"));
    QCOMPARE(saved.value("DEPICTION").toString(), QStringLiteral("老客介绍"));
    QCOMPARE(saved.value("CREATE_DATE").toString(), QStringLiteral("2026-06-15 10:00:00"));
    QCOMPARE(desk.db.value(QStringLiteral("SELECT RECOMMEND_ID FROM SERV_RECOMMEND WHERE SERV_ID = 42")).toInt(),
             desk.managerId);
    QCOMPARE(auditRows(desk), QStringList({QString::number(desk.managerId)
                                           + QStringLiteral("|新增|SERVICE.SERV_ID=42|客户：赵六 客源：李经理")}));

    desk.db.messages.clear();
    line.chooseStart(QStringLiteral("芙蓉厅"), Today, 18, 30);
    line.click("spbLog");
    QCOMPARE(desk.db.messages.texts(), QStringList({"处理成功！"}));
    // JF0 leaves out the known customer's earlier visit in the same room, which was stored with
    // JF4.
    QCOMPARE(desk.db.value(QStringLiteral("SELECT SERV_ID FROM DESTINE WHERE ROOM_ID = :room AND PAY_STATE = 'JF0'"),
                           {{"room", desk.lotus}}).toInt(), 42);
    QCOMPARE(auditRows(desk).size(), 2);
    QVERIFY(auditRows(desk).last().contains(QStringLiteral("|预定|")));
}

void TestBookingForm::newCallersBirthdayIsKnownOnlyOnceTyped()
{
    BookingDesk desk;
    auto form = desk.open();
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    const LineControls line{form.get(), 1};
    QDateEdit *birthday = line.date("tBirthday");
    // Despite its name it does not press save: it enters an unknown number, checks that the
    // birthday can be edited, and fills in name and sex. The test then deals with the birthday and
    // presses the button itself.
    const auto saveNewCaller = [&](const QString &phoneBox, const QString &name) {
        line.callFrom(phoneBox);
        QVERIFY(birthday->isEnabled());
        line.edit("edtName")->setText(name); // typed through an input method
        choose(line.box("cmbSex"), QStringLiteral("男"));
    };
    // A table name cannot be bound as a value and is put into the text; the id is bound. The
    // QVariant is returned as it is, because the test has to tell NULL from a stored date.
    const auto storedBirthday = [&](const QString &table, int servId) {
        return desk.db.value(QStringLiteral("SELECT BIRTHDAY FROM %1 WHERE SERV_ID = :id").arg(table), {{"id", servId}});
    };

    // Passing through the picker without changing it leaves the birthday unknown.
    saveNewCaller(QStringLiteral("113912345678"), QStringLiteral("赵六"));
    // Keyboard focus makes the blank picker show a date to start from. That date must disappear
    // again if nobody changes it.
    birthday->setFocus(Qt::TabFocusReason);
    QVERIFY(!birthday->text().trimmed().isEmpty()); // the stand-in to edit
    QTest::mouseClick(line.edit("edtFavourite"), Qt::LeftButton);
    QCOMPARE(birthday->text().trimmed(), QString());
    QCOMPARE(line.text("edtBOld"), QString());
    // A real mouse click, as in the other steps here, so that the focus moves the way it does for
    // an operator and the picker notices being left.
    QTest::mouseClick(line.get<QPushButton>("spbSave"), Qt::LeftButton);
    QCOMPARE(desk.db.messages.texts(), QStringList({"保存成功！"}));
    const int first = line.text("edtServID").toInt();
    QVERIFY(first > 0);
    QVERIFY(storedBirthday(QStringLiteral("SERVICE"), first).isNull());
    desk.db.messages.clear();
    line.chooseStart(QStringLiteral("芙蓉厅"), Today, 18, 30);
    QTest::mouseClick(line.get<QPushButton>("spbLog"), Qt::LeftButton);
    QCOMPARE(desk.db.messages.texts(), QStringList({"处理成功！"}));
    // The booking copies the birthday from the file, and the unknown one must stay NULL there as
    // well.
    QVERIFY(storedBirthday(QStringLiteral("DESTINE"), first).isNull());

    // A year typed over the stand-in is his birthday, on the screen and in his file.
    desk.db.messages.clear();
    saveNewCaller(QStringLiteral("113987654321"), QStringLiteral("钱七"));
    birthday->setFocus(Qt::TabFocusReason);
    // Entering by Tab selects the first section, here the year, so the four digits typed next go
    // into it.
    QCOMPARE(birthday->currentSection(), QDateTimeEdit::YearSection);
    QTest::keyClicks(birthday, QStringLiteral("1985"));
    QTest::mouseClick(line.edit("edtFavourite"), Qt::LeftButton);
    QCOMPARE(birthday->date().year(), 1985);
    // 2026 - 1985 = 41.
    QCOMPARE(line.text("edtBOld"), QStringLiteral("41"));
    QTest::mouseClick(line.get<QPushButton>("spbSave"), Qt::LeftButton);
    QCOMPARE(desk.db.messages.texts(), QStringList({"保存成功！"}));
    // Just the year was typed; month and day come from the date the picker offered, so they are
    // not compared.
    QCOMPARE(storedBirthday(QStringLiteral("SERVICE"), line.text("edtServID").toInt()).toString().left(4),
             QStringLiteral("1985"));
}

// Each row spoils one field and leaves the others good, so the message can come from that field
// alone.
void TestBookingForm::saveChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sexChosen");
    QTest::addColumn<QString>("phoneBox");
    QTest::addColumn<QString>("text");
    QTest::newRow("no name") << "" << true << "113912345678" << "请输入姓名！";
    QTest::newRow("blank name") << "  " << true << "113912345678" << "请输入姓名！";
    QTest::newRow("no sex") << "赵六" << false << "113912345678" << "请选择姓别！";
    QTest::newRow("no phone") << "赵六" << true << "" << "请输入联系电话！";
    QTest::newRow("line digit only") << "赵六" << true << "1" << "请输入联系电话！";
}

// The full number is looked up first, which sets the id to "0". The phone box is then overwritten
// without being left, so no second lookup changes that before save is pressed.
void TestBookingForm::saveChecks()
{
    QFETCH(QString, name);
    QFETCH(bool, sexChosen);
    QFETCH(QString, phoneBox);
    QFETCH(QString, text);
    BookingDesk desk;
    auto form = desk.open();
    const LineControls line{form.get(), 1};
    line.callFrom(QStringLiteral("113912345678"));
    line.edit("edtPhone")->setText(phoneBox);
    line.edit("edtName")->setText(name);
    line.box("cmbSex")->setCurrentIndex(sexChosen ? 0 : -1);
    line.click("spbSave");
    QCOMPARE(desk.db.messages.texts(), QStringList({text}));
    QCOMPARE(desk.db.messages.shown.first().caption, QString());
    QCOMPARE(count(desk, QStringLiteral("SERVICE")), 0);
    QCOMPARE(line.text("edtServID"), QStringLiteral("0"));
    // The unknown number had opened the picker; after the refused save it is locked.
    QVERIFY(!line.date("tBirthday")->isEnabled());
}

void TestBookingForm::failedSaveBooksNobody_data()
{
    QTest::addColumn<QString>("table");
    // The steps after the new file has been written (each an insert): the recommender link, the
    // audit row.
    QTest::newRow("link") << "SERV_RECOMMEND";
    QTest::newRow("audit") << "AUDIT_LOG";
}

// The file, the recommender link and the audit row must be stored together or not at all. The
// second half shows why it matters: after a failed save the panel has no customer, so a booking
// must be refused.
void TestBookingForm::failedSaveBooksNobody()
{
    QFETCH(QString, table);
    BookingDesk desk;
    const KnownCustomer known = addKnownCustomer(desk);
    auto form = desk.open();
    const LineControls line{form.get(), 1};
    line.callFrom(QStringLiteral("1") + known.phone2);
    line.callFrom(QStringLiteral("113912345678"));
    line.edit("edtName")->setText(QStringLiteral("赵六"));
    line.box("cmbSex")->setCurrentIndex(0);
    // A recommender has to be chosen, otherwise no link would be inserted and the "link" row would
    // not fail.
    line.box("cmbRecommend")->setCurrentIndex(0);
    // A later step fails: the new file must go with it.
    desk.db.failWrites(QStringLiteral("failing"), QStringLiteral("BEFORE INSERT"), table);
    const int customers = count(desk, QStringLiteral("SERVICE"));
    line.click("spbSave");
    QCOMPARE(desk.db.messages.texts().last(), QStringLiteral("保存失败！"));
    QVERIFY(!desk.db.messages.texts().contains(QStringLiteral("保存成功！")));
    QCOMPARE(count(desk, QStringLiteral("SERVICE")), customers);
    // The known customer's own link from the fixture.
    QCOMPARE(count(desk, QStringLiteral("SERV_RECOMMEND")), 1);
    QCOMPARE(auditRows(desk), QStringList());
    QCOMPARE(line.text("edtServID"), QStringLiteral("0"));

    desk.db.messages.clear();
    line.chooseStart(QStringLiteral("牡丹厅"), Today, 18, 0);
    line.click("spbLog");
    QCOMPARE(desk.db.messages.texts(), QStringList({"请选择客户或先保存客户资料！"}));
    // The two paid visits, and nothing more.
    QCOMPARE(count(desk, QStringLiteral("DESTINE")), 2);
}

// Clearing empties the text boxes but keeps the sex, card and recommender choices, the birthday
// and the start.
void TestBookingForm::clearKeepsTheChoices()
{
    BookingDesk desk;
    const KnownCustomer known = addKnownCustomer(desk);
    auto form = desk.open();
    const LineControls line{form.get(), 1};
    line.callFrom(QStringLiteral("1") + known.phone2);
    // The known customer's file leaves post code and month blank; they are filled by hand so that
    // clearing them can be seen.
    line.edit("edtPost")->setText(QStringLiteral("100000"));
    line.edit("edtMonth")->setText(QStringLiteral("6"));
    line.chooseStart(QStringLiteral("芙蓉厅"), Today.addDays(3), 18, 15);
    // Written behind the form's back, after its list was read. 19:00 shares the evening slot with
    // the 18:15 on the panel, so a fresh read must show the room as reserved.
    desk.f.booking(desk.lotus, QDateTime(Today.addDays(3), QTime(19, 0)));
    line.click("spbClear");
    for (const char *cleared : {"edtMonth", "edtDay", "edtTime", "edtPhone", "edtName", "edtWorkUnit",
                                "edtWorkFunction", "edtPost", "edtCarNbr", "edtFavourite", "edtServID",
                                "edtAverConsume", "edtPreConsumeType", "edtPrvCharge", "edtPecRecord"})
        QVERIFY2(line.text(cleared).isEmpty(), cleared);
    QCOMPARE(line.box("cmbSex")->currentText(), QStringLiteral("女"));
    QCOMPARE(line.box("cmbCard")->currentText(), QStringLiteral("金卡"));
    QCOMPARE(line.box("cmbRecommend")->currentText(), QStringLiteral("李经理"));
    QCOMPARE(line.date("tBirthday")->date(), QDate(1980, 5, 1));
    QCOMPARE(line.date("tPrepareTime")->date(), Today.addDays(3));
    QCOMPARE(line.spin("spHour")->value(), 18);
    QCOMPARE(line.spin("spMinu")->value(), 15);
    // The room list is read again: the booking made meanwhile shows.
    QCOMPARE(line.box("cmbRoom")->Items(), QStringList({"[空闲] 牡丹厅", "[预定] 芙蓉厅"}));
    QVERIFY(line.get<QPushButton>("spbLog")->isEnabled());
    QVERIFY(desk.db.messages.shown.isEmpty());
}

// Both panels have the two buttons, and the log does not depend on the panel: the missed calls are
// opened from panel 2 and the answered ones from panel 1, on a form without any caller.
void TestBookingForm::callLogButtons()
{
    BookingDesk desk;
    const KnownCustomer known = addKnownCustomer(desk);
    desk.f.call(known.phone2, QDateTime(Today, QTime(9, 0)));
    desk.f.call(QStringLiteral("13500000000"), QDateTime(Today, QTime(9, 30)));
    desk.f.call(QStringLiteral("13500000000"), QDateTime(Today.addDays(-1), QTime(9, 30)));
    desk.f.booking(desk.peony, QDateTime(Today, QTime(18, 0)), QStringLiteral("JF0"), 7, QStringLiteral("王伟"));
    auto form = desk.open();
    QStringList missed, answered;
    int callLogs = 0;
    // Builds a step that notes what the dialog lists and then closes it. The pointer is copied
    // into the step and the counter is taken by reference, so both variables have to live until
    // the clicks are over.
    const auto listInto = [&callLogs](QStringList *into) {
        return [&callLogs, into](QDialog &dialog) {
            callLogs += qobject_cast<TfrmPhoneReceive *>(&dialog) ? 1 : 0;
            auto *grid = control<TSumGrid>(&dialog, QStringLiteral("SG_NotRec"));
            *into = columnOf(grid, QStringLiteral("来电号码")) + columnOf(grid, QStringLiteral("客户名称"));
            return int(QDialog::Rejected);
        };
    };
    desk.runner.steps << listInto(&missed) << listInto(&answered);
    LineControls({form.get(), 2}).click("spbNotRec");
    LineControls({form.get(), 1}).click("spbRec");
    QCOMPARE(callLogs, 2);
    // Numbers first, then names in the same order: the second caller has no file and so a blank
    // name. Yesterday's call is missing because the log opens on today.
    QCOMPARE(missed, QStringList({known.phone2, "13500000000", "王伟", ""}));
    // An answered call is a booking, not a NOT_RECEIVE row. No number was passed to the fixture's
    // booking, so the one listed is its default.
    QCOMPARE(answered, QStringList({"13800000000", "王伟"}));
}

void TestBookingForm::callLogQueryAndFilter()
{
    BookingDesk desk;
    const KnownCustomer known = addKnownCustomer(desk);
    desk.f.call(known.phone2, QDateTime(Today, QTime(9, 0)));
    // The last second of the day: it is listed only if the end date covers the whole day and not
    // just its midnight.
    desk.f.call(QStringLiteral("13500000000"), QDateTime(Today, QTime(23, 59, 59)));
    desk.f.call(QStringLiteral("13500000000"), QDateTime(Today.addDays(-1), QTime(9, 30)));
    TfrmPhoneReceive log;
    auto *grid = control<TSumGrid>(&log, QStringLiteral("SG_NotRec"));
    auto *ckbN = control<QCheckBox>(&log, QStringLiteral("ckbN"));
    auto *ckbY = control<QCheckBox>(&log, QStringLiteral("ckbY"));
    auto *first = control<QDateEdit>(&log, QStringLiteral("tBegTime"));
    auto *last = control<QDateEdit>(&log, QStringLiteral("tEndTime"));
    // The dialog has not been shown yet, when isVisible() would be false for any child.
    // isVisibleTo() asks whether the button would appear together with the dialog.
    QVERIFY(!control<QPushButton>(&log, QStringLiteral("spbDestine"))->isVisibleTo(&log));
    QCOMPARE(first->date(), Today);
    QCOMPARE(last->date(), Today);
    // Runs while Open() below is holding the dialog. QtTest's macros leave with a bare return,
    // which a lambda that returns an int does not allow; the checks are therefore wrapped in small
    // void lambdas that are called on the spot.
    desk.runner.steps << [&](QDialog &) {
        // Today's calls, the whole day.
        [&] { QCOMPARE(columnOf(grid, QStringLiteral("来电号码")), QStringList({known.phone2, "13500000000"})); }();
        // Neither box ticked: the query button leaves the list.
        first->setDate(Today.addDays(-1));
        click(&log, QStringLiteral("spbQuery"));
        [&] { QCOMPARE(columnOf(grid, QStringLiteral("来电号码")).size(), 2); }();
        // The two boxes exclude each other.
        ckbY->setChecked(true);
        ckbN->setChecked(true);
        [&] { QVERIFY(!ckbY->isChecked()); }();
        click(&log, QStringLiteral("spbQuery"));
        // Two calls of today and one of yesterday.
        [&] { QCOMPARE(columnOf(grid, QStringLiteral("来电号码")).size(), 3); }();
        // A range that ends before it starts lists nothing.
        last->setDate(Today.addDays(-2));
        click(&log, QStringLiteral("spbQuery"));
        [&] { QCOMPARE(columnOf(grid, QStringLiteral("来电号码")), QStringList()); }();
        return int(QDialog::Rejected);
    };
    log.Open(QStringLiteral("0"));
    QCOMPARE(desk.runner.runs, 1);

    // The customer filter; a cancelled pick leaves no name and no filter behind.
    desk.runner.steps << [](QDialog &picker) {
        auto *customers = control<TSumGrid>(&picker, QStringLiteral("SG_SERV"));
        clickRow(customers, rowOf(customers, QStringLiteral("客户名称"), QStringLiteral("王伟")));
        click(&picker, QStringLiteral("spbOk"));
        return picker.result();
    };
    click(&log, QStringLiteral("spbChooseServ"));
    QCOMPARE(control<QLineEdit>(&log, QStringLiteral("edtName"))->text(), QStringLiteral("王伟"));
    QCOMPARE(log.ChosenCustomer(), 7);
    // The range still ended before it started, after the earlier check; with the end back at today
    // it covers both days again.
    last->setDate(Today);
    click(&log, QStringLiteral("spbQuery"));
    // His call came from his second number, so the filter has to match that one as well as the
    // first.
    QCOMPARE(columnOf(grid, QStringLiteral("来电号码")), QStringList({known.phone2}));
    // A click toggles the row's mark.
    clickRow(grid, 1);
    QVERIFY(grid->IsRowSelected(1));
    clickRow(grid, 1);
    QVERIFY(!grid->IsRowSelected(1));

    click(&log, QStringLiteral("spbChooseServ")); // cancelled: no step scripted
    QCOMPARE(control<QLineEdit>(&log, QStringLiteral("edtName"))->text(), QString());
    QCOMPARE(log.ChosenCustomer(), 0);
    click(&log, QStringLiteral("spbQuery"));
    QCOMPARE(columnOf(grid, QStringLiteral("来电号码")).size(), 3);
    QVERIFY(desk.db.messages.shown.isEmpty());
}

namespace {

// Stands in for a customer window: records how the booking form opened it.
class FakeCustomerWindow : public QWidget {
    Q_OBJECT

public:
    // Static, because the windows are made and freed inside the form and the test never holds one.
    // The list shows the calls in order, the counter whether a window is left over.
    static inline QStringList opened;
    static inline int alive = 0;

    FakeCustomerWindow() { ++alive; }
    ~FakeCustomerWindow() override { --alive; }

    Q_INVOKABLE void ShowConsumeHistory(const QString &flag, int servId) { record("history", flag, servId); }
    Q_INVOKABLE void ShowComments(const QString &flag, int servId) { record("comments", flag, servId); }
    Q_INVOKABLE void ShowPhotos(int servId) { record("photos", QString(), servId); }
    Q_INVOKABLE void ShowSpecialDays(int servId) { record("days", QString(), servId); }

private:
    void record(const char *what, const QString &flag, int servId)
    {
        // A window without a flag leaves its place empty, so photos for customer 7 reads "photos
        // 7" with two blanks.
        opened << QStringLiteral("%1 %2 %3").arg(QLatin1String(what), flag).arg(servId);
    }
};

} // namespace

// First without a customer, then with one on panel 1, then with one on both. Buttons 1 to 4 and 9
// are pressed while panel 2 is still empty, so their customer can only come from panel 1.
void TestBookingForm::customerWindows()
{
    BookingDesk desk;
    const KnownCustomer known = addKnownCustomer(desk);
    auto form = desk.open();
    const LineControls one{form.get(), 1}, two{form.get(), 2};
    // Without a customer on the panel nothing opens.
    for (int i = 1; i <= 9; ++i)
        click(form.get(), QStringLiteral("SpeedButton%1").arg(i));
    QVERIFY(desk.db.messages.shown.isEmpty());

    one.callFrom(QStringLiteral("1") + known.phone2);
    if (!FormRegistry::contains(QStringLiteral("TfrmServSpeDay"))) {
        // Until the customer windows are part of the program the registry says so.
        click(form.get(), QStringLiteral("SpeedButton4"));
        QCOMPARE(desk.db.messages.texts(), QStringList({"窗体类 TfrmServSpeDay 不存在"}));
        QCOMPARE(desk.db.messages.shown.first().icon, MessageIcon::Error);
        desk.db.messages.clear();
    }
    for (const char *name : {"TfrmConsumeHistory", "TfrmServComment", "TfrmServImage", "TfrmServSpeDay"})
        FormRegistry::add(QLatin1String(name), [] { return static_cast<QWidget *>(new FakeCustomerWindow); });
    for (int i = 1; i <= 4; ++i)
        click(form.get(), QStringLiteral("SpeedButton%1").arg(i));
    click(form.get(), QStringLiteral("SpeedButton9"));
    two.callFrom(QStringLiteral("213800000007"));
    for (int i = 5; i <= 8; ++i)
        click(form.get(), QStringLiteral("SpeedButton%1").arg(i));
    // The first five entries are buttons 1 to 4 and 9, the last four are 5 to 8. Button 9 opens
    // the photos a second time.
    QCOMPARE(FakeCustomerWindow::opened, QStringList({"history 0 7", "comments 0 7", "photos  7", "days  7", "photos  7",
                                                      "history 0 7", "comments 0 7", "photos  7", "days  7"}));
    QCOMPARE(FakeCustomerWindow::alive, 0); // each is freed once it has been shown
    QVERIFY(desk.db.messages.shown.isEmpty());
}

// Goes the whole way from a socket to the panel, with the form's own timer and no direct call of
// TimerTimer.
void TestBookingForm::socketCallerFillsPanel()
{
    BookingDesk desk;
    const KnownCustomer known = addKnownCustomer(desk);
    QTemporaryDir runtime;
    // Declared after the directory, so the socket is closed before the directory holding it is
    // removed.
    SocketCallerIdSource source(runtime.filePath(QStringLiteral("callerid")));
    source.start();
    QVERIFY(source.listening());
    appState().callerId = &source;
    auto form = desk.open();
    const LineControls line{form.get(), 2};

    // What a PBX hook does: connect, write a line, go.
    QLocalSocket writer;
    writer.connectToServer(source.socketPath());
    QVERIFY(writer.waitForConnected(2000));
    writer.write("2" + known.phone2.toLatin1() + "\n");
    QVERIFY(writer.waitForBytesWritten(2000));
    // The writer is gone before the form polls. The text must therefore be kept by the source and
    // not depend on the connection.
    writer.disconnectFromServer();
    // The form's own 2-second poll takes it.
    QTRY_COMPARE_WITH_TIMEOUT(line.text("edtPhone"), QStringLiteral("2") + known.phone2, 5000);
    QCOMPARE(line.text("edtName"), QStringLiteral("王伟"));
    QCOMPARE(line.text("edtServID"), QStringLiteral("7"));
    QCOMPARE(line.text("edtAverConsume"), QStringLiteral("150元  消费2次"));
    QCOMPARE(line.text("edtPrvCharge"), QStringLiteral("201 元"));
    // The desk's clock and not the real time, although the timer runs in real time.
    QCOMPARE(line.text("edtTime"), QStringLiteral("10:00:00"));
    QCOMPARE(LineControls({form.get(), 1}).text("edtPhone"), QString());
    QVERIFY(desk.db.messages.shown.isEmpty());
}

// The form takes one text every two seconds; 500 queued calls would hold it up for more than 16
// minutes. The source must keep just the newest call of a line.
void TestBookingForm::aBurstOfCallsNeverHoldsBackTheNextCaller()
{
    BookingDesk desk;
    const KnownCustomer known = addKnownCustomer(desk);
    QTemporaryDir runtime;
    SocketCallerIdSource source(runtime.filePath(QStringLiteral("callerid")));
    source.start();
    appState().callerId = &source;
    auto form = desk.open();
    const LineControls line{form.get(), 2};

    // 500 quick calls on line 2, then the caller who matters.
    QLocalSocket writer;
    writer.connectToServer(source.socketPath());
    QVERIFY(writer.waitForConnected(2000));
    // Each text is the line digit 2 and an eleven-digit number, 13510000000 to 13510000499. All
    // differ, so none can be dropped as a mere repeat.
    QByteArray burst;
    for (int i = 0; i < 500; ++i)
        burst += "2135" + QByteArray::number(10000000 + i) + "\n";
    writer.write(burst + "2" + known.phone2.toLatin1() + "\n");
    QVERIFY(writer.waitForBytesWritten(2000));
    writer.disconnectFromServer();
    // All 501 lines have arrived and one is waiting. The retry runs the event loop, which the
    // source needs to read them.
    QTRY_COMPARE(source.pendingCount(), 1);
    // The form's next poll shows him; the calls before him are not replayed afterwards.
    QTRY_COMPARE_WITH_TIMEOUT(line.text("edtPhone"), QStringLiteral("2") + known.phone2, 3000);
    QCOMPARE(line.text("edtName"), QStringLiteral("王伟"));
    // Three more polls would bring up leftovers, if there were any, and overwrite the panel.
    for (int poll = 0; poll < 3; ++poll)
        form->TimerTimer();
    QCOMPARE(line.text("edtPhone"), QStringLiteral("2") + known.phone2);
    QCOMPARE(source.pendingCount(), 0);
}

// The helper processes stand for two desks that both saw the room free. Whichever writes second
// has to find the first one's booking, so the check and the insert must not be separable by the
// other process.
void TestBookingForm::twoDesksBookTheSameSlot()
{
    BookingDesk desk;
    const KnownCustomer known = addKnownCustomer(desk);
    desk.f.customer(8, QStringLiteral("赵六"), QStringLiteral("13600000008"));
    QTemporaryDir work;
    const QString go = work.filePath(QStringLiteral("go"));
    // Two front desks, two processes, one database: both press "确认" for 牡丹厅 this evening at
    // the same moment.
    const QString database = TestDatabase::onPostgres() ? QStringLiteral("postgresql:") + desk.db.databaseFile() : desk.db.path();
    QList<QProcess *> desks;
    // Two different customers, so that the refusal can only be about the room and its slot. The
    // helper puts the line digit in front of the number itself.
    for (const QString &phone : {known.phone2, QStringLiteral("13600000008")}) {
        // The test object is the parent: if a check ends the test early, the process objects are
        // still deleted with it.
        auto *process = new QProcess(this);
        // Error output goes straight to the test's own, where a helper that cannot start its work
        // can be read. Standard output stays apart and holds just "ready" and the messages.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(BOOKING_RACE_HELPER),
                       {database, QStringLiteral("2026-06-15T10:00"), QStringLiteral("牡丹厅"),
                        QStringLiteral("2026-06-15T18:30"), phone, go});
        desks << process;
    }
    // Both must have reported ready before the go file exists. By then each has its form open, its
    // caller found and its room chosen, and nothing but the button press is left.
    for (QProcess *process : desks) {
        QVERIFY(process->waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(process->canReadLine(), 30000);
        QCOMPARE(process->readLine().trimmed(), QByteArray("ready"));
    }
    // Opening for writing creates the file, and its mere existence is the signal; the helpers look
    // for it every 200 microseconds.
    QVERIFY(QFile(go).open(QIODevice::WriteOnly));
    QStringList said;
    for (QProcess *process : desks) {
        QVERIFY(process->waitForFinished(30000));
        QCOMPARE(process->exitCode(), 0);
        said << QString::fromUtf8(process->readAllStandardOutput()).trimmed();
    }
    // Either desk may win, so the order of the processes says nothing. Sorting puts the success
    // before the refusal.
    said.sort();
    QCOMPARE(said, QStringList({"处理成功！", "牡丹厅客房晚上已经预定,当日晚上不能再预定！"}));
    // The messages alone are not enough: the table must hold one booking for this start, not two.
    QCOMPARE(desk.db.value(QStringLiteral("SELECT COUNT(*) FROM DESTINE WHERE ROOM_ID = :room "
                                          "AND PREPARE_TIME = '2026-06-15 18:30:00'"),
                           {{"room", desk.peony}}).toInt(), 1);
    qDeleteAll(desks);
}

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT classes
// are defined in this source file and not in a header.
QTEST_MAIN(TestBookingForm)
#include "tst_booking_form.moc"
