/*
 * Drives the login window, the main window and the small wait window through their public calls
 * and their named child widgets, with stub forms embedded where real working forms would be. A
 * modal dialog is played by a step queued in a ScriptedModalRunner, and a question by an answer
 * queued in the TestDatabase's messages. Both must be queued before the call that needs them,
 * because the dialog or question comes up inside that call. The messages shown are recorded and
 * compared as exact text. Tests and windows share appState(), which carries the user and the
 * runners, and FormRegistry, whose entries outlive a single test and so make the order of the
 * tests matter.
 */
#include "FormRegistry.h"
#include "FunctionClassUnit.h"
#include "PasswordHash.h"
#include "RecordingProcessStarter.h"
#include "ScriptedModalRunner.h"
#include "UnitMain.h"
#include "Unitlogin.h"
#include "frmwaitUnit.h"
#include "uDAL.h"

#include "RecordFixture.h"
#include "TestDatabase.h"
#include "UncleanRun.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

namespace {

// A working form with two fields and a memo, closing like any form.
class TstPlainForm : public QWidget {
public:
    // The caption ends up in the main window's title, so the title checks depend on this exact
    // text. Creating the fields in the order first, second, memo also sets Qt's default tab order,
    // which the Enter test follows.
    TstPlainForm()
    {
        setWindowTitle(QStringLiteral("普通窗体"));
        first = new QLineEdit(this);
        first->setObjectName(QStringLiteral("first"));
        second = new QLineEdit(this);
        second->setObjectName(QStringLiteral("second"));
        memo = new QPlainTextEdit(this);
        memo->setObjectName(QStringLiteral("memo"));
        // There is no layout, so without these moves the three children would lie on top of each
        // other in the top left corner.
        second->move(0, 30);
        memo->move(0, 60);
    }
    // Children owned by the form: these pointers are valid only as long as the form lives.
    QLineEdit *first;
    QLineEdit *second;
    QPlainTextEdit *memo;
};

// A working form whose own close handler refuses (as one that asks "save first?" would).
class TstRefusingForm : public QWidget {
public:
    TstRefusingForm() { setWindowTitle(QStringLiteral("不肯关闭")); }
    // Counts close events, so a test can tell a form that was asked and refused from one that was
    // never asked.
    int closeAsked = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closeAsked;
        // An ignored close event makes QWidget::close() return false and leaves the widget
        // showing.
        event->ignore();
    }
};

// Stands in for the room board, which comes with the reservations.
class TstRoomBoard : public QWidget {
    Q_OBJECT
public:
    // One entry per call, so a comparison with a one-element list checks both the argument and
    // that the board was opened exactly once.
    QStringList modes;
public slots:
    void OpenRoomBoard(const QString &mode) { modes.append(mode); }
};

// Stands in for the front-desk list: counts the runs of its 点单 handler.
class TstDestineList : public QWidget {
    Q_OBJECT
public:
    QStringList modes;
    int orders = 0;
public slots:
    // With the default argument moc lists this slot under two signatures, one with the date and
    // one without, so a call by name finds it either way. The date itself is ignored.
    void OpenDestineList(const QString &mode, const QDate & = QDate()) { modes.append(mode); }
    void spbGetBillClick() { ++orders; }
};

// Makes the two forms available under their class names for ShowWorkForm. The room board and the
// front-desk list are left out here: their tests register them, and the timer test needs to start
// without a board.
TALVORI_REGISTER_FORM(TstPlainForm)
TALVORI_REGISTER_FORM(TstRefusingForm)

// The test forms belong to no function: only an administrator may have them embedded.
struct AdministratorDatabase : TestDatabase {
    // The base constructor has already run, so this user type is set on top of whatever it
    // prepared.
    AdministratorDatabase() { appState().UserType = QStringLiteral("A"); }
};

// These texts are compared for equality, so the mix of half-width and full-width punctuation has
// to stay exactly as it is.
const QString QuoteRefused = QStringLiteral("用户名或密码中不允许输入单引号,请重新输入!");
const QString WrongPassword = QStringLiteral("用户名或密码错误!");
const QString InvalidUser = QStringLiteral("用户为无效用户!");
const QString ExitQuestion = QStringLiteral("确定退出本系统吗？");

// suspended: "暂停使用" ticked.
void addStaff(TestDatabase &db, const QString &login, const QString &name, const QVariant &type,
              const QString &password, bool suspended = false)
{
    RecordFixture fixture(db);
    // The fixture takes the password before the type, the other way round from addStaff. The 3 is
    // the level that the login tests expect back as "3". A null QVariant as type stores an account
    // whose type was never set.
    const int id = fixture.staff(login, name, password, type, 3);
    if (suspended)
        fixture.setSuspended(id, true);
}

// Types into the login window and presses Enter in the password field, as a person would.
ScriptedModalRunner::Step typeLogin(const QString &login, const QString &password)
{
    // The texts are captured by value because the step runs later, inside the login's modal run,
    // when the arguments of typeLogin are gone.
    return [login, password](QDialog &dialog) {
        auto *user = dialog.findChild<QLineEdit *>(QStringLiteral("EditUser"));
        auto *secret = dialog.findChild<QLineEdit *>(QStringLiteral("EditPassword"));
        user->setText(login);
        secret->setText(password);
        QTest::keyClick(secret, Qt::Key_Return);
        // keyClick delivers the key before it returns, so the dialog has already dealt with the
        // Enter when its result is read.
        return dialog.result();
    };
}

// Keyboard focus needs an active window. The result is false if the window does not become active
// in time, so callers check it before they send keys.
bool activate(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

} // namespace

// QtTest runs the private slots in the order declared here, and that order counts:
// loginFillsStatusBarAndUser expects the timer to be still waiting for a room board, so it has to
// stay before timerOpensTheBoardOnceItExists, which registers one for the rest of the run.
class TestShell : public QObject {
    Q_OBJECT

private slots:
    void askingForTheEmbeddedClassKeepsTheForm();
    void anotherClassFreesARefusingForm();
    void formClosingItselfObeysItsOwnHandler();
    void unknownClassIsAnErrorTheCallerSees();
    void navPanelsShowOneAtATime();
    void exitAnsweredNoKeepsEverything();
    void exitAnsweredYesFreesFormAndRights();
    void login_data();
    void login();
    void quoteIsRefusedBeforeTheDatabase();
    void loginBannerShowsTheProgramsVersion();
    void loginFillsStatusBarAndUser();
    void aDatabaseEveryoneMayReadIsToldAfterLogin();
    void timerOpensTheBoardOnceItExists();
    void loginChecksTheFileOnlyWhenItCanFindSomething();
    void frontDeskToolbarOpensTheListThenActs();
    void startProgramAndExit();
    void enterMovesFocusExceptInMemo();
    void waitWindowTexts();
    void waitWindowBlocksInputUntilClosed();
};

void TestShell::askingForTheEmbeddedClassKeepsTheForm()
{
    AdministratorDatabase db;
    TfrmMain main;
    QVERIFY(main.ShowWorkForm("TstPlainForm"));
    auto *form = static_cast<TstPlainForm *>(main.CurrentWorkForm());
    // The text serves as a mark: a form built anew would come up with an empty field.
    form->first->setText(QStringLiteral("选中的内容"));
    // False here means that nothing was opened, not that something failed. The empty
    // workFormError() checked below is what tells this case from an unknown class.
    QVERIFY(!main.ShowWorkForm("TstPlainForm"));
    QCOMPARE(main.CurrentWorkForm(), form);
    QCOMPARE(form->first->text(), QStringLiteral("选中的内容"));
    QCOMPARE(form->parentWidget(), main.Panel3());
    QVERIFY(main.workFormError().isEmpty());
    // The title: banner, the form's caption, one blank.
    QCOMPARE(main.windowTitle(), TfrmMain::BannerText + QStringLiteral("普通窗体 "));
}

void TestShell::anotherClassFreesARefusingForm()
{
    AdministratorDatabase db;
    TfrmMain main;
    QVERIFY(main.ShowWorkForm("TstRefusingForm"));
    // A QPointer turns null when its widget is deleted, so it can still be tested after the main
    // window has let go of the form.
    QPointer<QWidget> refusing = main.CurrentWorkForm();
    QVERIFY(main.ShowWorkForm("TstPlainForm"));
    QCOMPARE(main.CurrentWorkFormClass(), QStringLiteral("TstPlainForm"));
    QVERIFY(!main.HostClosing());
    // QTRY_VERIFY keeps the event loop running while it waits, which a deferred deletion needs in
    // order to happen.
    QTRY_VERIFY(refusing.isNull());
    QCOMPARE(main.windowTitle(), TfrmMain::BannerText + QStringLiteral("普通窗体 "));
}

void TestShell::formClosingItselfObeysItsOwnHandler()
{
    AdministratorDatabase db;
    TfrmMain main;
    QVERIFY(main.ShowWorkForm("TstRefusingForm"));
    auto *refusing = static_cast<TstRefusingForm *>(main.CurrentWorkForm());
    // Closing the form directly goes through its own closeEvent, so the refusal holds and the form
    // stays both embedded and shown.
    QVERIFY(!refusing->close());
    QCOMPARE(refusing->closeAsked, 1);
    QCOMPARE(main.CurrentWorkForm(), refusing);
    QVERIFY(!refusing->isHidden());

    // CloseWorkForm asks the form too; only replacing it or exiting overrides the refusal.
    main.CloseWorkForm();
    QCOMPARE(refusing->closeAsked, 2);
    QCOMPARE(main.CurrentWorkForm(), refusing);
    QVERIFY(main.ShowWorkForm("TstPlainForm"));
    QPointer<QWidget> plain = main.CurrentWorkForm();
    QVERIFY(plain->close());
    // The main window forgets the form at once, while the object itself may live until the event
    // loop runs again. That is why the next check waits and this one does not.
    QVERIFY(!main.CurrentWorkForm());
    QTRY_VERIFY(plain.isNull());
    // With no form the title is the banner alone, without the blank that separates it from a
    // caption.
    QCOMPARE(main.windowTitle(), TfrmMain::BannerText.trimmed());
    // With the form gone, the same class can be embedded again.
    QVERIFY(main.ShowWorkForm("TstPlainForm"));
}

void TestShell::unknownClassIsAnErrorTheCallerSees()
{
    AdministratorDatabase db;
    TfrmMain main;
    QVERIFY(main.ShowWorkForm("TstPlainForm"));
    QPointer<QWidget> previous = main.CurrentWorkForm();
    // A failed request still costs the form that was open: the main window ends up with no working
    // form, not with the previous one.
    QVERIFY(!main.ShowWorkForm("TfrmNoSuchForm"));
    QVERIFY(main.workFormError().contains("TfrmNoSuchForm"));
    QVERIFY(!main.CurrentWorkForm());
    QTRY_VERIFY(previous.isNull());
    QString error;
    // The same failure through the static factory, which returns null and gives its reason in the
    // string passed in.
    QVERIFY(!TfrmMain::CreateFormByClassName("TfrmNoSuchForm", &error));
    QVERIFY(!error.isEmpty());
}

void TestShell::navPanelsShowOneAtATime()
{
    AdministratorDatabase db;
    TfrmMain main;
    main.resize(1200, 800);
    // isVisible() is true only if the parents are shown too, so the panel checks further down need
    // the main window on screen.
    main.show();
    const QStringList panels{"paDestine", "paServ", "paForv", "paReso", "paBack", "paDep", "paSta", "paSys", "paPic"};
    for (const QString &name : panels)
        QVERIFY2(main.findChild<QFrame *>(name)->isHidden(), qPrintable(name));
    QVERIFY(main.ShowWorkForm("TstPlainForm"));
    main.ShowNavPanel(QStringLiteral("paSta"));
    // Compares both ways for each name: paSta has to be visible and the other eight must not be.
    for (const QString &name : panels)
        QCOMPARE(main.findChild<QFrame *>(name)->isVisible(), name == "paSta");
    QVERIFY(main.findChild<QFrame *>("paToolBar")->isVisible());
    QVERIFY(main.CurrentWorkForm()->isVisible());

    // A section button closes the form and shows its panel.
    main.findChild<QToolButton *>("SpeedButton16")->click();
    QVERIFY(!main.CurrentWorkForm());
    QVERIFY(main.findChild<QFrame *>("paSys")->isVisible());
    QVERIFY(main.findChild<QFrame *>("paSta")->isHidden());
    QCOMPARE(main.findChild<QToolButton *>("b59")->accessibleName(), QStringLiteral("菜牌清空"));
    QCOMPARE(main.findChild<QToolButton *>("SpeedButton9")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_1));
}

void TestShell::exitAnsweredNoKeepsEverything()
{
    AdministratorDatabase db;
    TfrmMain main;
    main.show();
    QVERIFY(main.ShowWorkForm("TstPlainForm"));
    QWidget *form = main.CurrentWorkForm();
    // The answer must be waiting before close(), which asks the question and acts on it before it
    // returns.
    db.messages.answers = {MessageButton::No};
    QVERIFY(!main.close());
    QCOMPARE(db.messages.shown.size(), 1);
    const MessageBox box = db.messages.shown.first();
    QCOMPARE(box.text, ExitQuestion);
    QCOMPARE(box.caption, QStringLiteral("提示"));
    QCOMPARE(box.buttons, MessageButton::Yes | MessageButton::No);
    QVERIFY(main.isVisible());
    QCOMPARE(main.CurrentWorkForm(), form);
    QVERIFY(form->isVisible());
    // Answering No must come before the clean-up: the rights and the database connection are still
    // there, as the program goes on working with them.
    QVERIFY(FunctionRights());
    QVERIFY(db.connection().connected());
}

void TestShell::exitAnsweredYesFreesFormAndRights()
{
    AdministratorDatabase db;
    TfrmMain main;
    main.show();
    // The refusing form makes this the harder case: once the exit is confirmed, the form's own
    // refusal no longer counts.
    QVERIFY(main.ShowWorkForm("TstRefusingForm"));
    QPointer<QWidget> form = main.CurrentWorkForm();
    db.messages.answers = {MessageButton::Yes};
    QVERIFY(main.close());
    QVERIFY(!main.CurrentWorkForm());
    QTRY_VERIFY(form.isNull());
    QVERIFY(!FunctionRights());
    QVERIFY(!db.connection().connected());
}

// An empty message stands for a successful login. An empty name makes login() skip the comparison
// of name and level, as for user 0, whom addStaff does not create.
void TestShell::login_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message"); // empty: logged in
    QTest::addColumn<QString>("name");

    QTest::newRow("administrator") << "0" << "1" << "" << "";
    // Blanks around both entries are dropped: " 0 " and "  1 " log in just as "0" and "1" do.
    QTest::newRow("blanks around both") << " 0 " << "  1 " << "" << "";
    QTest::newRow("type B") << "bee" << "蜂蜜" << "" << "小蜂";
    // The stored login is "admin". The spelling "Admin" is treated as an unknown user, even with
    // the right password.
    QTest::newRow("case differs") << "Admin" << "pw" << WrongPassword << "";
    QTest::newRow("exact case") << "admin" << "pw" << "" << "管理员";
    QTest::newRow("wrong password") << "bee" << "蜂" << WrongPassword << "";
    QTest::newRow("unknown user") << "nobody" << "1" << WrongPassword << "";
    QTest::newRow("type never set") << "empty" << "pw" << InvalidUser << "";
    QTest::newRow("type blank") << "blank" << "pw" << InvalidUser << "";
    QTest::newRow("type N") << "nn" << "pw" << InvalidUser << "";
    // The account's type is "AB", so without the suspension it would not fall under the invalid
    // types tried above.
    QTest::newRow("suspended administrator") << "paused" << "pw" << InvalidUser << "";
    // The same suspended account with a wrong password gets the password message, so the password
    // is judged before the state of the account.
    QTest::newRow("suspended, wrong password") << "paused" << "px" << WrongPassword << "";
    QTest::newRow("quote in name") << "o'brien" << "pw" << QuoteRefused << "";
    QTest::newRow("quote in password") << "bee" << "a'b" << QuoteRefused << "";
}

void TestShell::login()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, name);
    TestDatabase db;
    addStaff(db, "bee", "小蜂", "B", "蜂蜜");
    addStaff(db, "admin", "管理员", "A", "pw");
    addStaff(db, "empty", "甲", QVariant(), "pw");
    addStaff(db, "blank", "乙", "  ", "pw");
    addStaff(db, "nn", "丙", "N", "pw");
    addStaff(db, "paused", "丁", "AB", "pw", true);
    ScriptedModalRunner runner;
    appState().modalRunner = &runner;
    runner.steps = {typeLogin(login, password)};

    TFormLogin window;
    QVERIFY(window.databaseReady());
    // The marks show whether Login wrote to its output arguments: after a refusal the type must
    // still read "untouched".
    QString type = "untouched", userName = "untouched", id = "untouched", level = "untouched";
    const bool loggedIn = window.Login("1.0", type, userName, id, level);
    QCOMPARE(loggedIn, message.isEmpty());
    if (loggedIn) {
        QVERIFY(db.messages.shown.isEmpty());
        QVERIFY(!db.connection().connected()); // the main window connects again when needed
        // Looks up the id by the trimmed login, because the row with " 0 " has to find the user
        // stored as "0".
        const QVariant expectedId = db.value("SELECT VIP_MANAGER_ID FROM VIP_MANAGER_TAB WHERE VIP_MANAGER_USERID = :l",
                                             {{"l", login.trimmed()}});
        QCOMPARE(id, expectedId.toString());
        if (!name.isEmpty()) {
            QCOMPARE(userName, name);
            QCOMPARE(level, QStringLiteral("3"));
        }
        QVERIFY(!type.trimmed().isEmpty());
    } else {
        // Comparing the whole list also proves that a refusal shows one message and not several.
        QCOMPARE(db.messages.texts(), QStringList{message});
        // Plain boxes: the text and OK, no caption or icon.
        QCOMPARE(db.messages.shown.first().icon, MessageIcon::None);
        QCOMPARE(db.messages.shown.first().caption, QString());
        QCOMPARE(type, QStringLiteral("untouched"));
        // Asks the window for its own focus widget, which works even when the window is not the
        // active one. After a refusal the user name is to be typed again first.
        QCOMPARE(window.focusWidget(), window.findChild<QLineEdit *>("EditUser"));
    }
}

void TestShell::loginBannerShowsTheProgramsVersion()
{
    TestDatabase db;
    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("2.7.1"));
    TFormLogin window;
    // The version is put back before the comparison, since a failing QCOMPARE returns at once and
    // would leave 2.7.1 to the later tests. The label was filled while the window was constructed,
    // so this does not alter it.
    QCoreApplication::setApplicationVersion(before);
    QCOMPARE(window.findChild<QLabel *>("Label5")->text(), QStringLiteral("版本 2.7.1"));
}

void TestShell::quoteIsRefusedBeforeTheDatabase()
{
    if (TestDatabase::onPostgres())
        QSKIP("an SQLite file taken away to show the database is not reached; the quote check is the same on a server");
    TestDatabase db;
    ScriptedModalRunner runner;
    appState().modalRunner = &runner;
    TFormLogin window;
    // From here on the database is gone: any access would fail with another message.
    db.connection().close();
    QVERIFY(QFile::remove(db.databaseFile()));
    runner.steps = {typeLogin("0", "1'--")};
    QString type, userName, id, level;
    QVERIFY(!window.Login("1.0", type, userName, id, level));
    QCOMPARE(db.messages.texts(), QStringList{QuoteRefused});
    // SQLite creates a missing file when a connection starts using it, so the file's continued
    // absence shows that the quote was refused without touching the database.
    QVERIFY(!QFile::exists(db.databaseFile()));

    // And the same window tells a failed database apart from a wrong password.
    runner.steps = {typeLogin("0", "1")};
    // A folder of the same name keeps SQLite from creating a new empty file there, so the
    // connection is bound to fail.
    QDir(db.path()).mkpath(QFileInfo(db.databaseFile()).fileName()); // a folder where the file was
    db.messages.clear();
    QVERIFY(!window.Login("1.0", type, userName, id, level));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("数据库登录失败")});
}

void TestShell::loginFillsStatusBarAndUser()
{
    TestDatabase db;
    addStaff(db, "bee", "小蜂", "B", "蜂蜜");
    ScriptedModalRunner runner;
    appState().modalRunner = &runner;
    runner.steps = {typeLogin("bee", "蜂蜜")};
    TfrmMain main;
    // FormShow runs the login itself and returns whether the program may go on, so the scripted
    // step has to be in place by now.
    QVERIFY(main.FormShow());
    QCOMPARE(main.findChild<QLabel *>("StatusBarPanel1")->text(), QStringLiteral("小蜂"));
    QCOMPARE(main.findChild<QLabel *>("StatusBarPanel0")->text(), QStringLiteral("用户："));
    // Which database this desk works on: the data directory, or the server, database and user.
    const QString database = main.findChild<QLabel *>("StatusBarDatabase")->text();
    if (TestDatabase::onPostgres())
        QVERIFY2(database.startsWith(QStringLiteral("数据库：PostgreSQL 数据库 ") + db.databaseFile() + QStringLiteral("（服务器 "))
                     && database.contains(QStringLiteral("用户 ")),
                 qPrintable(database));
    else
        QCOMPARE(database, QStringLiteral("数据库：SQLite，数据目录 ") + db.path());
    QCOMPARE(appState().UserName, QStringLiteral("小蜂"));
    QCOMPARE(appState().UserType, QStringLiteral("B"));
    QCOMPARE(appState().UserLevelId, QStringLiteral("3"));
    QVERIFY(!appState().isAdministrator());
    QVERIFY(!appState().ExeDir.isEmpty() && !appState().ExeDir.endsWith('/'));
    QVERIFY(main.isMaximized());
    QVERIFY(DBPool());
    // The timer is still running because no room board has been registered at this point of the
    // run.
    QVERIFY(main.timeDd()->isActive());
    QCOMPARE(main.timeDd()->interval(), 500);
    // The maintenance dialogs' settings.
    QCOMPARE(main.DlgSave.defaultSuffix, QStringLiteral("dat"));
    QVERIFY(main.DlgSave.confirmOverwrite);
    QCOMPARE(main.DlgOpen.filter, QStringLiteral("dat文件 (*.dat)"));

    // Leaving the login ends the program before the main window shows.
    TestDatabase again;
    ScriptedModalRunner leave;
    appState().modalRunner = &leave;
    // This step presses the leave button instead of typing, and hands back the result that the
    // button gave the dialog.
    leave.steps = {[](QDialog &dialog) {
        dialog.findChild<QPushButton *>("LogoutBtn")->click();
        return dialog.result();
    }};
    TfrmMain other;
    QVERIFY(!other.FormShow());
    QVERIFY(other.exitRequested());
    QVERIFY(!other.isVisible());
}

void TestShell::aDatabaseEveryoneMayReadIsToldAfterLogin()
{
    TestDatabase db;
    if (TestDatabase::onPostgres())
        QSKIP("a server's database is no file of this PC's accounts");
    // Mode 0644 lets the owner write and everyone else read, which is the condition the message is
    // about.
    QVERIFY(::chmod(QFile::encodeName(db.databaseFile()).constData(), 0644) == 0);
    ScriptedModalRunner runner;
    appState().modalRunner = &runner;
    runner.steps = {typeLogin("0", "1")};
    TfrmMain main;
    QVERIFY(main.FormShow());
    // FormShow has returned true, so this is a reminder only: the login goes through, with exactly
    // one message.
    QCOMPARE(db.messages.shown.size(), 1);
    QVERIFY2(db.messages.shown.first().text.startsWith(QStringLiteral("数据库文件 ") + db.databaseFile()),
             qPrintable(db.messages.shown.first().text));
    QCOMPARE(db.messages.shown.first().caption, QStringLiteral("提醒"));
}

void TestShell::timerOpensTheBoardOnceItExists()
{
    TestDatabase db;
    ScriptedModalRunner runner;
    appState().modalRunner = &runner;
    runner.steps = {typeLogin("0", "1")};
    TfrmMain main;
    QVERIFY(main.FormShow());
    QVERIFY(!FormRegistry::contains(TfrmMain::RoomBoardClass));
    // With an interval of 500 ms, 1100 ms leave room for two ticks. They must find no board, open
    // nothing and keep the timer running.
    QTest::qWait(1100);
    QVERIFY(!main.CurrentWorkForm());
    QVERIFY(main.timeDd()->isActive());

    TstRoomBoard *board = nullptr;
    // The factory notes each board it creates in the local variable, so the test can compare it
    // with the form that was embedded.
    FormRegistry::add(TfrmMain::RoomBoardClass, [&board] { return board = new TstRoomBoard; });
    QTRY_VERIFY_WITH_TIMEOUT(main.CurrentWorkForm(), 2000);
    QCOMPARE(main.CurrentWorkForm(), board);
    QCOMPARE(board->modes, QStringList{"1"});
    QVERIFY(!main.timeDd()->isActive());

    // Once there is a board, the login opens it with the main window: no tick is waited for.
    main.close();
    // Cleared so that a non-null pointer below can only come from a board created during the
    // second login.
    board = nullptr;
    runner.steps = {typeLogin("0", "1")};
    TfrmMain next;
    QVERIFY(next.FormShow());
    QVERIFY(board);
    QCOMPARE(next.CurrentWorkForm(), board);
    QVERIFY(next.CurrentWorkForm()->isVisible());
    QCOMPARE(board->modes, QStringList{"1"});
    QVERIFY(!next.timeDd()->isActive());
    // The boards of later tests do not report here.
    FormRegistry::add(TfrmMain::RoomBoardClass, [] { return new TstRoomBoard; });
}

void TestShell::loginChecksTheFileOnlyWhenItCanFindSomething()
{
    using Due = DatabaseCheckSchedule::Due;
    if (TestDatabase::onPostgres())
        QSKIP("a database server checks its own files: no check is scheduled");
    TestDatabase db;
    ScriptedModalRunner runner;
    appState().modalRunner = &runner;
    // Queues a fresh login step each time, as four windows log in one after another on the same
    // database. The blocks below destroy each window before the next one starts.
    const auto login = [&runner](TfrmMain &main) {
        runner.steps = {typeLogin("0", "1")};
        return main.FormShow();
    };
    {
        // Never checked: the day's check waits minutes after the login, off its busiest second.
        TfrmMain main;
        QVERIFY(login(main));
        QCOMPARE(main.databaseCheckDue(), Due::Daily);
        QVERIFY(main.databaseCheckTimer()->isActive());
        // The constant is in seconds and the timer in milliseconds. The 10 seconds of slack allow
        // for the time that has passed since the login started the timer.
        QVERIFY(main.databaseCheckTimer()->remainingTime() > (DatabaseCheckSchedule::DailyFromSeconds - 10) * 1000);
        QVERIFY(!main.backgroundDatabaseCheck()->running());
        // The spy has to exist before the timer is restarted, or it could miss the signal.
        QSignalSpy finished(main.backgroundDatabaseCheck(), &BackgroundDatabaseCheck::finished);
        main.databaseCheckTimer()->start(0); // its time, sooner
        QVERIFY(finished.wait(30000));
        // This result is what the next block builds on: a sound check today means that none is due
        // at the next login.
        QCOMPARE(main.backgroundDatabaseCheck()->result().outcome, DatabaseCheckResult::Sound);
    }
    {
        // Found sound today, and the run before ended cleanly: nothing is read again today.
        TfrmMain again;
        QVERIFY(login(again));
        QCOMPARE(again.databaseCheckDue(), Due::No);
        // With no check due the timer may not exist at all, so the pointer is tested first.
        QVERIFY(!again.databaseCheckTimer() || !again.databaseCheckTimer()->isActive());
    }
    {
        // A run that did not end cleanly: the check follows the board within seconds.
        QVERIFY(leaveUncleanRunMark(db.path()));
        TfrmMain afterCrash;
        QVERIFY(login(afterCrash));
        QCOMPARE(afterCrash.databaseCheckDue(), Due::AfterUncleanEnd);
        QCOMPARE(afterCrash.databaseCheckTimer()->interval(), DatabaseCheckSchedule::SecondsAfterUncleanEnd * 1000);
        QVERIFY(afterCrash.databaseCheckTimer()->isActive());
    }
    // The next day, once more.
    db.clock.set(db.clock.now().addDays(1));
    TfrmMain nextDay;
    QVERIFY(login(nextDay));
    QCOMPARE(nextDay.databaseCheckDue(), Due::Daily);
    QVERIFY(db.messages.shown.isEmpty());
}

void TestShell::frontDeskToolbarOpensTheListThenActs()
{
    TestDatabase db;
    FormRegistry::add(TfrmMain::DestineListClass, [] { return static_cast<QWidget *>(new TstDestineList); });
    TfrmMain main;
    auto *getBill = main.findChild<QToolButton *>(QStringLiteral("spbGetBill"));

    // Nobody without the right: refused, the open form stays.
    appState().UserType = QStringLiteral("A");
    QVERIFY(main.ShowWorkForm(QStringLiteral("TstPlainForm")));
    appState().UserType = QStringLiteral("B");
    appState().UserId = QStringLiteral("42");
    getBill->click();
    QCOMPARE(main.CurrentWorkFormClass(), QStringLiteral("TstPlainForm"));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("您无权限操作,请与管理员联系！")});

    // The first press opens today's list in place of the form, the second acts in it.
    appState().UserType = QStringLiteral("A");
    getBill->click();
    // The cast gives null for a form of another class, so the next line also proves that the list
    // has replaced the plain form.
    auto *list = qobject_cast<TstDestineList *>(main.CurrentWorkForm());
    QVERIFY(list);
    QCOMPARE(list->modes, QStringList{"1"});
    // The first press only opens the list. The order handler must not run yet, as no reservation
    // could have been chosen.
    QCOMPARE(list->orders, 0);
    getBill->click();
    QCOMPARE(main.CurrentWorkForm(), list);
    QCOMPARE(list->orders, 1);
}

void TestShell::startProgramAndExit()
{
    TestDatabase db;
    RecordingProcessStarter starter;
    // The starter records the program and its arguments instead of launching anything, and its
    // succeed flag decides what the caller is told.
    appState().processStarter = &starter;
    {
        TfrmMain main;
        main.StartProgramAndExit("/opt/talvori/Revora.dat", "");
        QVERIFY(main.exitRequested());
        QCOMPARE(starter.starts.size(), 1);
        QCOMPARE(starter.starts.first().program, QStringLiteral("/opt/talvori/Revora.dat"));
        QVERIFY(starter.starts.first().arguments.isEmpty());
        QVERIFY(db.messages.shown.isEmpty());
    }
    starter.succeed = false;
    TfrmMain main;
    main.StartProgramAndExit("Revora.dat", "--restore \"月底 备份.dat\"");
    // The single argument string is split like a command line: the quotes keep "月底 备份.dat"
    // together despite its blank and are then removed, which leaves two arguments.
    QCOMPARE(starter.starts.last().arguments, (QStringList{"--restore", "月底 备份.dat"}));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("指定程序启动失败!")});
    QCOMPARE(db.messages.shown.first().caption, QStringLiteral("错误"));
    QCOMPARE(db.messages.shown.first().icon, MessageIcon::Error);
    // The exit is requested even though the program could not be started.
    QVERIFY(main.exitRequested());
}

void TestShell::enterMovesFocusExceptInMemo()
{
    AdministratorDatabase db;
    TfrmMain main;
    main.resize(900, 600);
    QVERIFY(activate(main));
    QVERIFY(main.ShowWorkForm("TstPlainForm"));
    auto *form = static_cast<TstPlainForm *>(main.CurrentWorkForm());
    QCOMPARE(form->first->inputMethodHints(), Qt::ImhNone);
    form->first->setFocus();
    // Counts the field's own signal, to show that moving the focus does not swallow the key.
    QSignalSpy returnPressed(form->first, &QLineEdit::returnPressed);
    QTest::keyClick(form->first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form->second);
    QCOMPARE(returnPressed.count(), 1); // the field still saw its Enter

    form->memo->setFocus();
    QTest::keyClicks(form->memo, "ab");
    QTest::keyClick(form->memo, Qt::Key_Return);
    QTest::keyClicks(form->memo, "c");
    QCOMPARE(QApplication::focusWidget(), form->memo);
    // In the memo Enter stays a line break: "ab", Enter and "c" give two lines, and the focus has
    // not moved.
    QCOMPARE(form->memo->toPlainText(), QStringLiteral("ab\nc"));
}

void TestShell::waitWindowTexts()
{
    Tfrmwait wait;
    QCOMPARE(wait.size(), QSize(349, 51));
    wait.ShowWait();
    QVERIFY(wait.isVisible());
    QCOMPARE(wait.caption(), QStringLiteral("正在处理，请稍候......"));
    // Calling it again on a window already showing just replaces the text.
    wait.ShowWait(QStringLiteral("正在备份"));
    QCOMPARE(wait.caption(), QStringLiteral("正在备份"));
    // Enabling without a preceding disable installs nothing and changes nothing.
    wait.SetInputEnabled(true);
    QVERIFY(!wait.inputBlocked());
    QVERIFY(wait.inputEnabled());
    wait.close();
    QVERIFY(!wait.isVisible());
}

void TestShell::waitWindowBlocksInputUntilClosed()
{
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("确定"), &window);
    auto *edit = new QLineEdit(&window);
    edit->move(0, 40);
    QVERIFY(activate(window));
    QSignalSpy clicks(button, &QPushButton::clicked);
    Tfrmwait wait;
    wait.ShowWait();
    // Showing the window does not block input by itself; this call does, and it lasts until the
    // window is closed.
    wait.SetInputEnabled(false);
    QVERIFY(wait.inputBlocked());

    edit->setFocus();
    // QTest sends real mouse and key events, which are what gets blocked, so neither the click nor
    // the typing arrives.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClicks(edit, "abc");
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(edit->text(), QString());
    // The program's own work is not the user's input: it still reaches the widgets.
    button->click();
    QCOMPARE(clicks.count(), 1);
    // Painting goes on while blocked.
    QVERIFY(!wait.grab().isNull());

    wait.close();
    QVERIFY(!wait.inputBlocked());
    QVERIFY(!wait.inputEnabled()); // closing unblocks but keeps the flag
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClicks(edit, "abc");
    // One click came from the program's own click() and one from the mouse after closing.
    QCOMPARE(clicks.count(), 2);
    // The text is "abc" and not "abcabc": keys typed while blocked are dropped, not kept for
    // later.
    QCOMPARE(edit->text(), QStringLiteral("abc"));
}

// The moc file is included below because the Q_OBJECT classes are defined in this source file and
// not in a header.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
