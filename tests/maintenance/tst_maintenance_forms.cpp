/*
 * Clicks the maintenance buttons of TfrmSys and checks what they ask, start, write or delete. A
 * MaintenanceScene comes first in each test: it supplies the database, takes the answers queued
 * for dialogs and questions, and records message boxes, file dialogs and process starts. The
 * clicking tests then set the user in the shared appState(), build the form, click a button by
 * name and compare the records. Queued answers and user fields must be in place before the click
 * that uses them.
 */
#include "CommandRegistry.h"
#include "DatabaseBackup.h"
#include "frmSysUnit.h"

#include "FormRegistry.h"

#include "FormHelpers.h"
#include "MaintenanceFixture.h"

#include <QApplication>
#include <QTimer>
#include <QToolButton>

using FormHelpers::click;

// Qt Test runs the private slots as test functions. A slot ending in _data is not a test itself:
// it supplies the rows for the slot of the same name, so the two must be renamed together.
class TestMaintenanceForms : public QObject {
    Q_OBJECT

private slots:
    void everyButtonPassesItsFunctionGate_data();
    void everyButtonPassesItsFunctionGate();
    void restoreStartsRevoraWithTheDataDirectoryAndEnds_data();
    void restoreStartsRevoraWithTheDataDirectoryAndEnds();
    void restoreAnsweredNoStartsNothing();
    void backupButtonAsksForADatFile();
    void clearMenuButton_data();
    void clearMenuButton();
    void aFailedClearingOfTheDatabaseSaysSo();
    void thePanelHoldsTheNineButtons();
};

void TestMaintenanceForms::everyButtonPassesItsFunctionGate_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("right");
    // What the button does first once the gate lets it through: a dialog or a question.
    QTest::addColumn<QString>("firstStep");
    // "save dialog" and "open dialog" are markers the test branches on. The other firstStep values
    // are compared with the message text character by character, so a reworded question must be
    // changed here too.
    QTest::newRow("b13") << "b13" << "数据全备份" << "save dialog";
    QTest::newRow("b14") << "b14" << "数据全还原" << "数据全还原需要关闭应用程序,继续吗？";
    QTest::newRow("b30") << "b30" << "清空数据库" << "注意: 确定清空数据库吗？";
    QTest::newRow("b15") << "b15" << "备份客户资料" << "确定备份客户资料吗？";
    QTest::newRow("b16") << "b16" << "还原客户资料" << "open dialog";
    QTest::newRow("b17") << "b17" << "删除客户资料" << "注意：确定删除所有客户资料吗？";
    QTest::newRow("b57") << "b57" << "菜牌备份" << "确定备份菜牌资料吗？";
    QTest::newRow("b58") << "b58" << "菜牌还原" << "open dialog";
    QTest::newRow("b59") << "b59" << "菜牌清空" << "确定清空菜牌资料吗？";
}

void TestMaintenanceForms::everyButtonPassesItsFunctionGate()
{
    QFETCH(QString, button);
    QFETCH(QString, right);
    QFETCH(QString, firstStep);
    MaintenanceScene scene;
    const int clerk = scene.fixture.staff(QStringLiteral("clerk"), QStringLiteral("收银"));
    appState().UserId = QString::number(clerk);
    // The tests that set type A click without granting anything and still get through, so a type B
    // user is needed to see the refusal.
    appState().UserType = QStringLiteral("B");
    TfrmSys form;

    // Without the right: the gate's refusal and nothing else.
    click(&form, button);
    QCOMPARE(scene.db.messages.texts(), QStringList{QStringLiteral("您无权限操作,请与管理员联系！")});
    QVERIFY(scene.files.opened.isEmpty() && scene.files.saved.isEmpty() && scene.processes.starts.isEmpty());

    // The main window's panel passes the gate itself and runs the button by name: no second gate.
    scene.db.messages.clear();
    scene.db.messages.answers = {MessageButton::No};
    QVERIFY(CommandRegistry::run(button));
    QVERIFY(!scene.db.messages.texts().contains(QStringLiteral("您无权限操作,请与管理员联系！")));
    // One sum covers every row: b13 gives 0 + 1 + 0 from its save dialog, b14 gives 0 + 0 + 1 from
    // its question. A second step after the No would make it 2.
    QCOMPARE(scene.files.opened.size() + scene.files.saved.size() + scene.db.messages.shown.size(), 1);
    // The checks after the next click expect a size of exactly 1, so b13 would fail with 2 if this
    // record stayed.
    scene.files.opened.clear();
    scene.files.saved.clear();

    // With it: the operation starts (cancelled at its first step).
    scene.fixture.grant(clerk, right);
    scene.db.messages.clear();
    scene.db.messages.answers = {MessageButton::No};
    // The form is the one built before the grant, so the right has to be looked up at the click,
    // not remembered from construction.
    click(&form, button);
    if (firstStep == u"save dialog") {
        QCOMPARE(scene.files.saved.size(), 1);
        QVERIFY(scene.db.messages.shown.isEmpty());
    } else if (firstStep == u"open dialog") {
        QCOMPARE(scene.files.opened.size(), 1);
        QVERIFY(scene.db.messages.shown.isEmpty());
    } else {
        QCOMPARE(scene.db.messages.texts(), QStringList{firstStep});
    }
    // This matters most for b14, which launches a program once its question is accepted.
    QVERIFY(scene.processes.starts.isEmpty());
}

void TestMaintenanceForms::restoreStartsRevoraWithTheDataDirectoryAndEnds_data()
{
    QTest::addColumn<bool>("starts");
    QTest::newRow("started") << true;
    QTest::newRow("cannot be started") << false;
}

void TestMaintenanceForms::restoreStartsRevoraWithTheDataDirectoryAndEnds()
{
    QFETCH(bool, starts);
    MaintenanceScene scene;
    appState().UserType = QStringLiteral("A");
    appState().UserId = QStringLiteral("7");
    appState().ExeDir = QStringLiteral("/opt/talvori/bin");
    scene.processes.succeed = starts;
    TfrmSys form;
    // No answer is queued, and the question then counts as accepted: a start is expected below.
    click(&form, QStringLiteral("b14"));

    QCOMPARE(scene.db.messages.shown.size(), starts ? 1 : 2);
    const MessageBox &question = scene.db.messages.shown.at(0);
    QCOMPARE(question.caption, QStringLiteral("提醒"));
    QCOMPARE(question.icon, MessageIcon::Question);
    if (!starts)
        QCOMPARE(scene.db.messages.shown.at(1).text, QStringLiteral("指定程序启动失败!"));
    // An attempt is recorded even if it fails, so both rows expect 1.
    QCOMPARE(scene.processes.starts.size(), 1);
    QCOMPARE(scene.processes.starts.at(0).program, QStringLiteral("/opt/talvori/bin/Revora.dat"));
    // The data directory, and who asks (for the restored database's audit log).
    QCOMPARE(scene.processes.starts.at(0).arguments,
             (QStringList{QStringLiteral("--data-dir"), QDir(scene.db.path()).absolutePath(), QStringLiteral("--user"),
                          QStringLiteral("7")}));

    // The program ends either way: its event loop is told to quit.
    QTimer giveUp;
    // A guard against hanging: if no quit arrives within 5 seconds, exec() returns 7 and the
    // comparison with 0 fails.
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    giveUp.start(5000);
    // The loop starts only after the click. A direct quit() with no loop running does nothing, so
    // the form's request has to be queued to be seen here.
    QCOMPARE(QCoreApplication::exec(), 0);
    giveUp.stop();
}

void TestMaintenanceForms::restoreAnsweredNoStartsNothing()
{
    MaintenanceScene scene;
    appState().UserType = QStringLiteral("A");
    scene.db.messages.answers = {MessageButton::No};
    TfrmSys form;
    click(&form, QStringLiteral("b14"));
    QVERIFY(scene.processes.starts.isEmpty());
    // A pending quit would end the loop with 0 before the 300 ms are over; 3 shows that the loop
    // lived until this timer.
    QTimer::singleShot(300, [] { QCoreApplication::exit(3); });
    QCOMPARE(QCoreApplication::exec(), 3); // nobody asked the program to end
}

void TestMaintenanceForms::backupButtonAsksForADatFile()
{
    MaintenanceScene scene;
    appState().UserType = QStringLiteral("A");
    TfrmSys form;
    // A null file name plays the cancelled dialog, which must end without any message.
    scene.files.answers = {QString()};
    click(&form, QStringLiteral("b13"));
    QVERIFY(scene.db.messages.shown.isEmpty());

    const QString file = scene.file(QStringLiteral("backup.dat"));
    // The answer is padded with blanks while the backup is later looked for under the bare path,
    // so the button has to trim the name.
    scene.files.answers = {QStringLiteral("  ") + file + QStringLiteral(" ")};
    click(&form, QStringLiteral("b13"));
    // The cancelled dialog is counted as well, which puts the one examined next at index 1.
    QCOMPARE(scene.files.saved.size(), 2);
    const FileDialogSettings &dialog = scene.files.saved.at(1);
    QCOMPARE(dialog.defaultSuffix, QStringLiteral("dat"));
    QCOMPARE(dialog.filter, QStringLiteral("dat文件 (*.dat)"));
    QVERIFY(dialog.confirmOverwrite);
    QCOMPARE(scene.db.messages.texts(), QStringList{QStringLiteral("数据备份成功！")});
    QString why;
    QVERIFY2(DatabaseBackup::VerifyBackupFile(scene.db.dataModule().server(), file, &why), qPrintable(why));
    if (!TestDatabase::onPostgres())
        QCOMPARE(countRowsIn(file, QStringLiteral("VIP_MANAGER_TAB")), 1);
}

void TestMaintenanceForms::clearMenuButton_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestMaintenanceForms::clearMenuButton()
{
    QFETCH(bool, yes);
    MaintenanceScene scene;
    appState().UserType = QStringLiteral("A");
    const int group = scene.fixture.group(QStringLiteral("热菜"));
    // One item in a subgroup of a group puts one row in each of the three tables counted below, so
    // a table left out of the clearing shows up as 1 instead of 0.
    scene.fixture.item(QStringLiteral("鱼"), 50, QStringLiteral("否"), scene.fixture.subgroup(group, QStringLiteral("海鲜")));
    scene.db.messages.answers = {yes ? MessageButton::Yes : MessageButton::No};
    TfrmSys form;
    click(&form, QStringLiteral("b59"));
    QCOMPARE(scene.db.messages.shown.at(0).text, QStringLiteral("确定清空菜牌资料吗？"));
    QCOMPARE(scene.db.messages.shown.at(0).icon, MessageIcon::Question);
    QCOMPARE(scene.fixture.count(QStringLiteral("RESOURCE")), yes ? 0 : 1);
    QCOMPARE(scene.fixture.count(QStringLiteral("RESOUCE_GROUP_NEXT")), yes ? 0 : 1);
    QCOMPARE(scene.fixture.count(QStringLiteral("RESOURCE_GROUP")), yes ? 0 : 1);
    // Answering No must leave no audit entry either.
    QCOMPARE(scene.db.value(QStringLiteral("SELECT COUNT(*) FROM AUDIT_LOG WHERE ACTION = '清空菜牌资料'")).toInt(), yes ? 1 : 0);
    if (yes)
        QCOMPARE(scene.db.messages.texts().last(), QStringLiteral("清除成功！"));
}

void TestMaintenanceForms::aFailedClearingOfTheDatabaseSaysSo()
{
    MaintenanceScene scene;
    appState().UserType = QStringLiteral("A");
    scene.fixture.customer(1, QStringLiteral("张三"));
    // With this table missing the clearing runs into a database error after it has been confirmed.
    scene.db.exec(QStringLiteral("DROP TABLE VIP_MANAGER_LEVE"));
    TfrmSys form;
    click(&form, QStringLiteral("b30"));
    QCOMPARE(scene.db.messages.texts().last(), QStringLiteral("清空数据出错！"));
    // The failure must not cost data: SERVICE still holds its one row.
    QCOMPARE(scene.fixture.count(QStringLiteral("SERVICE")), 1);
}

void TestMaintenanceForms::thePanelHoldsTheNineButtons()
{
    MaintenanceScene scene;
    QVERIFY(FormRegistry::contains(QStringLiteral("TfrmSys")));
    // The caller owns the created form. Declared after the scene, it is destroyed before it.
    std::unique_ptr<QWidget> form(FormRegistry::create(QStringLiteral("TfrmSys")));
    QStringList words;
    // The names are in the same order as the expected captions below, so a new button needs an
    // entry at the same position in both lists.
    for (const char *name : {"b13", "b14", "b30", "b15", "b16", "b17", "b57", "b58", "b59"})
        words.append(FormHelpers::control<QToolButton>(form.get(), QLatin1String(name))->accessibleName());
    QCOMPARE(words, (QStringList{"数据备份", "数据还原", "数据清空", "客户备份", "客户还原", "客户清空", "菜牌备份",
                                 "菜牌还原", "菜牌清空"}));
}

// Supplies main() with the application object that the widgets and the exec() calls need. The moc
// include follows because a Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestMaintenanceForms)
#include "tst_maintenance_forms.moc"
