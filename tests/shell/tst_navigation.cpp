#include "CommandRegistry.h"
#include "DatePanel.h"
#include "FormRegistry.h"
#include "FunctionClassUnit.h"
#include "NavCommands.h"
#include "ScriptedModalRunner.h"
#include "UnitMain.h"
#include "Unitlogin.h"
#include "f_Public.h"

#include "FormHelpers.h"
#include "RecordFixture.h"
#include "TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>
#include <QToolButton>

using namespace FormHelpers;
using DayCounts = QList<std::pair<QString, int>>;

namespace {

// Tests compare the whole list of message texts with this one, so a second box or a changed
// wording fails as surely as a missing refusal.
const QString Refusal = QStringLiteral("您无权限操作,请与管理员联系！");
const QString ListClass = TfrmMain::DestineListClass;
const QString BoardClass = TfrmMain::RoomBoardClass;
// The toolbar buttons of the main window bear these names too, so a lookup has to say whether it
// searches the window or the list, and by which button type.
const QStringList FrontDeskButtons{"spbGetBill", "spbPayBill", "spbConvBill", "spbGroupBill", "spbCancelBill", "spbViewBill"};

// Stands in for every working form the commands open: it records what the main window asks of it
// and carries the front-desk list's hidden action buttons, off until a test turns one on (as the
// list has them with nothing chosen), and their handlers.
class StandIn : public QWidget {
    Q_OBJECT
public:
    explicit StandIn(const QString &className)
    {
        setObjectName(className);
        setWindowTitle(className);
        for (const QString &name : FrontDeskButtons) {
            auto *button = new QPushButton(name, this);
            button->setObjectName(name);
            button->setEnabled(false);
            // A tip that differs from the toolbar's own lets a test see that the toolbar took its
            // text from the list's button.
            button->setToolTip(name + QStringLiteral(" 不行"));
            button->hide();
        }
        // Gives editingKeysEditAFocusedField a text field inside an embedded form to put the focus
        // in.
        auto *field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("field"));
    }
    // Calls in the order they came. Tests compare the full list, so an unwanted second opening
    // shows up as an extra entry.
    QStringList calls;

public slots:
    // StandIn is local to this file, so code elsewhere can reach these handlers only by name
    // through the meta-object system. Renaming a slot or changing its parameters therefore cuts
    // the connection without a compile error.
    void spbGetBillClick() { calls.append(QStringLiteral("spbGetBill")); }
    void spbPayBillClick() { calls.append(QStringLiteral("spbPayBill")); }
    void spbConvBillClick() { calls.append(QStringLiteral("spbConvBill")); }
    void spbGroupBillClick() { calls.append(QStringLiteral("spbGroupBill")); }
    void spbCancelBillClick() { calls.append(QStringLiteral("spbCancelBill")); }
    void spbViewBillClick() { calls.append(QStringLiteral("spbViewBill")); }

    // The default day lets the slot be invoked with the mode alone. An invalid date turns into an
    // empty string, and trimmed() then drops the space left at the end: mode 1 without a day
    // records "OpenDestineList 1", mode 0 with a day records "OpenDestineList 0 2026-05-12".
    void OpenDestineList(const QString &mode, const QDate &day = QDate())
    {
        calls.append(QStringLiteral("OpenDestineList %1 %2").arg(mode, day.toString(Qt::ISODate)).trimmed());
    }
    void OpenRoomBoard(const QString &mode) { calls.append(QStringLiteral("OpenRoomBoard ") + mode); }
    void ShowComments(const QString &flag, int servId) { calls.append(QStringLiteral("ShowComments %1 %2").arg(flag).arg(servId)); }
    void ShowConsumeHistory(const QString &flag, int servId)
    {
        calls.append(QStringLiteral("ShowConsumeHistory %1 %2").arg(flag).arg(servId));
    }
};

// Filled by the closures that registerStandIns sets up once for the whole run, so it outlives a
// single test and everyCommand empties it before each press.
QStringList maintenanceRun;

// Every class a command opens, and the maintenance operations, are stand-ins here.
void registerStandIns()
{
    // These three are registered whatever the command table holds; TstHolder is a neutral form
    // that tests embed to see whether a command replaces it. The set drops repeats, since several
    // controls may open the same class.
    QSet<QString> classes{ListClass, BoardClass, QStringLiteral("TstHolder")};
    for (const NavCommand &command : NavCommands()) {
        if (command.kind == CommandKind::Maintenance)
            CommandRegistry::add(command.target, [target = command.target] { maintenanceRun.append(target); });
        else if (command.target.startsWith(QLatin1Char('T')))
            classes.insert(command.target);
    }
    // The name is captured by value because the factory is called long after this set is gone.
    // Each call makes a new widget without a parent, which the caller has to take over.
    for (const QString &name : classes)
        FormRegistry::add(name, [name] { return new StandIn(name); });
}

// Presses the control as a person would: a button's click or a menu item's trigger.
void press(TfrmMain &main, const QString &control)
{
    // Buttons are tried first, and a menu item is looked for only when no button has the name.
    // click() does nothing on a disabled button, so a control that is off shows up as a press
    // without effect.
    if (auto *button = main.findChild<QAbstractButton *>(control)) {
        button->click();
        return;
    }
    auto *action = main.findChild<QAction *>(control);
    // On failure this returns from press() only, before the null action is used. The test is
    // marked as failed, but the calling test function runs on.
    QVERIFY2(action, qPrintable(control));
    action->trigger();
}

// Null when nothing is embedded. Callers use the result directly, so they must be sure that a form
// is open.
StandIn *embedded(TfrmMain &main)
{
    return qobject_cast<StandIn *>(main.CurrentWorkForm());
}

void logIn(TestDatabase &db, const QString &type, const QStringList &grants = {})
{
    // The login name is built from the type, so one database can hold a type B and a type A user
    // side by side, as commentsAndHistoryNarrowForNonAdministrators needs. The new row's id links
    // the grants and appState to this user.
    const int id = RecordFixture(db).staff(QStringLiteral("user") + type, QStringLiteral("员工") + type,
                                           QStringLiteral("1"), type, 1);
    TPFunctionInfoObj rights;
    for (const QString &name : grants) {
        TPFunction grant;
        grant.VIP_MANAGER_ID = id;
        grant.FUNCTION_NAME = name;
        grant.READ_FLAG = QStringLiteral("1");
        grant.CREATE_DATE = QDateTime::currentDateTime();
        grant.STATE = QStringLiteral("G0A");
        QVERIFY(rights.AddFunction(grant));
    }
    // Type "A" is the administrator in these tests. Calling logIn again while a window is open
    // switches the user under it.
    appState().UserType = type;
    appState().UserId = QString::number(id);
    appState().UserName = QStringLiteral("员工") + type;
}

// Tells whether a user without any grants should be refused. An AdminForm is closed to every
// non-administrator whatever gated() says, so it is decided first; for an administrator both paths
// give false.
bool isGatedFor(const NavCommand &command, bool administrator)
{
    if (command.kind == CommandKind::AdminForm)
        return !administrator;
    return command.gated() && !administrator;
}

} // namespace

// Qt Test runs initTestCase once before the other slots, and runs a test once for each row its
// _data function adds. Each test has its own database and windows, so none relies on the rows or
// forms of another.
class TestNavigation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerStandIns(); }
    void everyCommand_data();
    void everyCommand();
    void frontDeskButtonsActOnTheOpenList();
    void panelAndToolbarOpeners();
    void reportsAskForTheirOwnFunction();
    void commentsAndHistoryNarrowForNonAdministrators();
    void menuShortcutsAndAccelerators();
    void editingKeysEditAFocusedField();
    void unknownFormIsToldThroughMessages();
    void formsOpenOtherFormsThroughTheGate_data();
    void formsOpenOtherFormsThroughTheGate();
    void calendarLayout_data();
    void calendarLayout();
    void calendarMonthButtonsClipTheDay();
    void calendarCountsAndDayClick();
    void calendarDayTexts_data();
    void calendarDayTexts();
    void loginMasksWithStarsAndIgnoresEscape();
};

void TestNavigation::everyCommand_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("administrator");
    // The rows come from the command table itself, so a new command is tested as both kinds of
    // user without a change here. A row is named like "cashier BitBtn6".
    for (bool administrator : {false, true})
        for (const NavCommand &command : NavCommands())
            QTest::addRow("%s %s", administrator ? "admin" : "cashier", qPrintable(command.control))
                << command.control << administrator;
}

// A user with no grants is refused every gated command with the message, and nothing changes;
// the ungated ones work. An administrator without a single grant row opens everything without a
// rights query (the grants table is gone, so a query would fail with a box).
void TestNavigation::everyCommand()
{
    QFETCH(QString, control);
    QFETCH(bool, administrator);
    // Declared before the window, so it is destroyed after it and the window has its database to
    // the end.
    TestDatabase db;
    logIn(db, administrator ? QStringLiteral("A") : QStringLiteral("B"));
    if (administrator)
        QVERIFY(TPublic().ExecSQL(QStringLiteral("DROP TABLE VIP_MANAGER_FUNCTION")));
    maintenanceRun.clear();
    TfrmMain main;
    main.resize(1024, 768);
    main.show();
    // The holder belongs to no function: embedded as an administrator would.
    const QString type = appState().UserType;
    appState().UserType = QStringLiteral("A");
    QVERIFY(main.ShowWorkForm(QStringLiteral("TstHolder")));
    // The real type must be back before the press; left at "A", the cashier rows would pass the
    // gates they are meant to be stopped by.
    appState().UserType = type;
    QWidget *holder = main.CurrentWorkForm();
    db.messages.answers = {MessageButton::No}; // the exit question, when asked

    // Can be dereferenced because the control name was read from the same table when the row was
    // made.
    const NavCommand &command = *FindNavCommand(control);
    press(main, control);

    if (isGatedFor(command, administrator)) {
        QCOMPARE(db.messages.texts(), QStringList{Refusal});
        // Comparing the pointer and not the class name also catches a holder that was closed and
        // opened again.
        QCOMPARE(main.CurrentWorkForm(), holder);
        QVERIFY(maintenanceRun.isEmpty());
        QVERIFY(main.tChooseTime()->isHidden());
        return;
    }
    const QString opened = main.CurrentWorkFormClass();
    // There is no default label, so a compiler with switch warnings on points out a new command
    // kind that has no check here.
    switch (command.kind) {
    case CommandKind::OpenForm:
    case CommandKind::Booking:
    case CommandKind::Comments:
    case CommandKind::History:
    case CommandKind::AdminForm:
        QCOMPARE(opened, command.target);
        break;
    // The holder is embedded and not the list, so a front-desk action has nothing to act on yet:
    // it opens the list, exactly as OpenList does, and its own handler is not called.
    case CommandKind::OpenList:
    case CommandKind::FrontDeskAction:
        QCOMPARE(opened, ListClass);
        QCOMPARE(embedded(main)->calls, QStringList{"OpenDestineList 1"});
        break;
    case CommandKind::OpenBoard:
    case CommandKind::FreshBoard:
        QCOMPARE(opened, BoardClass);
        QCOMPARE(embedded(main)->calls, QStringList{"OpenRoomBoard 1"});
        break;
    // The target is the object name of a frame in the main window. Showing it closes the embedded
    // form, unlike the calendar, which leaves the form open.
    case CommandKind::ShowPanel:
        QVERIFY(!main.CurrentWorkForm());
        QVERIFY(main.findChild<QFrame *>(command.target)->isVisible());
        break;
    case CommandKind::Calendar:
        QCOMPARE(main.CurrentWorkForm(), holder); // it stays open behind the calendar
        QVERIFY(main.tChooseTime()->isVisible());
        break;
    // The scripted No keeps the window open. The case returns early because the question itself is
    // recorded and would fail the check for no messages after the switch.
    case CommandKind::Exit:
        QCOMPARE(db.messages.texts(), QStringList{"确定退出本系统吗？"});
        QVERIFY(main.isVisible());
        return;
    case CommandKind::Maintenance:
        QCOMPARE(maintenanceRun, QStringList{command.target});
        break;
    }
    QCOMPARE(db.messages.texts(), QStringList());
}

void TestNavigation::frontDeskButtonsActOnTheOpenList()
{
    TestDatabase db;
    // These grants cover spbGetBill and spbDest but not spbPayBill, which is what gets the payment
    // refused further down.
    logIn(db, QStringLiteral("B"), {QStringLiteral("点单"), QStringLiteral("来电预定")});
    TfrmMain main;
    main.show();
    // With the booking form embedded, the first press closes it and opens today's list...
    press(main, QStringLiteral("spbDest"));
    QCOMPARE(main.CurrentWorkFormClass(), QStringLiteral("TfrmDestine"));
    press(main, QStringLiteral("spbGetBill"));
    QCOMPARE(main.CurrentWorkFormClass(), ListClass);
    StandIn *list = embedded(main);
    QCOMPARE(list->calls, QStringList{"OpenDestineList 1"});
    // ...the second runs the list's own handler, even while the list's button is off (the
    // handler says why it cannot act); the toolbar button looks off then and tells why.
    auto *toolbarGetBill = main.findChild<QToolButton *>(QStringLiteral("spbGetBill"));
    // A disabled tool button would swallow the click and the handler could never explain itself,
    // so the button stays enabled and the off look hangs on the actionAvailable property.
    QVERIFY(toolbarGetBill->isEnabled());
    QCOMPARE(toolbarGetBill->property("actionAvailable"), QVariant(false));
    QCOMPARE(toolbarGetBill->toolTip(), QStringLiteral("spbGetBill 不行"));
    press(main, QStringLiteral("spbGetBill"));
    QCOMPARE(embedded(main), list);
    QCOMPARE(list->calls, (QStringList{"OpenDestineList 1", "spbGetBill"}));
    // The list's button turned on (a party chosen): the toolbar's looks so too.
    auto *own = list->findChild<QPushButton *>(QStringLiteral("spbGetBill"));
    own->setToolTip(QStringLiteral("点单"));
    own->setEnabled(true);
    QCOMPARE(toolbarGetBill->property("actionAvailable"), QVariant(true));
    // While the action is available, the tip is the list button's own text with the toolbar
    // shortcut added, such as "点单 (Alt+.)". While it was off, the tip was the bare reason without
    // a shortcut.
    QCOMPARE(toolbarGetBill->toolTip(), QStringLiteral("点单 (%1)").arg(QKeySequence(Qt::ALT | Qt::Key_Period).toString(QKeySequence::NativeText)));
    QVERIFY(toolbarGetBill->accessibleDescription().isEmpty());
    // A refused action leaves the list as it is.
    press(main, QStringLiteral("spbPayBill"));
    QCOMPARE(db.messages.texts(), QStringList{Refusal});
    // Still the opening and the one spbGetBill from before: the refusal came before the list's
    // handler was reached.
    QCOMPARE(list->calls.size(), 2);

    // Without the list the button opens it, which it always can.
    own->setEnabled(false);
    QCOMPARE(toolbarGetBill->property("actionAvailable"), QVariant(false));
    // The toolbar's booking replaces an open booking form by an empty one.
    press(main, QStringLiteral("spbDest"));
    // The list's button was turned off just before, so this is a true change from false to true,
    // caused by the list giving way to the booking form. list and own belong to the replaced form
    // and must not be used from here on.
    QCOMPARE(toolbarGetBill->property("actionAvailable"), QVariant(true));
    QPointer<QWidget> booking = main.CurrentWorkForm();
    press(main, QStringLiteral("spbDest"));
    // The replaced form may be deleted only once the event loop runs, so the check waits. The
    // QPointer turns null on deletion, where a plain pointer would dangle.
    QTRY_VERIFY(booking.isNull());
    QCOMPARE(main.CurrentWorkFormClass(), QStringLiteral("TfrmDestine"));
    // ... while the panel button keeps it.
    QWidget *kept = main.CurrentWorkForm();
    press(main, QStringLiteral("b24"));
    QCOMPARE(main.CurrentWorkForm(), kept);
}

void TestNavigation::panelAndToolbarOpeners()
{
    TestDatabase db;
    logIn(db, QStringLiteral("A"));
    TfrmMain main;
    main.show();
    // BitBtn6 with the list embedded keeps it, its day and its selection.
    press(main, QStringLiteral("BitBtn6"));
    StandIn *list = embedded(main);
    press(main, QStringLiteral("BitBtn6"));
    // The same pointer together with a single recorded call shows that the second press neither
    // rebuilt the list nor opened it again for today.
    QCOMPARE(embedded(main), list);
    QCOMPARE(list->calls, QStringList{"OpenDestineList 1"});

    // bt63 keeps an embedded board; SpeedButton24 and "显示桌面" replace it by a new one.
    press(main, QStringLiteral("bt63"));
    QPointer<StandIn> board = embedded(main);
    press(main, QStringLiteral("bt63"));
    QCOMPARE(embedded(main), board.data());
    QCOMPARE(board->calls, QStringList{"OpenRoomBoard 1"});
    for (const QString &fresh : {QStringLiteral("SpeedButton24"), mainMenuControl("来电管理", "显示桌面")}) {
        press(main, fresh);
        // Has to come before board is pointed at the new form, which the next round of the loop
        // then watches in the same way.
        QTRY_VERIFY(board.isNull());
        board = embedded(main);
        QCOMPARE(main.CurrentWorkFormClass(), BoardClass);
        QCOMPARE(board->calls, QStringList{"OpenRoomBoard 1"});
    }
}

void TestNavigation::reportsAskForTheirOwnFunction()
{
    TestDatabase db;
    // Only one of the report functions is granted, so b55 opening and b56 being refused shows that
    // the right is checked for each report and not for reports as a whole.
    logIn(db, QStringLiteral("B"), {QStringLiteral("营业日报表")});
    TfrmMain main;
    main.show();
    press(main, QStringLiteral("b55"));
    QCOMPARE(main.CurrentWorkFormClass(), QStringLiteral("TfrmDaySta"));
    press(main, QStringLiteral("b56"));
    QCOMPARE(db.messages.texts(), QStringList{Refusal});
    QCOMPARE(main.CurrentWorkFormClass(), QStringLiteral("TfrmDaySta"));

    // Each report control names the function of its own report.
    const QList<std::pair<QString, QString>> reports{
        {"b9", "消费统计分析"}, {"b55", "营业日报表"}, {"b56", "营业月报表"}, {"b61", "成本明细"},
        {"b62", "付款记录"}, {"b60", "员工报表"}, {"b63", "收银报表"},
        {mainMenuControl("收入分析", "房台酒菜查询"), "消费统计分析"},
        {mainMenuControl("收入分析", "每日营业明细"), "营业日报表"},
        {mainMenuControl("收入分析", "每月营业明细"), "营业月报表"},
        {mainMenuControl("收入分析", "部门成本分析"), "成本明细"},
        {mainMenuControl("收入分析", "付款明细记录"), "付款记录"},
        {mainMenuControl("收入分析", "员工销售查询"), "员工报表"},
        {mainMenuControl("收入分析", "收银明细查询"), "收银报表"}};
    // Seven buttons and then the seven menu items for the same functions. The names are read from
    // the command table without a press, so the missing grants do not matter here.
    for (const auto &[control, function] : reports)
        QCOMPARE(FindNavCommand(control)->functionName(), function);
}

void TestNavigation::commentsAndHistoryNarrowForNonAdministrators()
{
    TestDatabase db;
    logIn(db, QStringLiteral("B"), {QStringLiteral("客户留言查询"), QStringLiteral("消费历史查询")});
    TfrmMain main;
    main.show();
    press(main, QStringLiteral("b27"));
    // Flag 1 with id 0 is the narrowing call made for a member. The administrator below gets the
    // same form without any call.
    QCOMPARE(embedded(main)->calls, QStringList{"ShowComments 1 0"});
    press(main, QStringLiteral("BitBtn4"));
    QCOMPARE(embedded(main)->calls, QStringList{"ShowConsumeHistory 1 0"});
    // The menu items only open their forms.
    press(main, mainMenuControl("档案编辑", "客户留言"));
    QCOMPARE(main.CurrentWorkFormClass(), QStringLiteral("TfrmServComment"));
    QCOMPARE(embedded(main)->calls, QStringList());

    // The window stays open while the user changes, so the BitBtn4 press below also shows that the
    // user's type is looked up at the press and not kept from when the window was built.
    logIn(db, QStringLiteral("A"));
    press(main, QStringLiteral("BitBtn4"));
    QCOMPARE(main.CurrentWorkFormClass(), QStringLiteral("TfrmConsumeHistory"));
    QCOMPARE(embedded(main)->calls, QStringList());
    QCOMPARE(db.messages.texts(), QStringList());
}

void TestNavigation::menuShortcutsAndAccelerators()
{
    TestDatabase db;
    logIn(db, QStringLiteral("B"), {QStringLiteral("结帐")});
    TfrmMain main;
    main.resize(1024, 768);
    main.show();
    QApplication::setActiveWindow(&main);
    // Qt delivers these shortcuts only in the active window, so without the wait the key presses
    // could go nowhere.
    QVERIFY(QTest::qWaitForWindowActive(&main));

    // F11 without "操作权限管理" is refused like the panel button.
    QTest::keyClick(&main, Qt::Key_F11);
    QCOMPARE(db.messages.texts(), QStringList{Refusal});
    QVERIFY(!main.CurrentWorkForm());
    db.messages.clear();

    // Alt+, is the checkout's, never the calendar's.
    QTest::keyClick(&main, ',', Qt::AltModifier);
    // A button's accelerator clicks it a moment later, as a pressed button shows itself.
    QTRY_COMPARE(main.CurrentWorkFormClass(), ListClass);
    QVERIFY(main.tChooseTime()->isHidden());
    QTest::keyClick(&main, Qt::Key_9, Qt::AltModifier);
    QTRY_VERIFY(main.findChild<QFrame *>("paSys")->isVisible());
    QVERIFY(!main.CurrentWorkForm());

    // F2 shows the system panel; Ctrl+C (no text field focused) opens the calendar.
    QTest::keyClick(&main, Qt::Key_6, Qt::AltModifier);
    QTRY_VERIFY(main.findChild<QFrame *>("paForv")->isVisible());
    QTest::keyClick(&main, Qt::Key_F2);
    // No waiting is needed here: a menu action's shortcut triggers it at once, unlike the button
    // accelerators above.
    QVERIFY(main.findChild<QFrame *>("paSys")->isVisible());
    QTest::keyClick(&main, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(main.tChooseTime()->isVisible());

    const QList<QAction *> actions = main.findChildren<QAction *>();
    // An unknown control gives an empty sequence, which fails the comparisons below because each
    // of them expects a real key.
    auto shortcutOf = [&](const QString &control) {
        for (QAction *action : actions)
            if (action->objectName() == control)
                return action->shortcut();
        return QKeySequence();
    };
    QCOMPARE(shortcutOf(mainMenuControl("权限设置", "员工操作权限")), QKeySequence(Qt::Key_F11));
    QCOMPARE(shortcutOf(mainMenuControl("收入分析", "收银明细查询")), QKeySequence(Qt::CTRL | Qt::Key_P));
    QCOMPARE(shortcutOf(QStringLiteral("退 出")), QKeySequence(Qt::Key_F1));
    QCOMPARE(main.findChild<QToolButton *>("spbPayBill")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Comma));
    // Two active shortcuts on the same key are ambiguous in Qt and neither one fires, so Alt+, may
    // belong to the checkout alone.
    QVERIFY(main.findChild<QToolButton *>("spbWnl")->shortcut().isEmpty());
    // With this policy a click on the toolbar leaves the keyboard focus in the field the user was
    // typing in.
    QCOMPARE(main.findChild<QToolButton *>("spbGetBill")->focusPolicy(), Qt::NoFocus);
    QCOMPARE(main.findChild<QToolButton *>("spbGetBill")->size(), QSize(96, 67));
}

void TestNavigation::editingKeysEditAFocusedField()
{
    TestDatabase db;
    // An administrator is refused nothing, so a menu shortcut that took one of the keys would
    // replace the holder or show the calendar, and the last two checks would catch it.
    logIn(db, QStringLiteral("A"));
    TfrmMain main;
    main.resize(1024, 768);
    main.show();
    QApplication::setActiveWindow(&main);
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QVERIFY(main.ShowWorkForm(QStringLiteral("TstHolder")));
    auto *field = main.CurrentWorkForm()->findChild<QLineEdit *>(QStringLiteral("field"));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    field->insert(QStringLiteral("张三"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier); // select all, not the customer file
    // An empty field proves two things at once: Ctrl+A selected the whole text and Ctrl+X cut it.
    // The paste that follows gets the text back from the clipboard, and the undo takes only that
    // paste away again.
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier); // cut, not the front-desk list
    QCOMPARE(field->text(), QString());
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier); // paste, not a fresh board
    QCOMPARE(field->text(), QStringLiteral("张三"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier); // undo, not the booking form
    QCOMPARE(field->text(), QString());
    QCOMPARE(main.CurrentWorkFormClass(), QStringLiteral("TstHolder"));
    QVERIFY(main.tChooseTime()->isHidden());
}

void TestNavigation::unknownFormIsToldThroughMessages()
{
    TestDatabase db;
    logIn(db, QStringLiteral("A"));
    TfrmMain main;
    NavCommand missing{QStringLiteral("x"), -1, -1, CommandKind::OpenForm, QStringLiteral("TfrmNotBuilt")};
    main.RunCommand(missing);
    QCOMPARE(db.messages.shown.size(), 1);
    QVERIFY(db.messages.shown.first().text.contains(QStringLiteral("TfrmNotBuilt")));
    QCOMPARE(db.messages.shown.first().icon, MessageIcon::Error);
}

void TestNavigation::formsOpenOtherFormsThroughTheGate_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("grants");
    QTest::addColumn<bool>("opens");
    // Taking the name from the command table keeps the grant right if the function is renamed
    // there.
    const QString rooms = FindNavCommand(QStringLiteral("BitBtn11"))->functionName();
    QTest::newRow("administrator") << "A" << QStringList() << true;
    QTest::newRow("member with the right") << "B" << QStringList{rooms} << true;
    QTest::newRow("member without it") << "B" << QStringList() << false;
}

// The empty board's room editors open as the navigation opens them: a member without the
// function's right is told to ask an administrator and stays where he is.
void TestNavigation::formsOpenOtherFormsThroughTheGate()
{
    QFETCH(QString, type);
    QFETCH(QStringList, grants);
    QFETCH(bool, opens);
    TestDatabase db;
    logIn(db, type, grants);
    TfrmMain main;
    // The holder belongs to no function: embedded as an administrator would.
    appState().UserType = QStringLiteral("A");
    QVERIFY(main.ShowWorkForm(QStringLiteral("TstHolder")));
    appState().UserType = type;
    // appState holds a callable that lets forms open other forms without knowing the main window.
    // It must be set once the window exists, even if the window was never shown.
    QVERIFY(appState().openWorkForm);
    appState().openWorkForm(QStringLiteral("TfrmRoom"));
    QCOMPARE(main.CurrentWorkFormClass(), QStringLiteral("TstHolder")); // not inside the caller's handler
    // Delivers the queued opening. The form that asks may be the very one being replaced, so it
    // must not be closed while its own handler is still running.
    QCoreApplication::processEvents();
    QCOMPARE(main.CurrentWorkFormClass(), opens ? QStringLiteral("TfrmRoom") : QStringLiteral("TstHolder"));
    QCOMPARE(db.messages.texts(), opens ? QStringList() : QStringList{Refusal});
}

void TestNavigation::calendarLayout_data()
{
    // Cells count from 0 and weeks start on Sunday, so firstCell is the number of days from Sunday
    // to the 1st, and lastCell is firstCell plus the days in the month minus one: 6 + 31 - 1 = 36
    // for August, 0 + 28 - 1 = 27 for February.
    QTest::addColumn<QDate>("month");
    QTest::addColumn<int>("firstCell");
    QTest::addColumn<int>("lastCell");
    // August 2026 starts on a Saturday: day 1 in the seventh cell, all six weeks used.
    QTest::newRow("starts on Saturday") << QDate(2026, 8, 15) << 6 << 36;
    // February 2026 starts on a Sunday and fills exactly four weeks.
    QTest::newRow("four-week February") << QDate(2026, 2, 10) << 0 << 27;
}

void TestNavigation::calendarLayout()
{
    QFETCH(QDate, month);
    QFETCH(int, firstCell);
    QFETCH(int, lastCell);
    TestDatabase db;
    // The fixed clock puts today in February 2026, so just one of the two rows can show the colour
    // for today.
    db.clock.set(QDateTime(QDate(2026, 2, 18), QTime(10, 0)));
    TDatePanel panel;
    panel.resize(700, 560);
    panel.show();
    panel.setDate(month);
    for (int index = 0; index < TDatePanel::CellCount; ++index) {
        TDayPanel *cell = panel.cell(index);
        // Cells outside the month stay in place but have an invalid date and no number; days of
        // the neighbouring months are not shown. Inside it, cell 6 of August gives 6 - 6 + 1 = 1.
        const bool inMonth = index >= firstCell && index <= lastCell;
        QCOMPARE(cell->date().isValid(), inMonth);
        QCOMPARE(cell->numberText(), inMonth ? QString::number(index - firstCell + 1) : QString());
    }
    QCOMPARE(panel.cell(firstCell)->date(), QDate(month.year(), month.month(), 1));
    QCOMPARE(panel.titleText(), QStringLiteral("日程安排表          ") + month.toString("yyyy年-MM月"));
    // Today's cell has its own colour only in today's month.
    const QColor today(0xb5, 0xe3, 0xe8);
    bool todayShown = false;
    for (int index = firstCell; index <= lastCell; ++index)
        todayShown |= panel.cell(index)->palette().color(QPalette::Window) == today;
    QCOMPARE(todayShown, month.month() == 2);
    // Eight bands of equal height: title, weekdays, six weeks.
    QCOMPARE(panel.cell(0)->height(), panel.contentsRect().height() / 8);
}

void TestNavigation::calendarMonthButtonsClipTheDay()
{
    TestDatabase db;
    TDatePanel panel;
    panel.setDate(QDate(2026, 3, 31));
    QSignalSpy back(&panel, &TDatePanel::OnLeftButtonClick);
    click(&panel, "leftButton");
    QCOMPARE(panel.Date(), QDate(2026, 2, 28));
    // Exactly one signal for one click; a second would make a listener do its work twice.
    QCOMPARE(back.size(), 1);
    QVERIFY(panel.titleText().endsWith(QStringLiteral("2026年-02月")));
    click(&panel, "rightButton");
    // The day is clipped for good: March 31 became February 28, and going forward again gives
    // March 28 because the 31 is not remembered.
    QCOMPARE(panel.Date(), QDate(2026, 3, 28));
}

void TestNavigation::calendarCountsAndDayClick()
{
    TestDatabase db;
    // The calendar opens on the clock's day, so this is what puts May 2026 on show without paging.
    db.clock.set(QDateTime(QDate(2026, 5, 20), QTime(10, 0)));
    logIn(db, QStringLiteral("A"));
    RecordFixture rows(db);
    const int room = rows.room(QStringLiteral("牡丹厅"), rows.roomType(QStringLiteral("包间")));
    const QDate day(2026, 5, 12);
    for (int i = 0; i < 3; ++i)
        rows.booking(room, QDateTime(day, QTime(18, i)), QStringLiteral("JF0"));
    for (int i = 0; i < 2; ++i)
        rows.booking(room, QDateTime(day, QTime(12, i)), QStringLiteral("JF1"));
    for (int i = 0; i < 5; ++i)
        rows.booking(room, QDateTime(day, QTime(11, i)), QStringLiteral("JF4"));
    // The last second of May and, on the next line, the first moment of June mark both sides of
    // the month's end: the first must count for the 31st, the second must not appear until the
    // calendar is moved to June.
    rows.booking(room, QDateTime(QDate(2026, 5, 31), QTime(23, 59, 59)), QStringLiteral("JF4"));
    rows.booking(room, QDateTime(QDate(2026, 6, 1), QTime(0, 0)), QStringLiteral("JF0")); // next month

    TfrmMain main;
    main.resize(1024, 768);
    main.show();
    QVERIFY(main.ShowWorkForm(QStringLiteral("TstHolder")));
    press(main, QStringLiteral("spbWnl"));
    TDatePanel *calendar = main.tChooseTime();
    QCOMPARE(calendar->Date(), QDate(2026, 5, 20));
    QCOMPARE(calendar->DayText(12), QStringLiteral("预定数:3\n消费数:2\n结帐数:5"));
    QCOMPARE(calendar->DayText(31), QStringLiteral("\n结帐数:1"));
    QCOMPARE(calendar->DayText(1), QString());
    // Found by its date so that the test does not repeat the layout arithmetic. The pointer is
    // used again after paging to June and back, so it relies on the panel filling the same cells
    // anew.
    TDayPanel *cell12 = nullptr;
    for (int index = 0; index < TDatePanel::CellCount; ++index)
        if (calendar->cell(index)->date() == day)
            cell12 = calendar->cell(index);
    QCOMPARE(cell12->text(), calendar->DayText(12));

    // The next month counts again; its first day has the one booking.
    click(calendar, "rightButton");
    QCOMPARE(calendar->DayText(1), QStringLiteral("预定数:1"));
    QCOMPARE(calendar->DayText(12), QString());
    click(calendar, "leftButton");

    // A click on an empty cell does nothing; one on a day's text opens that day's list.
    QTest::mouseClick(calendar->cell(41), Qt::LeftButton);
    // May 2026 starts on a Friday, so its 31 days take cells 5 to 35 and cell 41 has no date.
    QVERIFY(calendar->isVisible());
    // A text edit receives its mouse events on the viewport, so the click goes there and must
    // still reach the day cell around it.
    QTest::mouseClick(cell12->findChild<QPlainTextEdit *>("memo")->viewport(), Qt::LeftButton);
    QVERIFY(calendar->isHidden());
    QCOMPARE(calendar->ClickedDate(), day);
    QCOMPARE(main.CurrentWorkFormClass(), ListClass);
    // A day click passes mode 0 with the chosen date, where the list buttons pass mode 1 and no
    // date.
    QCOMPARE(embedded(main)->calls, QStringList{"OpenDestineList 0 2026-05-12"});
}

void TestNavigation::calendarDayTexts_data()
{
    QTest::addColumn<DayCounts>("counts");
    QTest::addColumn<QString>("text");
    using Counts = DayCounts;
    QTest::newRow("all three") << Counts{{"JF0", 3}, {"JF1", 2}, {"JF4", 5}} << "预定数:3\n消费数:2\n结帐数:5";
    // The lines for JF1 and JF4 bring their line break with them, even when nothing stands above,
    // so the text starts with an empty line.
    QTest::newRow("paid only") << Counts{{"JF4", 5}} << "\n结帐数:5";
    QTest::newRow("other state counts as booked") << Counts{{"JF2", 4}} << "预定数:4";
    // A state with a count of zero adds no line: the text is the same as if JF0 were not in the
    // list.
    QTest::newRow("zero changes nothing") << Counts{{"JF0", 0}, {"JF1", 1}} << "\n消费数:1";
}

void TestNavigation::calendarDayTexts()
{
    // The alias is needed because a macro would take the comma inside std::pair<QString, int> for
    // the end of an argument.
    QFETCH(DayCounts, counts);
    QFETCH(QString, text);
    QCOMPARE(CalendarDayText(counts), text);
}

void TestNavigation::loginMasksWithStarsAndIgnoresEscape()
{
    TestDatabase db;
    ScriptedModalRunner runner;
    // appState keeps only a pointer, so the runner must live until Login has returned.
    appState().modalRunner = &runner;
    // Results are carried out of the lambda and checked afterwards, because a failing QVERIFY
    // returns without a value and the lambda has to return the dialog's result.
    bool escapeKeptOpen = false;
    int passwordCharacter = 0;
    runner.steps = {[&](QDialog &dialog) {
        auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("EditPassword"));
        passwordCharacter = password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password);
        // Counts closings of the dialog. Escape is sent to the dialog and to the password field,
        // since a line edit passes the key on to its parent, where QDialog would normally reject.
        QSignalSpy closed(&dialog, &QDialog::finished);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(password, Qt::Key_Escape);
        // Has to be read before the LogoutBtn click below, which closes the dialog and would be
        // counted as well.
        escapeKeptOpen = closed.isEmpty();
        // A refusal is a plain box: no caption, no icon.
        dialog.findChild<QLineEdit *>(QStringLiteral("EditUser"))->setText(QStringLiteral("nobody"));
        password->setText(QStringLiteral("x"));
        QTest::keyClick(password, Qt::Key_Return);
        dialog.findChild<QPushButton *>(QStringLiteral("LogoutBtn"))->click();
        return dialog.result();
    }};
    QString type, name, id, level;
    TFormLogin login;
    // Login shows its dialog through the runner, which runs the step above in place of a user. It
    // returns false because the only attempt was refused and the dialog was then left by
    // LogoutBtn.
    QVERIFY(!login.Login(QStringLiteral("1.0"), type, name, id, level));
    QVERIFY(escapeKeptOpen);
    QCOMPARE(passwordCharacter, int('*'));
    QCOMPARE(db.messages.shown.size(), 1);
    QCOMPARE(db.messages.shown.first().text, QStringLiteral("用户名或密码错误!"));
    QCOMPARE(db.messages.shown.first().caption, QString());
    QCOMPARE(db.messages.shown.first().icon, MessageIcon::None);
}

// Creates the QApplication that the widgets need. The include after it brings in the meta-object
// code for the Q_OBJECT classes defined in this source file, without which it would not link.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
