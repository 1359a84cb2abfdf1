/*
 * Tests the table of function names, the grants stored for a staff member, the gate that consults
 * them, and one schema step. Tests that need rows declare their own TestDatabase. Grants are
 * written through TPFunctionInfoObj and read back through CheckFunctionRight, ListFunctions,
 * PassFunctionGate or plain SQL, while refusals are counted as boxes recorded in db.messages. The
 * gate takes the user from the shared appState() and its checker from setFunctionRights, so a test
 * sets what it needs of these before calling it.
 */
#include "FunctionClassUnit.h"
#include "LoginClassUnit.h"
#include "Migrations.h"
#include "RecordFixture.h"
#include "RecordingGrid.h"

#include "TestDatabase.h"

class TestStaff : public QObject {
    Q_OBJECT

private slots:
    void functionTableHasNineGroupsOf43Names();
    void rightsCheck_data();
    void rightsCheck();
    void switchingAGrantOffAndOnTakesEffectAtOnce();
    void administratorPassesGateWithoutQuery();
    void gateChecksOtherUsers();
    void listFunctionsShowsWordsAndHidesKeys();
    void deleteRemovesEveryRowOfTheName();
    void suspensionsSurviveTheStepToVersion6();
};

namespace {

const QString Refusal = QStringLiteral("您无权限操作,请与管理员联系！");

// Builds the record in memory; nothing is stored until it goes through AddFunction. "G0A" is a
// valid grant and "G0X" a switched-off one; read flag "1" is listed as 修改 and "0" as 只读. The fixed
// creation time lets deleteRemovesEveryRowOfTheName compare the stored text exactly.
TPFunction grant(int managerId, const QString &name, const QString &readFlag = "1",
                 const QString &state = "G0A")
{
    TPFunction record;
    record.VIP_MANAGER_ID = managerId;
    record.FUNCTION_NAME = name;
    record.READ_FLAG = readFlag;
    record.STATE = state;
    record.CREATE_DATE = QDateTime(QDate(2026, 3, 1), QTime(9, 30));
    return record;
}

// The largest id is the new member's only while ids grow and nothing else inserts in between. The
// login name is 'u' for whoever is added, so logins cannot be told apart with this helper.
int addStaff(TestDatabase &db, const QString &type)
{
    db.exec(QStringLiteral("INSERT INTO VIP_MANAGER_TAB (VIP_MANAGER_USERID, VIP_MANAGER_NAME, VIP_MANAGER_TYPE) "
                           "VALUES ('u', '小王', :type)"), {{"type", type}});
    return db.value(QStringLiteral("SELECT MAX(VIP_MANAGER_ID) FROM VIP_MANAGER_TAB")).toInt();
}

} // namespace

void TestStaff::functionTableHasNineGroupsOf43Names()
{
    QCOMPARE(FunctionGroups().size(), 9);
    QCOMPARE(FunctionCount(), 43);
    // Group and name are both counted from 0. Index 1 is the last name of group 8, so (8, 2) lies
    // just past the end and gives an empty string.
    QCOMPARE(FunctionName(0, 0), QStringLiteral("来电预定"));
    QCOMPARE(FunctionName(2, 5), QStringLiteral("查询"));
    QCOMPARE(FunctionName(7, 8), QStringLiteral("菜牌清空"));
    QCOMPARE(FunctionName(8, 1), QStringLiteral("客户相片"));
    QCOMPARE(FunctionName(8, 2), QString());
    QCOMPARE(FunctionGroups().at(6).name, QStringLiteral("收入分析"));
}

void TestStaff::rightsCheck_data()
{
    QTest::addColumn<QList<TPFunction>>("grants");
    QTest::addColumn<bool>("admitted");
    QTest::newRow("no grant") << QList<TPFunction>{} << false;
    QTest::newRow("valid grant") << QList<TPFunction>{grant(0, "点单")} << true;
    QTest::newRow("switched off") << QList<TPFunction>{grant(0, "点单", "1", "G0X")} << false;
    // Admission depends on the state and not on the read flag: "0" with "G0A" still admits.
    QTest::newRow("read only admits") << QList<TPFunction>{grant(0, "点单", "0")} << true;
    QTest::newRow("granted twice") << QList<TPFunction>{grant(0, "点单"), grant(0, "点单")} << true;
    QTest::newRow("other function only") << QList<TPFunction>{grant(0, "结帐")} << false;
}

void TestStaff::rightsCheck()
{
    QFETCH(QList<TPFunction>, grants);
    QFETCH(bool, admitted);
    TestDatabase db;
    const int staff = addStaff(db, "B");
    TPFunctionInfoObj rights;
    // The data rows are built before a member exists and carry manager id 0. Taking the record by
    // value lets the loop put in the real id.
    for (TPFunction record : grants) {
        record.VIP_MANAGER_ID = staff;
        QVERIFY(rights.AddFunction(record));
    }
    QCOMPARE(rights.CheckFunctionRight(staff, QStringLiteral("点单")), admitted);
    if (admitted) {
        QVERIFY(db.messages.shown.isEmpty());
    } else {
        QCOMPARE(db.messages.shown.size(), 1);
        QCOMPARE(db.messages.shown.first().text, Refusal);
        QCOMPARE(db.messages.shown.first().caption, QStringLiteral("提示"));
        QCOMPARE(db.messages.shown.first().icon, MessageIcon::Warning);
    }
}

void TestStaff::switchingAGrantOffAndOnTakesEffectAtOnce()
{
    TestDatabase db;
    const int staff = addStaff(db, "B");
    TPFunctionInfoObj rights;
    QVERIFY(rights.AddFunction(grant(staff, "点单")));
    // The record is newly built and carries no row id from the insert, so the update has to find
    // the grant by member and name.
    QVERIFY(rights.UpdateFunctionState(grant(staff, "点单", "1", "G0X")));
    QVERIFY(!rights.CheckFunctionRight(staff, "点单"));
    QVERIFY(rights.UpdateFunctionState(grant(staff, "点单", "1", "G0A")));
    QVERIFY(rights.CheckFunctionRight(staff, "点单"));
    QVERIFY(rights.UpdateReadFlag(grant(staff, "点单", "0")));
    QCOMPARE(db.value("SELECT READ_FLAG FROM VIP_MANAGER_FUNCTION WHERE VIP_MANAGER_ID = :s", {{"s", staff}}).toString(),
             QStringLiteral("0"));
    // The one box comes from the check made while the grant was "G0X"; the admitted check adds
    // none.
    QCOMPARE(db.messages.shown.size(), 1);
}

void TestStaff::administratorPassesGateWithoutQuery()
{
    TestDatabase db;
    appState().UserType = QStringLiteral("AB");
    // The member has to be inserted before the connection is pointed at the missing file below.
    appState().UserId = QString::number(addStaff(db, "AB"));
    // Point the connection at nowhere: any query would fail with a box.
    db.connection().setDatabaseFile(db.path() + QStringLiteral("/missing/none.db"));
    QVERIFY(PassFunctionGate(QStringLiteral("清空数据库")));
    QVERIFY(db.messages.shown.isEmpty());
}

void TestStaff::gateChecksOtherUsers()
{
    TestDatabase db;
    const int staff = addStaff(db, "B");
    appState().UserType = QStringLiteral("B");
    appState().UserId = QString::number(staff);
    TPFunctionInfoObj rights;
    setFunctionRights(&rights);
    QVERIFY(rights.AddFunction(grant(staff, "客房列表")));
    QVERIFY(PassFunctionGate(QStringLiteral("客房列表")));
    QVERIFY(!PassFunctionGate(QStringLiteral("清空数据库")));
    // A second try is refused with a second box: the gate does not fall silent after the first.
    QVERIFY(!PassFunctionGate(QStringLiteral("清空数据库")));
    QCOMPARE(db.messages.texts(), (QStringList{Refusal, Refusal}));
    // The registered object is a local, so its address is taken back before the test returns.
    setFunctionRights(nullptr);
}

void TestStaff::listFunctionsShowsWordsAndHidesKeys()
{
    TestDatabase db;
    const int staff = addStaff(db, "B");
    TPFunctionInfoObj rights;
    QVERIFY(rights.AddFunction(grant(staff, "点单", "0")));
    QVERIFY(rights.AddFunction(grant(staff, "结帐", "1", "G0X")));
    // Flags other than "0" and "1" are listed as 未知. The switched-off 结帐 stays in the list with
    // 无效.
    QVERIFY(rights.AddFunction(grant(staff, "查询", "7")));
    RecordingGrid grid;
    rights.ListFunctions(staff, grid);
    QCOMPARE(grid.titles, (QStringList{"ROW_ID", "VIP_MANAGER_ID", "功能名称", "操作权限", "状态"}));
    // Columns count from 1, so {1, 2} are ROW_ID and VIP_MANAGER_ID.
    QCOMPARE(grid.hidden, (ColumnSet{1, 2}));
    QCOMPARE(grid.column("功能名称"), (QStringList{"点单", "结帐", "查询"}));
    QCOMPARE(grid.column("操作权限"), (QStringList{"只读", "修改", "未知"}));
    QCOMPARE(grid.column("状态"), (QStringList{"有效", "无效", "有效"}));
}

void TestStaff::deleteRemovesEveryRowOfTheName()
{
    TestDatabase db;
    const int staff = addStaff(db, "B");
    TPFunctionInfoObj rights;
    QVERIFY(rights.AddFunction(grant(staff, "点单")));
    QVERIFY(rights.AddFunction(grant(staff, "点单")));
    QVERIFY(rights.AddFunction(grant(staff, "结帐")));
    QVERIFY(rights.DeleteFunction(grant(staff, "点单")));
    QCOMPARE(db.column("SELECT FUNCTION_NAME FROM VIP_MANAGER_FUNCTION WHERE VIP_MANAGER_ID = :s", {{"s", staff}}),
             QStringList{"结帐"});
    QCOMPARE(db.value("SELECT CREATE_DATE FROM VIP_MANAGER_FUNCTION WHERE VIP_MANAGER_ID = :s", {{"s", staff}}).toString(),
             QStringLiteral("2026-03-01 09:30:00"));
}

// Until version 6 "暂停使用" was LEVE_LEARD 1; from a database of version 5 the step keeps those
// members suspended and clears the mark that showed them as leaders.
void TestStaff::suspensionsSurviveTheStepToVersion6()
{
    TestDatabase db;
    RecordFixture f(db);
    const int suspended = f.staff(QStringLiteral("paused"), QStringLiteral("停用的人"), QStringLiteral("pw"));
    const int plain = f.staff(QStringLiteral("plain"), QStringLiteral("普通的人"), QStringLiteral("pw"));
    // The database as version 5 had it.
    db.exec(QStringLiteral("ALTER TABLE VIP_MANAGER_TAB DROP COLUMN SUSPENDED"));
    // UpgradeSchema starts from the stored version, so 5 makes it run the step to 6, which needs
    // the SUSPENDED column gone.
    db.exec(QStringLiteral("UPDATE SCHEMA_VERSION SET VERSION = 5"));
    f.setLeaderFlag(suspended, 1);
    QString error;
    // Only that step: the later ones are in the table already.
    QVERIFY2(UpgradeSchema(db.connection(), 6, &error), qPrintable(error));
    QCOMPARE(db.value(QStringLiteral("SELECT VERSION FROM SCHEMA_VERSION")).toInt(), 6);
    QCOMPARE(f.staffValue(suspended, QStringLiteral("SUSPENDED")).toInt(), 1);
    QCOMPARE(f.staffValue(suspended, QStringLiteral("LEVE_LEARD")).toInt(), 0);
    QCOMPARE(f.staffValue(plain, QStringLiteral("SUSPENDED")).toInt(), 0);
    // The password is right in both logins, so only the suspension separates the two results.
    QCOMPARE(CheckLogin(db.connection(), QStringLiteral("paused"), QStringLiteral("pw")).check, LoginCheck::InvalidUser);
    QCOMPARE(CheckLogin(db.connection(), QStringLiteral("plain"), QStringLiteral("pw")).check, LoginCheck::Matched);
}

// These tests create no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestStaff)
#include "tst_staff.moc"
