/*
 * Drives the department, level and rights forms, and the main window's buttons that open two of
 * them, as a user would, and then checks three places: the lists on the form, the rows in the
 * database and the recorded message boxes. A test builds a TestDatabase, mostly a RecordFixture
 * with its rows, then a Desk that logs somebody in, and the form last, because forms load their
 * lists from what is stored when they open. Modal dialogs are answered by steps queued on the
 * Desk's runner, and questions by db.messages.answers. Changes also leave rows in AUDIT_LOG, which
 * many tests compare as text.
 */
#include "DeptClassUnit.h"
#include "DeptTreeUnit.h"
#include "DeptUnit.h"
#include "FunctionClassUnit.h"
#include "LoginClassUnit.h"
#include "ManagerLeveUnit.h"
#include "PasswordHash.h"
#include "UnitMain.h"
#include "frmFunctionUnit.h"

#include "CheckListKeyBox.h"
#include "ScriptedModalRunner.h"
#include "uDAL.h"

#include "FormHelpers.h"
#include "RecordFixture.h"
#include "TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace FormHelpers;

namespace {

const QString Refusal = QStringLiteral("您无权限操作,请与管理员联系！");
constexpr int Administrator = 1; // the provisioned "0", type "A", in department 000001

// One desk after login: the pool, the modal runner and who is logged in.
class Desk {
public:
    // The forms are constructed without arguments and find the pool, the modal runner and the user
    // through global state, so a Desk has to exist before the first form. It is built on the
    // test's connection, so the TestDatabase is declared before it.
    Desk(TestDatabase &db, int userId, const QString &type)
        : pool(db.connection())
    {
        setDBPool(&pool);
        appState().modalRunner = &runner;
        appState().UserId = QString::number(userId);
        appState().UserType = type;
    }
    // Withdraws the two addresses before the members behind them are destroyed. A form declared
    // after the Desk is destroyed first and so still finds both while it closes. UserId and
    // UserType are not reset here.
    ~Desk()
    {
        setDBPool(nullptr);
        appState().modalRunner = nullptr;
    }

    TDBPool pool;
    ScriptedModalRunner runner;
};

TSumGrid *grid(QWidget *form, const QString &name)
{
    return control<TSumGrid>(form, name);
}

// Returns void because QVERIFY2 leaves the function with a bare return. The code must be in the
// loaded tree: a department added to the database after the form was opened is not found here.
void selectDepartment(QWidget *form, const QString &code)
{
    auto *tree = control<TDeptTree>(form, QStringLiteral("TreeVDept"));
    QTreeWidgetItem *item = tree->findCode(code);
    QVERIFY2(item, qPrintable(code));
    tree->setCurrentItem(item);
}

// Finds the page by object name rather than by index, so the tests do not depend on the order of
// the tabs.
void showPage(QWidget *form, const QString &pageName)
{
    auto *pages = control<QTabWidget>(form, QStringLiteral("PageC_USER"));
    pages->setCurrentWidget(control<QWidget>(form, pageName));
}

// Adds marks and leaves existing ones alone, so a test that wants a different selection clears the
// old one first, as levelDeleteBlockedByALevelInUse does with SelectAllRows(false). Data rows
// count from 1, and rowOf gives 0 for a text that is not in the column, hence the test for row >
// 0.
void markRows(TSumGrid *list, const QString &title, const QStringList &texts)
{
    for (const QString &text : texts) {
        const int row = rowOf(list, title, text);
        QVERIFY2(row > 0, qPrintable(text));
        list->SelectRow(row, true);
    }
}

// A click on the row loads that member into the editor; afterwards EditedManagerId() is his id and
// IsEditMode() is true. The member must be in the department selected in the tree, since SG_DepMan
// lists only that one.
void clickStaff(QWidget *form, const QString &name)
{
    TSumGrid *list = grid(form, QStringLiteral("SG_DepMan"));
    clickRow(list, rowOf(list, QStringLiteral("客户经理"), name));
}

// Fills the staff editor as a person would.
void fillEditor(QWidget *form, const QString &name, const QString &login, const QString &password,
                const QString &level, bool isAdmin, bool valid, bool suspended = false)
{
    type(form, QStringLiteral("Ed_Name"), name);
    type(form, QStringLiteral("Ed_userId"), login);
    type(form, QStringLiteral("Ed_userPass"), password);
    auto *levels = control<TComboKeyBox>(form, QStringLiteral("CKB_Level"));
    // An empty level means that nothing is chosen, index -1, which is also the state BB_New leaves
    // behind. The save refuses it with 请输入用户级别.
    if (level.isEmpty())
        levels->setCurrentIndex(-1);
    else
        choose(levels, level);
    // The first two boxes make up VIP_MANAGER_TYPE: admin gives the letter A and CB_efficuser the
    // letter B. CB_LeveFzr goes to the SUSPENDED column, whatever its name says, and leaves
    // LEVE_LEARD at 0.
    control<QCheckBox>(form, QStringLiteral("admin"))->setChecked(isAdmin);
    control<QCheckBox>(form, QStringLiteral("CB_efficuser"))->setChecked(valid);
    control<QCheckBox>(form, QStringLiteral("CB_LeveFzr"))->setChecked(suspended);
}

int staffByLogin(TestDatabase &db, const QString &login)
{
    // Gives 0 when nobody has this login name, since the missing value converts to 0. Real ids are
    // greater than 0, so callers can use 0 as "not there".
    return db.value(QStringLiteral("SELECT VIP_MANAGER_ID FROM VIP_MANAGER_TAB WHERE VIP_MANAGER_USERID = :l"), {{"l", login}})
        .toInt();
}

// The audit rows, oldest first: "action|keys|text".
QStringList auditRows(TestDatabase &db)
{
    QStringList rows;
    // The order by ROW_ID is what lets tests address an action by position, for example at(3) for
    // the fourth change made.
    QSqlQuery query = db.exec(QStringLiteral("SELECT ACTION, KEYS, DEPICTION, MANAGER_ID FROM AUDIT_LOG ORDER BY ROW_ID"));
    while (query.next())
        rows.append(query.value(0).toString() + '|' + query.value(1).toString() + '|' + query.value(2).toString());
    return rows;
}

// A trigger that makes one kind of statement fail, to show that a unit of work rolls back whole.
void failOn(TestDatabase &db, const QString &event, const QString &table, const QString &when)
{
    // An empty condition makes the statement fail for any row of the table; "NEW.FUNCTION_NAME =
    // '结帐'" narrows it to one name. The trigger also hits the test's own writes, so rows of that
    // table have to be stored before it is set.
    db.failWrites(QStringLiteral("TEST_FAIL"), event, table, when, QStringLiteral("test failure"));
}

} // namespace

// A slot whose name has a partner ending in _data runs once for each row of that partner, with a
// new database and form each time. Within a slot the objects are destroyed in reverse order: form,
// Desk, fixture, database.
class TestStaffRightsForms : public QObject {
    Q_OBJECT

private slots:
    // departments and staff
    void nonAdministratorSeesAndEditsOnlyHisOwnRow();
    void saveStoresTypeLetters_data();
    void saveStoresTypeLetters();
    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void modifyWritesTheLoadedMemberAndKeepsAnEmptyPassword();
    void loginNameInUseIsRefused();
    void lockoutRefusals_data();
    void lockoutRefusals();
    void lastAdministratorCannotGoWhoeverAsks();
    void rootAndParentDepartmentsCannotBeDeleted();
    void leafDeleteUnassignsItsStaffInOneTransaction();
    void questionsNotAnsweredYesChangeNothing_data();
    void questionsNotAnsweredYesChangeNothing();
    void addDepartment_data();
    void addDepartment();
    void treeLoadStopsOnACycle();
    void unassignClearsTheLeaderMark();
    void aSuspensionOutlastsLeavingTheDepartment();
    void assignMarkedStaffToTheSelectedDepartment();
    void delegationsOnTheAccreditPage();
    void suspendedMemberIsRefusedAtLogin();
    void aFailedAuditRowUndoesTheChange();
    // levels
    void levelEditorAddsOnlyAfterAChange();
    void levelDeleteBlockedByALevelInUse();
    // rights
    void grantToTheMarkedMemberTakesEffectAtTheNextGateCheck();
    void grantNeedsAMemberAndAFunction();
    void severalNamesAreGrantedInOneTransaction();
    void grantChangesNeedAMarkedGrant_data();
    void grantChangesNeedAMarkedGrant();
    // navigation of this section
    void departmentPanelButtonsPassTheGate();
};

// ---- departments and staff ----------------------------------------------------------------------

void TestStaffRightsForms::nonAdministratorSeesAndEditsOnlyHisOwnRow()
{
    TestDatabase db;
    RecordFixture f(db);
    const int level = f.level(QStringLiteral("收银员"));
    const int me = f.staff("li", QStringLiteral("李四"), "own", "B", level);
    const int other = f.staff("wang", QStringLiteral("王五"), "theirs", "B", level);
    // Type "B" without the letter A is a user who may log in but is no administrator. Which row he
    // may edit is decided by comparing the clicked member with UserId, here the id of 李四.
    Desk desk(db, me, "B");
    TDeptForm form;
    form.show();
    selectDepartment(&form, "000001");

    // Before a row is clicked the whole form is closed to him except SpeedButton3. The loops go
    // over the buttons and boxes found on the form, so a control added later must be disabled for
    // him as well or be named here.
    for (QPushButton *button : form.findChildren<QPushButton *>())
        QCOMPARE(button->isEnabled(), button->objectName() == QStringLiteral("SpeedButton3"));
    for (QCheckBox *box : form.findChildren<QCheckBox *>())
        QVERIFY(!box->isEnabled());
    QVERIFY(!control<QComboBox>(&form, "CKB_Level")->isEnabled());
    QVERIFY(control<QLineEdit>(&form, "Ed_Name")->isReadOnly());

    clickStaff(&form, QStringLiteral("王五"));
    // For another member the field shows five stars and not anything stored. On his own row it is
    // empty, as for an administrator, and empty means "keep the password".
    QCOMPARE(control<QLineEdit>(&form, "Ed_userPass")->text(), QStringLiteral("*****"));
    QVERIFY(!control<QPushButton>(&form, "BB_Save")->isEnabled());
    QVERIFY(control<QLineEdit>(&form, "Ed_userId")->isReadOnly());
    // Even if the handler runs, another member's entry is not written.
    type(&form, "Ed_userPass", QString());
    // Calls the handler directly because a disabled button does not react to a click. The handler
    // has to refuse on its own; with only the button disabled, the emptied field and the loaded
    // member would reach the save.
    form.BB_SaveClick();
    QCOMPARE(f.staffValue(other, "VIP_MANAGER_PASSWORD_CRYPT").toString(), RecordFixture::hashOf("theirs"));

    clickStaff(&form, QStringLiteral("李四"));
    QCOMPARE(control<QLineEdit>(&form, "Ed_userPass")->text(), QString());
    QVERIFY(control<QPushButton>(&form, "BB_Save")->isEnabled());
    QVERIFY(!control<QLineEdit>(&form, "Ed_Name")->isReadOnly());
    QVERIFY(control<QComboBox>(&form, "CKB_Level")->isEnabled());
    // His own row opens name, password and level, but not the administrator box or the delete
    // button, so he can neither raise himself to administrator nor remove himself.
    QVERIFY(!control<QCheckBox>(&form, "admin")->isEnabled());
    QVERIFY(!control<QPushButton>(&form, "BB_Del")->isEnabled());

    type(&form, "Ed_Name", QStringLiteral("李四郎"));
    type(&form, "Ed_userPass", "new secret");
    click(&form, "BB_Save");
    QVERIFY2(db.messages.shown.isEmpty(), qPrintable(db.messages.texts().join('|')));
    QCOMPARE(f.staffValue(me, "VIP_MANAGER_NAME").toString(), QStringLiteral("李四郎"));
    // The type is written back as "B": saving through the closed check boxes must not lose or add
    // a letter.
    QCOMPARE(f.staffValue(me, "VIP_MANAGER_TYPE").toString(), QStringLiteral("B"));
    QVERIFY(VerifyPassword("new secret", f.staffValue(me, "VIP_MANAGER_PASSWORD_CRYPT").toString()));
    QCOMPARE(f.staffValue(other, "VIP_MANAGER_NAME").toString(), QStringLiteral("王五"));
    // The emptied editor is closed to him again: he creates nobody.
    QVERIFY(!control<QPushButton>(&form, "BB_Save")->isEnabled());
    QVERIFY(control<QLineEdit>(&form, "Ed_Name")->isReadOnly());
}

void TestStaffRightsForms::saveStoresTypeLetters_data()
{
    QTest::addColumn<bool>("isAdmin");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("suspended");
    QTest::addColumn<QString>("type");
    // The expected type is built from the boxes in a fixed order, A before B, so both ticked gives
    // "AB". With neither ticked the type is empty and the member is saved all the same. Suspension
    // is kept apart from the letters: the last row stays "B".
    QTest::newRow("A") << true << false << false << "A";
    QTest::newRow("B") << false << true << false << "B";
    QTest::newRow("AB") << true << true << false << "AB";
    QTest::newRow("none") << false << false << false << "";
    QTest::newRow("B suspended") << false << true << true << "B";
}

void TestStaffRightsForms::saveStoresTypeLetters()
{
    QFETCH(bool, isAdmin);
    QFETCH(bool, valid);
    QFETCH(bool, suspended);
    QFETCH(QString, type);
    TestDatabase db;
    RecordFixture f(db);
    const int level = f.level(QStringLiteral("收银员"));
    Desk desk(db, Administrator, "A");
    TDeptForm form;
    form.show();
    // A department is selected on purpose. The new member must still end up without one, because
    // assigning is a separate action on the Tab_NotFp page.
    selectDepartment(&form, "000001");
    // The password has blanks around it and one inside. The outer ones are cut before hashing and
    // the inner one stays, so " pass 1 " is later verified as "pass 1".
    fillEditor(&form, QStringLiteral("赵六"), "zhao", " pass 1 ", QStringLiteral("收银员"), isAdmin, valid, suspended);
    click(&form, "BB_Save");
    QVERIFY2(db.messages.shown.isEmpty(), qPrintable(db.messages.texts().join('|')));

    const int id = staffByLogin(db, "zhao");
    QVERIFY(id > 0);
    QCOMPARE(f.staffValue(id, "VIP_MANAGER_NAME").toString(), QStringLiteral("赵六"));
    QCOMPARE(f.staffValue(id, "VIP_MANAGER_TYPE").toString(), type);
    QCOMPARE(f.staffValue(id, "LEVE_ID").toInt(), level);
    QCOMPARE(f.staffValue(id, "SUSPENDED").toInt(), suspended ? 1 : 0);
    QCOMPARE(f.staffValue(id, "LEVE_LEARD").toInt(), 0);
    QCOMPARE(f.staffValue(id, "PERCODE").toString(), QString()); // a new member has no department
    const QStringList audit = auditRows(db);
    QCOMPARE(audit.size(), 1);
    // Compared by its start only, because the audit text goes on after the login name. The id in
    // the key part shows that the row was written after the insert had given the member his
    // number.
    QVERIFY2(audit.first().startsWith(QStringLiteral("新增|VIP_MANAGER_TAB.VIP_MANAGER_ID=%1|客户经理：赵六 用户名：zhao").arg(id)),
             qPrintable(audit.first()));
    QVERIFY(!audit.first().contains("pass")); // never the password
    QCOMPARE(db.value("SELECT MANAGER_ID FROM AUDIT_LOG").toInt(), Administrator);
    // Stored as a hash of what the login will compare: the password without surrounding blanks.
    const QString hash = f.staffValue(id, "VIP_MANAGER_PASSWORD_CRYPT").toString();
    QVERIFY(!hash.contains("pass"));
    QVERIFY(VerifyPassword("pass 1", hash));
    // The editor is empty again, ready for the next member.
    QCOMPARE(control<QLineEdit>(&form, "Ed_Name")->text(), QString());
    // An id of 0 stands for no loaded member. If the old id stayed, the next save would overwrite
    // 赵六 instead of adding somebody.
    QCOMPARE(form.EditedManagerId(), 0);
    QVERIFY(!form.IsEditMode());
}

void TestStaffRightsForms::saveChecksInOrder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("message");
    // With all fields empty only the first message appears, so a check that fails ends the save.
    // The later rows fill one field more each time and so show the order: name, login name,
    // password, level.
    QTest::newRow("nothing typed") << "" << "" << "" << "" << "请输入用户姓名";
    QTest::newRow("blank name") << "  " << "x" << "p" << "收银员" << "请输入用户姓名";
    QTest::newRow("no login name") << "赵六" << "" << "p" << "收银员" << "请输入用户名";
    // A single blank counts as no password, because the text is trimmed before the check. For a
    // new member that is refused, while for a loaded one an empty field keeps the stored hash.
    QTest::newRow("no password") << "赵六" << "zhao" << " " << "收银员" << "请输入用户口令";
    QTest::newRow("no level") << "赵六" << "zhao" << "p" << "" << "请输入用户级别";
}

void TestStaffRightsForms::saveChecksInOrder()
{
    QFETCH(QString, name);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, level);
    QFETCH(QString, message);
    TestDatabase db;
    RecordFixture f(db);
    f.level(QStringLiteral("收银员"));
    Desk desk(db, Administrator, "A");
    TDeptForm form;
    form.show();
    // The count is compared with its own earlier value because the provisioned administrator is
    // already in the table.
    const int before = f.count("VIP_MANAGER_TAB");
    fillEditor(&form, name, login, password, level, false, true);
    click(&form, "BB_Save");
    // Comparing the whole list, and not just its first entry, proves that no second box follows
    // the first refusal.
    QCOMPARE(db.messages.texts(), QStringList{message});
    QCOMPARE(db.messages.shown.first().caption, QStringLiteral("提示"));
    QCOMPARE(db.messages.shown.first().icon, MessageIcon::Information);
    QCOMPARE(f.count("VIP_MANAGER_TAB"), before);
}

void TestStaffRightsForms::modifyWritesTheLoadedMemberAndKeepsAnEmptyPassword()
{
    TestDatabase db;
    RecordFixture f(db);
    const int level = f.level(QStringLiteral("收银员"));
    const int first = f.staff("an", QStringLiteral("阿明"), "first", "B", level);
    const int second = f.staff("zhang", QStringLiteral("张三"), "second", "B", level);
    // The Desk and the form come after the three fixture rows so that the level is in the combo
    // box and both members are in the list when the form opens.
    Desk desk(db, Administrator, "A");
    TDeptForm form;
    form.show();
    selectDepartment(&form, "000001");
    TSumGrid *list = grid(&form, "SG_DepMan");

    clickStaff(&form, QStringLiteral("张三"));
    QCOMPARE(form.EditedManagerId(), second);
    QCOMPARE(control<QLineEdit>(&form, "Ed_userPass")->text(), QString()); // never the stored value
    QCOMPARE(control<QLineEdit>(&form, "Ed_userId")->text(), QStringLiteral("zhang"));
    QVERIFY(control<QCheckBox>(&form, "CB_efficuser")->isChecked());
    QVERIFY(!control<QCheckBox>(&form, "admin")->isChecked());
    // Sorting moves another member under the current row; the save still writes the loaded one.
    const int currentRow = list->Row();
    QVERIFY(list->SortColumn(list->ColCount() - 2, currentRow == 1));
    // Checks the premise of the test: if the sort left 张三 under the current row, the save below
    // would write the right member even if it went by the row.
    QVERIFY(list->GetCellByTitle(list->Row(), QStringLiteral("客户经理")) != QStringLiteral("张三"));
    type(&form, "Ed_Name", QStringLiteral("张三丰"));
    click(&form, "BB_Save");
    QVERIFY2(db.messages.shown.isEmpty(), qPrintable(db.messages.texts().join('|')));
    QCOMPARE(f.staffValue(second, "VIP_MANAGER_NAME").toString(), QStringLiteral("张三丰"));
    QCOMPARE(f.staffValue(first, "VIP_MANAGER_NAME").toString(), QStringLiteral("阿明"));
    // The password field was left empty, so the stored hash must be the very same text. A new hash
    // of an empty password here would lock the member out.
    QCOMPARE(f.staffValue(second, "VIP_MANAGER_PASSWORD_CRYPT").toString(), RecordFixture::hashOf("second"));

    // A typed password replaces the stored one.
    clickStaff(&form, QStringLiteral("阿明"));
    type(&form, "Ed_userPass", "changed");
    click(&form, "BB_Save");
    QVERIFY(VerifyPassword("changed", f.staffValue(first, "VIP_MANAGER_PASSWORD_CRYPT").toString()));
    // The old password must fail as well as the new one succeed; otherwise the change would only
    // have added a second way in.
    QVERIFY(!VerifyPassword("first", f.staffValue(first, "VIP_MANAGER_PASSWORD_CRYPT").toString()));

    // "清 空" without an edit only clears: the next save is a new member.
    clickStaff(&form, QStringLiteral("阿明"));
    QVERIFY(form.IsEditMode());
    click(&form, "BB_New");
    QVERIFY(!form.IsEditMode());
    QCOMPARE(control<QLineEdit>(&form, "Ed_Name")->text(), QString());
    QCOMPARE(control<QComboBox>(&form, "CKB_Level")->currentIndex(), -1);
    QCOMPARE(f.staffValue(first, "VIP_MANAGER_NAME").toString(), QStringLiteral("阿明"));
}

void TestStaffRightsForms::loginNameInUseIsRefused()
{
    TestDatabase db;
    RecordFixture f(db);
    const int level = f.level(QStringLiteral("收银员"));
    const int member = f.staff("zhang", QStringLiteral("张三"), "1", "B", level);
    // The administrator gets a level because a save without one is refused. Without it the rename
    // further down could stop at 请输入用户级别 and would not show that the login name was checked.
    db.exec("UPDATE VIP_MANAGER_TAB SET LEVE_ID = :level WHERE VIP_MANAGER_ID = :id", {{"level", level}, {"id", Administrator}});
    Desk desk(db, Administrator, "A");
    TDeptForm form;
    form.show();
    selectDepartment(&form, "000001");
    const int before = f.count("VIP_MANAGER_TAB");
    const QString inUse = QStringLiteral("用户名[zhang]已经被使用,请输入其他用户名");

    fillEditor(&form, QStringLiteral("另一个张三"), "zhang", "p", QStringLiteral("收银员"), false, true);
    click(&form, "BB_Save");
    QCOMPARE(db.messages.texts(), QStringList{inUse});
    QCOMPARE(f.count("VIP_MANAGER_TAB"), before);

    // Renaming someone to a name in use is refused as well; keeping one's own is not.
    db.messages.clear();
    // The provisioned administrator is listed under the name "0". His own login name is also "0",
    // and it must still be that after the refused rename.
    clickStaff(&form, QStringLiteral("0"));
    type(&form, "Ed_userId", "zhang");
    click(&form, "BB_Save");
    QCOMPARE(db.messages.texts(), QStringList{inUse});
    QCOMPARE(f.staffValue(Administrator, "VIP_MANAGER_USERID").toString(), QStringLiteral("0"));
    db.messages.clear();
    clickStaff(&form, QStringLiteral("张三"));
    // Only the display name changes, so the login name "zhang" is found in the table again, on the
    // row being saved. The check has to leave that row out, or no existing member could be saved.
    type(&form, "Ed_Name", QStringLiteral("张三丰"));
    click(&form, "BB_Save");
    QVERIFY(db.messages.shown.isEmpty());
    QCOMPARE(f.staffValue(member, "VIP_MANAGER_NAME").toString(), QStringLiteral("张三丰"));
}

void TestStaffRightsForms::lockoutRefusals_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("secondAdministrator");
    QTest::addColumn<QString>("message"); // empty: done
    // The first word of the action picks what is done and the last word to whom. "delete self and
    // other" marks two members, and the refusal for one must keep both. The second column says
    // whether 二老板 is an administrator who could take over.
    QTest::newRow("delete yourself") << "delete self and other" << true << "不能删除当前登录的用户自己";
    QTest::newRow("untick your own administrator") << "untick own" << true << "不能取消当前登录用户自己的系统管理员权限";
    QTest::newRow("suspend the last administrator") << "suspend own" << false
                                                    << "系统中必须保留一个可以登录的系统管理员,不能删除、暂停或取消最后一个系统管理员";
    // The same action as the row before, with the opposite result: what is refused is losing the
    // last administrator who can log in, not suspending oneself. Taking the administrator box from
    // oneself, in contrast, is refused even when another one exists.
    QTest::newRow("suspend yourself with another administrator") << "suspend own" << true << "";
    QTest::newRow("demote another administrator") << "untick other" << true << "";
    QTest::newRow("delete another administrator") << "delete other" << true << "";
}

void TestStaffRightsForms::lockoutRefusals()
{
    QFETCH(QString, action);
    QFETCH(bool, secondAdministrator);
    QFETCH(QString, message);
    TestDatabase db;
    RecordFixture f(db);
    const int level = f.level(QStringLiteral("经理"));
    // There is no WHERE because the provisioned administrator is the only member so far. It has to
    // run before the next line adds 二老板, who would otherwise be renamed too.
    db.exec("UPDATE VIP_MANAGER_TAB SET LEVE_ID = :level, VIP_MANAGER_NAME = '老板'", {{"level", level}});
    const int other = f.staff("boss2", QStringLiteral("二老板"), "1", secondAdministrator ? "AB" : "B", level);
    Desk desk(db, Administrator, "A");
    TDeptForm form;
    form.show();
    selectDepartment(&form, "000001");
    TSumGrid *list = grid(&form, "SG_DepMan");

    if (action.startsWith("delete")) {
        const QStringList names = action == "delete other" ? QStringList{QStringLiteral("二老板")}
                                                           : QStringList{QStringLiteral("老板"), QStringLiteral("二老板")};
        markRows(list, QStringLiteral("客户经理"), names);
        click(&form, "BB_Del");
        // The question comes first, and the refusal is given only after it has been answered. The
        // question is taken off the list so that the comparison below holds for deletes and saves
        // alike.
        QCOMPARE(db.messages.texts().first(), QStringLiteral("是否删除选择的客户经理"));
        db.messages.shown.removeFirst();
    } else {
        clickStaff(&form, action.endsWith("other") ? QStringLiteral("二老板") : QStringLiteral("老板"));
        if (action.startsWith("untick"))
            control<QCheckBox>(&form, "admin")->setChecked(false);
        else
            control<QCheckBox>(&form, "CB_LeveFzr")->setChecked(true);
        click(&form, "BB_Save");
    }
    QCOMPARE(db.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});

    const bool done = message.isEmpty();
    // A refused action leaves no audit row, and a completed one leaves exactly one.
    QCOMPARE(auditRows(db).size(), done ? 1 : 0);
    const int target = action.endsWith("other") ? other : Administrator;
    if (action == "delete self and other") {
        QCOMPARE(f.count("VIP_MANAGER_TAB"), 2); // neither went
    } else if (action == "delete other") {
        QVERIFY(f.staffValue(other, "VIP_MANAGER_ID").isNull());
    } else if (action.startsWith("untick")) {
        // With message empty the box was really unticked, so the letter A must be gone. For a
        // refusal the letter must still be there; hence the comparison with !done.
        QCOMPARE(f.staffValue(target, "VIP_MANAGER_TYPE").toString().contains('A'), !done);
    } else {
        QCOMPARE(f.staffValue(target, "SUSPENDED").toInt(), done ? 1 : 0);
    }
}

void TestStaffRightsForms::lastAdministratorCannotGoWhoeverAsks()
{
    TestDatabase db;
    RecordFixture f(db);
    const int suspendedAdmin = f.staff("old", QStringLiteral("老管理员"), "1", "A");
    f.setSuspended(suspendedAdmin, true);
    const int clerk = f.staff("clerk", QStringLiteral("文员"), "1", "B");
    // Asks the rules directly, without a form. The second argument is the user who asks; the clerk
    // is used for most calls so that the rule about deleting oneself cannot hide the one about the
    // last administrator.
    TDeptInfoObj staff;
    // A suspended administrator cannot log in, so he does not count.
    QCOMPARE(staff.CheckDelete({Administrator}, clerk), StaffRefusal::LastAdministrator);
    // Two rules are broken at once: the asker is in the list, and he is the last administrator who
    // can log in. The refusal about himself is the one reported.
    QCOMPARE(staff.CheckDelete({Administrator, clerk}, Administrator), StaffRefusal::DeletesSelf);
    // Removing the suspended administrator is allowed, since the active one remains.
    QCOMPARE(staff.CheckDelete({suspendedAdmin}, clerk), StaffRefusal::None);
    TStaffMember demoted;
    demoted.VIP_MANAGER_ID = Administrator;
    demoted.VIP_MANAGER_USERID = "0";
    demoted.VIP_MANAGER_NAME = "0";
    demoted.VIP_MANAGER_TYPE = "B";
    QCOMPARE(staff.CheckSave(demoted, clerk), StaffRefusal::LastAdministrator);
    demoted.VIP_MANAGER_TYPE = "A";
    // The member now keeps the letter A but is suspended, which leaves nobody to log in as
    // administrator just as removing the letter did. Both routes must give the same refusal.
    demoted.suspended = true;
    QCOMPARE(staff.CheckSave(demoted, clerk), StaffRefusal::LastAdministrator);
    // Once the other administrator may log in again, the first may be demoted.
    f.setSuspended(suspendedAdmin, false);
    QCOMPARE(staff.CheckSave(demoted, clerk), StaffRefusal::None);
    // The checks answer with a code and show nothing themselves; the boxes seen in lockoutRefusals
    // come from the form.
    QVERIFY(db.messages.shown.isEmpty());
}

void TestStaffRightsForms::rootAndParentDepartmentsCannotBeDeleted()
{
    TestDatabase db;
    RecordFixture f(db);
    Desk desk(db, Administrator, "A");
    {
        // This form is closed before the departments are added, because the tree is loaded when a
        // form opens. The second form below then sees 01 and 0101.
        TDeptForm form;
        form.show();
        selectDepartment(&form, "000001");
        click(&form, "BB_DelDept");
        QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("部门公司组织结构 ，不能删除")});
        QCOMPARE(db.messages.shown.first().caption, QStringLiteral("提示"));
    }
    f.department("01", QStringLiteral("前厅部"));
    f.department("0101", QStringLiteral("收银组"), "01");
    db.messages.clear();
    TDeptForm form;
    form.show();
    for (const QString &code : {QStringLiteral("000001"), QStringLiteral("01")}) {
        selectDepartment(&form, code);
        click(&form, "BB_DelDept");
    }
    // The top department now has a child and is refused for that reason, not for being the top:
    // the check for lower departments comes first. In the block above it had none, and the other
    // text appeared. 01 is refused because 0101 hangs below it.
    QCOMPARE(db.messages.texts(), (QStringList{QStringLiteral("部门公司组织结构有下级部门，不能删除"),
                                               QStringLiteral("部门前厅部有下级部门，不能删除")}));
    QCOMPARE(f.count("VIP_DEPARTMENT"), 3);
}

void TestStaffRightsForms::leafDeleteUnassignsItsStaffInOneTransaction()
{
    TestDatabase db;
    RecordFixture f(db);
    f.department("01", QStringLiteral("前厅部"));
    f.department("02", QStringLiteral("厨房"));
    const int cashier = f.staff("cash", QStringLiteral("收银员甲"), "1", "B", 0, "01");
    const int cook = f.staff("cook", QStringLiteral("厨师乙"), "1", "B", 0, "02");
    Desk desk(db, Administrator, "A");
    TDeptForm form;
    form.show();
    auto *tree = control<TDeptTree>(&form, "TreeVDept");
    QCOMPARE(tree->codes(), (QStringList{"000001", "01", "02"}));

    selectDepartment(&form, "01");
    QCOMPARE(columnOf(grid(&form, "SG_DepMan"), QStringLiteral("客户经理")), QStringList{QStringLiteral("收银员甲")});
    // No answer has been scripted, and the question then counts as answered Yes, so the delete
    // goes through.
    click(&form, "BB_DelDept");
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("是否删除部门：前厅部")});
    QCOMPARE(db.messages.shown.first().icon, MessageIcon::Information);
    QVERIFY(db.value("SELECT CODE FROM VIP_DEPARTMENT WHERE CODE = '01'").isNull());
    // The member stays and only loses his department. He would otherwise keep the code of a
    // department that no longer exists and would be in neither the tree's lists nor the unassigned
    // one.
    QCOMPARE(f.staffValue(cashier, "PERCODE").toString(), QString());
    QVERIFY(!tree->findCode("01"));
    QCOMPARE(auditRows(db), QStringList{QStringLiteral("删除|VIP_DEPARTMENT.CODE=01|部门：前厅部")});

    // When unassigning the staff fails, the department stays as well.
    failOn(db, "BEFORE UPDATE", "VIP_MANAGER_TAB", "");
    db.messages.clear();
    selectDepartment(&form, "02");
    click(&form, "BB_DelDept");
    QCOMPARE(db.messages.shown.size(), 2); // the question, then the statement's error box
    QCOMPARE(db.value("SELECT DEPNAME FROM VIP_DEPARTMENT WHERE CODE = '02'").toString(), QStringLiteral("厨房"));
    QCOMPARE(f.staffValue(cook, "PERCODE").toString(), QStringLiteral("02"));
    QVERIFY(tree->findCode("02"));
    // The one row is from the successful delete of 01; the failed delete of 02 must not be
    // recorded.
    QCOMPARE(auditRows(db).size(), 1);
}

void TestStaffRightsForms::questionsNotAnsweredYesChangeNothing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer");
    // Four actions with two answers each give eight runs. Cancel is what closing the box returns,
    // and it has to count as No.
    for (const QString action : {"delete staff", "delete department", "assign", "cancel delegation"}) {
        QTest::newRow(qPrintable(action + " / No")) << action << int(MessageButton::No);
        QTest::newRow(qPrintable(action + " / closed")) << action << int(MessageButton::Cancel);
    }
}

void TestStaffRightsForms::questionsNotAnsweredYesChangeNothing()
{
    QFETCH(QString, action);
    QFETCH(int, answer);
    TestDatabase db;
    RecordFixture f(db);
    f.department("01", QStringLiteral("前厅部"));
    const int clerk = f.staff("clerk", QStringLiteral("文员"), "1", "B");
    // An empty department puts this member on the Tab_NotFp page, where the "assign" run marks
    // him. The clerk is in the top department and serves the other runs.
    const int loose = f.staff("loose", QStringLiteral("新人"), "1", "B", 0, QString());
    db.exec("INSERT INTO VIP_MANAGER_ACCREDIT (VIP_MANAGER_ID_FROM, VIP_MANAGER_ID_TO, ACCREDIT) VALUES (:a, :b, 0)",
            {{"a", clerk}, {"b", Administrator}});
    Desk desk(db, Administrator, "A");
    TDeptForm form;
    form.show();
    // The department run uses 01, which is a leaf. The top department would be refused at once, so
    // no question would be asked and the scripted answer would go unused.
    selectDepartment(&form, action == "delete department" ? "01" : "000001");
    db.messages.answers = {MessageButton(answer)};
    if (action == "delete staff") {
        markRows(grid(&form, "SG_DepMan"), QStringLiteral("客户经理"), {QStringLiteral("文员")});
        click(&form, "BB_Del");
    } else if (action == "delete department") {
        click(&form, "BB_DelDept");
    } else if (action == "assign") {
        showPage(&form, "Tab_NotFp");
        markRows(grid(&form, "SG_VipManage"), QStringLiteral("客户经理"), {QStringLiteral("新人")});
        click(&form, "BB_FP");
    } else {
        clickStaff(&form, QStringLiteral("文员"));
        showPage(&form, "TS_ACCREDIT");
        markRows(grid(&form, "SG_Qx"), QStringLiteral("大客户经理"), {QStringLiteral("0")});
        click(&form, "DelACCREDIT");
    }
    // One box means that the question was asked and that neither an error nor a refusal came after
    // it.
    QCOMPARE(db.messages.shown.size(), 1);
    QCOMPARE(db.messages.shown.first().buttons, MessageButton::Yes | MessageButton::No);
    // The expected counts are the administrator, the clerk and the newcomer; the top department
    // and 01; and the one delegation inserted above.
    QCOMPARE(f.count("VIP_MANAGER_TAB"), 3);
    QCOMPARE(f.count("VIP_DEPARTMENT"), 2);
    QCOMPARE(f.count("VIP_MANAGER_ACCREDIT"), 1);
    QVERIFY(f.staffValue(clerk, "PERCODE").toString() == QStringLiteral("000001"));
    QCOMPARE(f.staffValue(loose, "PERCODE").toString(), QString());
    QVERIFY(auditRows(db).isEmpty());
}

void TestStaffRightsForms::addDepartment_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message"); // empty: added
    // Code and name are stored without the surrounding blanks: " 01 " is later looked up as 01.
    QTest::newRow("added") << " 01 " << " 前厅部 " << "";
    QTest::newRow("no code") << "  " << "前厅部" << "请输入部门代码";
    QTest::newRow("no name") << "01" << " " << "请输入部门名称";
    QTest::newRow("code in the tree") << "000001" << "重复" << "输入部门代码重复";
    // The blanks are cut before the comparison, so "0101  " meets the existing 0101 instead of
    // being added beside it.
    QTest::newRow("code in the tree, padded") << "0101  " << "重复" << "输入部门代码重复";
    // The top department 000001 has 0000 as its parent code. A department with that code would
    // become the parent of the top and close a loop in the tree.
    QTest::newRow("parent code of the top") << "0000" << "环" << "部门代码0000是最上层部门的上级代码,不能使用";
    // 99 exists, but its parent 98 does not, so the tree never shows it. The dialog accepts the
    // code, and the refusal comes only when the database is asked.
    QTest::newRow("code outside the tree") << "99" << "孤儿" << "输入部门代码重复";
}

void TestStaffRightsForms::addDepartment()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, message);
    TestDatabase db;
    RecordFixture f(db);
    f.department("0101", QStringLiteral("收银组"));
    f.department("99", QStringLiteral("无上级"), "98"); // not reachable from the top
    Desk desk(db, Administrator, "A");
    TDeptForm form;
    form.show();
    selectDepartment(&form, "000001");
    const int before = f.count("VIP_DEPARTMENT");
    QString label;
    int dialogResult = -1;
    // The step runs when the form opens the dialog, inside the click on BB_Adddept below. It
    // captures the test's locals by reference, which still exist because the step runs before the
    // test ends.
    desk.runner.steps = {[&](QDialog &dialog) {
        label = control<QLabel>(&dialog, "Label1")->text();
        type(&dialog, "Ed_Code", code);
        type(&dialog, "Ed_Name", name);
        click(&dialog, "BB_OK");
        // Read straight after OK, this tells whether the dialog took the entry. The value returned
        // from the step is what the form gets as the dialog's outcome, so a refused entry is
        // reported as given up.
        dialogResult = dialog.result();
        // A refused entry keeps the dialog open: the user gives up.
        return dialog.result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    }};
    click(&form, "BB_Adddept");
    QCOMPARE(label, QStringLiteral("输入公司组织结构的下级部门"));
    auto *tree = control<TDeptTree>(&form, "TreeVDept");
    if (message.isEmpty()) {
        QVERIFY(db.messages.shown.isEmpty());
        // The parent is the department selected in the tree, since the dialog asks only for code
        // and name.
        QCOMPARE(db.value("SELECT DEPNAME || '|' || PERCODE FROM VIP_DEPARTMENT WHERE CODE = '01'").toString(),
                 QStringLiteral("前厅部|000001"));
        QTreeWidgetItem *item = tree->findCode("01");
        QVERIFY(item);
        QCOMPARE(item->text(0), QStringLiteral("前厅部"));
        QCOMPARE(TDeptTree::codeOf(item->parent()), QStringLiteral("000001"));
        QCOMPARE(auditRows(db), QStringList{QStringLiteral("新增|VIP_DEPARTMENT.CODE=01|部门：前厅部 上级：公司组织结构")});
    } else {
        QCOMPARE(db.messages.texts(), QStringList{message});
        QCOMPARE(db.messages.shown.first().caption, QStringLiteral("提示"));
        QCOMPARE(f.count("VIP_DEPARTMENT"), before);
        // Refusals the dialog can see keep it open; a code only the database knows is refused after.
        QCOMPARE(dialogResult == QDialog::Accepted, code == "99");
        QVERIFY(auditRows(db).isEmpty());
    }
}

void TestStaffRightsForms::treeLoadStopsOnACycle()
{
    TestDatabase db;
    RecordFixture f(db);
    f.department("01", QStringLiteral("前厅部"));
    f.department("0000", QStringLiteral("环"), "01"); // written by an older version: a cycle through the top
    TDeptInfoObj staff;
    // Empty when the tree could not be read, which is different from a list without departments.
    // The walk runs 000001, 01, 0000 and would then reach 000001 again because its parent code is
    // 0000. A code already visited is not taken again, so the depths end at 2.
    const std::optional<QList<TDepartment>> tree = staff.DepartmentTree();
    QVERIFY(tree);
    QStringList codes;
    QList<int> depths;
    for (const TDepartment &department : *tree) {
        codes << department.CODE;
        depths << department.depth;
    }
    QCOMPARE(codes, (QStringList{"000001", "01", "0000"}));
    QCOMPARE(depths, (QList<int>{0, 1, 2}));

    Desk desk(db, Administrator, "A");
    TDeptForm form;
    form.show();
    // The tree on the form is filled from the same walk; without the stop it would never finish
    // opening.
    QCOMPARE(control<TDeptTree>(&form, "TreeVDept")->codes(), codes);
}

void TestStaffRightsForms::unassignClearsTheLeaderMark()
{
    TestDatabase db;
    RecordFixture f(db);
    const int head = f.staff("head", QStringLiteral("组长"), "1", "B");
    f.setLeaderFlag(head, 1);
    const int clerk = f.staff("clerk", QStringLiteral("文员"), "1", "B");
    Desk desk(db, Administrator, "A");
    TDeptForm form;
    form.show();
    selectDepartment(&form, "000001");
    TSumGrid *list = grid(&form, "SG_DepMan");
    // Leaders first, marked as such.
    QCOMPARE(columnOf(list, QStringLiteral("客户经理")).first(), QStringLiteral("组长"));
    // The cell of a leader repeats the column title, and it is empty for the others. That is why
    // the last check of this test expects an empty text.
    QCOMPARE(list->GetCellByTitle(1, QStringLiteral("本级负责人")), QStringLiteral("本级负责人"));

    click(&form, "BB_NotFp");
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("请选择部门用户")});
    markRows(list, QStringLiteral("客户经理"), {QStringLiteral("组长")});
    click(&form, "BB_NotFp");
    QCOMPARE(f.staffValue(head, "PERCODE").toString(), QString());
    // The mark belongs to a department. If it stayed, the member would arrive as a leader in
    // whatever department he is assigned to next.
    QCOMPARE(f.staffValue(head, "LEVE_LEARD").toInt(), 0);
    QCOMPARE(f.staffValue(clerk, "PERCODE").toString(), QStringLiteral("000001"));
    // rowOf gives 0 when the text is not in the list, so the staff list was refreshed after the
    // change.
    QCOMPARE(rowOf(list, QStringLiteral("客户经理"), QStringLiteral("组长")), 0);
    showPage(&form, "Tab_NotFp");
    TSumGrid *loose = grid(&form, "SG_VipManage");
    const int row = rowOf(loose, QStringLiteral("客户经理"), QStringLiteral("组长"));
    QVERIFY(row > 0);
    QCOMPARE(loose->GetCellByTitle(row, QStringLiteral("本级负责人")), QString());
}

void TestStaffRightsForms::assignMarkedStaffToTheSelectedDepartment()
{
    TestDatabase db;
    RecordFixture f(db);
    f.department("02", QStringLiteral("厨房"));
    // A department given as an empty QString makes the member unassigned, and so he appears in
    // SG_VipManage.
    const int cook = f.staff("cook", QStringLiteral("厨师"), "1", "B", 0, QString());
    const int waiter = f.staff("waiter", QStringLiteral("服务员"), "1", "B", 0, QString());
    Desk desk(db, Administrator, "A");
    TDeptForm form;
    form.show();
    showPage(&form, "Tab_NotFp");
    TSumGrid *loose = grid(&form, "SG_VipManage");
    QCOMPARE(columnOf(loose, QStringLiteral("客户经理")), (QStringList{QStringLiteral("厨师"), QStringLiteral("服务员")}));

    click(&form, "BB_FP");
    markRows(loose, QStringLiteral("客户经理"), {QStringLiteral("厨师")});
    // Removes the selection in the tree so that the second click fails for want of a department.
    // The first click had no marked member: members are checked before the department.
    control<TDeptTree>(&form, "TreeVDept")->setCurrentItem(nullptr);
    click(&form, "BB_FP");
    QCOMPARE(db.messages.texts(), (QStringList{QStringLiteral("请选择用户"), QStringLiteral("请选择部门")}));

    db.messages.clear();
    selectDepartment(&form, "02");
    click(&form, "BB_FP");
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("是否将选择的用户分派到部门[厨房]?")});
    QCOMPARE(f.staffValue(cook, "PERCODE").toString(), QStringLiteral("02"));
    QCOMPARE(f.staffValue(waiter, "PERCODE").toString(), QString());
    QCOMPARE(columnOf(loose, QStringLiteral("客户经理")), QStringList{QStringLiteral("服务员")});
    // Both lists must be reloaded after the assignment: the cook leaves the unassigned one and
    // appears under 厨房, while the unmarked waiter stays where he was.
    QCOMPARE(columnOf(grid(&form, "SG_DepMan"), QStringLiteral("客户经理")), QStringList{QStringLiteral("厨师")});
    QCOMPARE(auditRows(db), QStringList{QStringLiteral("分派部门|VIP_MANAGER_TAB.VIP_MANAGER_ID=%1 VIP_DEPARTMENT.CODE=02|"
                                                       "客户经理：厨师 部门：厨房").arg(cook)});
}

void TestStaffRightsForms::delegationsOnTheAccreditPage()
{
    TestDatabase db;
    RecordFixture f(db);
    const int giver = f.staff("giver", QStringLiteral("张经理"), "1", "B");
    const int taker = f.staff("taker", QStringLiteral("李助理"), "1", "B");
    f.staff("third", QStringLiteral("王会计"), "1", "B");
    f.department("01", QStringLiteral("空部门"));
    Desk desk(db, Administrator, "A");
    TDeptForm form;
    form.show();

    // The page is the third tab; in a department without staff there is nobody to delegate from.
    showPage(&form, "TS_ACCREDIT");
    // Department 01 has no staff, so no member can be the giver. The button refuses before the
    // dialog opens, which is why the runner counts no runs.
    selectDepartment(&form, "01");
    click(&form, "NewACCREDIT");
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("请选择部门用户")});
    QCOMPARE(desk.runner.runs, 0);

    db.messages.clear();
    selectDepartment(&form, "000001");
    // The member clicked last is the giver of the new delegations, and SG_Qx lists what he has
    // given so far.
    clickStaff(&form, QStringLiteral("张经理"));
    TSumGrid *given = grid(&form, "SG_Qx");
    QVERIFY(given->isEmpty());
    QStringList offered;
    // Two steps for the two clicks on NewACCREDIT below, used in that order. The first also
    // presses OK before anything is chosen; the dialog answers with a box and stays open, so the
    // same step can go on to choose.
    desk.runner.steps = {[&](QDialog &dialog) {
                             auto *box = control<TComboKeyBox>(&dialog, "ComboB");
                             offered = box->Items();
                             click(&dialog, "BB_ok"); // nothing chosen yet
                             choose(box, QStringLiteral("李助理"));
                             // The second radio choice stores ACCREDIT 1, listed as 修改. The other
                             // step does not touch the buttons and gets the default, listed as 只读.
                             control<QRadioButton>(&dialog, "RGP_qx1")->setChecked(true);
                             click(&dialog, "BB_ok");
                             return dialog.result();
                         },
                         [&](QDialog &dialog) {
                             choose(control<TComboKeyBox>(&dialog, "ComboB"), QStringLiteral("王会计"));
                             click(&dialog, "BB_ok");
                             return dialog.result();
                         }};
    click(&form, "NewACCREDIT");
    click(&form, "NewACCREDIT");
    // Neither the logged-in user nor the giver himself; by pinyin: 李 < 王.
    QCOMPARE(offered, (QStringList{QStringLiteral("李助理"), QStringLiteral("王会计")}));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("请选择要输入被授权的人员")});
    QCOMPARE(columnOf(given, QStringLiteral("大客户经理")), (QStringList{QStringLiteral("李助理"), QStringLiteral("王会计")}));
    QCOMPARE(columnOf(given, QStringLiteral("权限")), (QStringList{QStringLiteral("修改"), QStringLiteral("只读")}));
    QCOMPARE(db.value("SELECT VIP_MANAGER_ID_TO FROM VIP_MANAGER_ACCREDIT WHERE VIP_MANAGER_ID_FROM = :g AND ACCREDIT = 1",
                      {{"g", giver}}).toInt(), taker);

    // The right's own name, when the ACCREDIT table has one, wins.
    db.exec("INSERT INTO ACCREDIT (ACCREDIT_ID, ACCREDIT) VALUES (1, '完全')");
    db.messages.clear();
    markRows(given, QStringLiteral("大客户经理"), {QStringLiteral("王会计")});
    click(&form, "DelACCREDIT");
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("是否要删除所选择的授权")});
    QCOMPARE(columnOf(given, QStringLiteral("大客户经理")), QStringList{QStringLiteral("李助理")});
    // The name is looked up when the list is loaded: the same delegation showed 修改 before the row
    // for right 1 was inserted and shows 完全 after the delete has reloaded the list.
    QCOMPARE(columnOf(given, QStringLiteral("权限")), QStringList{QStringLiteral("完全")});
    db.messages.clear();
    click(&form, "DelACCREDIT");
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("请选择要删除所选择的授权")});
    const QStringList audit = auditRows(db);
    // Two new delegations and one delete make three rows. The refused OK in the dialog and the
    // delete without a mark add nothing.
    QCOMPARE(audit.size(), 3);
    QVERIFY2(audit.first().startsWith("新授权|VIP_MANAGER_ACCREDIT.VIP_ACCREDIT_ID="), qPrintable(audit.first()));
    QVERIFY(audit.first().endsWith(QStringLiteral("授权人：张经理 被授权人：李助理 权限：修改")));
    QVERIFY(audit.last().endsWith(QStringLiteral("|授权人：张经理 被授权人：王会计")));
}

void TestStaffRightsForms::aSuspensionOutlastsLeavingTheDepartment()
{
    TestDatabase db;
    RecordFixture f(db);
    const int level = f.level(QStringLiteral("收银员"));
    const int cashier = f.staff("cash", QStringLiteral("收银员甲"), "secret", "B", level);
    Desk desk(db, Administrator, "A");
    TDeptForm form;
    form.show();
    selectDepartment(&form, "000001");
    clickStaff(&form, QStringLiteral("收银员甲"));
    // Suspends the member through the editor rather than by SQL, so that the test covers the whole
    // way from the check box to the login.
    control<QCheckBox>(&form, "CB_LeveFzr")->setChecked(true);
    click(&form, "BB_Save");
    TSumGrid *list = grid(&form, "SG_DepMan");
    // Suspended is no leader.
    const int row = rowOf(list, QStringLiteral("客户经理"), QStringLiteral("收银员甲"));
    QVERIFY(row > 0);
    QCOMPARE(list->GetCellByTitle(row, QStringLiteral("本级负责人")).trimmed(), QString());

    // Out of the department and back: still suspended, still refused at login.
    markRows(list, QStringLiteral("客户经理"), {QStringLiteral("收银员甲")});
    click(&form, "BB_NotFp");
    QCOMPARE(f.staffValue(cashier, "PERCODE").toString(), QString());
    // Leaving a department clears LEVE_LEARD, the leader mark, but must not touch SUSPENDED. If
    // suspension were stored in the leader mark, unassigning somebody would let him log in again.
    QCOMPARE(f.staffValue(cashier, "SUSPENDED").toInt(), 1);
    QCOMPARE(CheckLogin(db.connection(), "cash", "secret").check, LoginCheck::InvalidUser);
    showPage(&form, "Tab_NotFp");
    TSumGrid *loose = grid(&form, "SG_VipManage");
    markRows(loose, QStringLiteral("客户经理"), {QStringLiteral("收银员甲")});
    // The answer is queued before the click because the question is asked inside it.
    db.messages.answers = {MessageButton::Yes};
    click(&form, "BB_FP");
    QCOMPARE(f.staffValue(cashier, "PERCODE").toString(), QStringLiteral("000001"));
    showPage(&form, "Tab_Detail");
    clickStaff(&form, QStringLiteral("收银员甲"));
    // The box is filled from the stored row when the member is clicked, so an administrator who
    // saves him now keeps the suspension.
    QVERIFY(control<QCheckBox>(&form, "CB_LeveFzr")->isChecked());
    QCOMPARE(CheckLogin(db.connection(), "cash", "secret").check, LoginCheck::InvalidUser);
}

void TestStaffRightsForms::suspendedMemberIsRefusedAtLogin()
{
    TestDatabase db;
    RecordFixture f(db);
    const int level = f.level(QStringLiteral("收银员"));
    const int cashier = f.staff("cash", QStringLiteral("收银员甲"), "secret", "B", level);
    // Shows first that name and password are accepted. The refusal further down can then only come
    // from the suspension.
    QCOMPARE(CheckLogin(db.connection(), "cash", "secret").check, LoginCheck::Matched);
    {
        Desk desk(db, Administrator, "A");
        TDeptForm form;
        form.show();
        selectDepartment(&form, "000001");
        clickStaff(&form, QStringLiteral("收银员甲"));
        control<QCheckBox>(&form, "CB_LeveFzr")->setChecked(true);
        click(&form, "BB_Save");
        QVERIFY(db.messages.shown.isEmpty());
    }
    QCOMPARE(f.staffValue(cashier, "SUSPENDED").toInt(), 1);
    QCOMPARE(CheckLogin(db.connection(), "cash", "secret").check, LoginCheck::InvalidUser);
    // Without the right password he learns nothing about the suspension.
    QCOMPARE(CheckLogin(db.connection(), "cash", "wrong").check, LoginCheck::WrongPassword);
}

void TestStaffRightsForms::aFailedAuditRowUndoesTheChange()
{
    TestDatabase db;
    RecordFixture f(db);
    f.level(QStringLiteral("收银员"));
    // Any insert into AUDIT_LOG now fails. The member is inserted without trouble, but his audit
    // row belongs to the same transaction, so he has to disappear again.
    failOn(db, "BEFORE INSERT", "AUDIT_LOG", "");
    Desk desk(db, Administrator, "A");
    {
        TDeptForm form;
        form.show();
        // The same rule for the second form: adding a grant also writes an audit row, and the
        // grant may not stay without it.
        fillEditor(&form, QStringLiteral("赵六"), "zhao", "p", QStringLiteral("收银员"), false, true);
        click(&form, "BB_Save");
        QCOMPARE(staffByLogin(db, "zhao"), 0);
        QCOMPARE(control<QLineEdit>(&form, "Ed_Name")->text(), QStringLiteral("赵六")); // kept for another try
    }
    TfrmFunction rightsForm;
    rightsForm.show();
    // Index 1 is the page where grants are edited; index 0 only shows them.
    control<QTabWidget>(&rightsForm, "PageControl1")->setCurrentIndex(1);
    TSumGrid *staffGrid = grid(&rightsForm, "SG_Mana2");
    clickRow(staffGrid, rowOf(staffGrid, QStringLiteral("人员名称"), QStringLiteral("0")));
    const int before = f.count("VIP_MANAGER_FUNCTION");
    control<TCheckListKeyBox>(&rightsForm, "ckbFunc2")->setChecked(0, true);
    // Clears the boxes of the staff form so that last() below is sure to belong to btnAdd.
    db.messages.clear();
    click(&rightsForm, "btnAdd");
    QCOMPARE(db.messages.texts().last(), QStringLiteral("添加失败！"));
    QCOMPARE(f.count("VIP_MANAGER_FUNCTION"), before);
}

// ---- levels ------------------------------------------------------------------------------------

void TestStaffRightsForms::levelEditorAddsOnlyAfterAChange()
{
    TestDatabase db;
    RecordFixture f(db);
    Desk desk(db, Administrator, "A");
    TManagerLeveForm form;
    form.show();
    TSumGrid *list = grid(&form, "Manager_leve");
    auto *state = control<TComboKeyBox>(&form, "CKB_State");

    // The first click fails on the blank name and the second, with a name, on the missing state.
    // The name is therefore checked before the state, and nothing is inserted in either case.
    type(&form, "ed_leve", "  ");
    click(&form, "SB_Add");
    type(&form, "ed_leve", QStringLiteral("经理"));
    click(&form, "SB_Add");
    QCOMPARE(db.messages.texts(), (QStringList{QStringLiteral("请输入人员级别!"), QStringLiteral("请输入是否有效!")}));
    QCOMPARE(db.messages.shown.first().caption, QStringLiteral("错误"));
    QCOMPARE(f.count("VIP_MANAGER_LEVE"), 0);

    db.messages.clear();
    // The level is stored without its surrounding blanks; the list below shows 经理.
    type(&form, "ed_leve", QStringLiteral(" 经理 "));
    choose(state, QStringLiteral("有效"));
    click(&form, "SB_Add");
    type(&form, "ed_leve", QStringLiteral("领班"));
    choose(state, QStringLiteral("无效"));
    click(&form, "SB_Add");
    QVERIFY(db.messages.shown.isEmpty());
    QCOMPARE(columnOf(list, QStringLiteral("级别名称")), (QStringList{QStringLiteral("经理"), QStringLiteral("领班")}));
    QCOMPARE(columnOf(list, QStringLiteral("状态")), (QStringList{QStringLiteral("有效"), QStringLiteral("无效")}));
    QCOMPARE(control<QLineEdit>(&form, "ed_leve")->text(), QString());
    QCOMPARE(state->currentIndex(), -1);

    // A clicked row and "新 增" without an edit: the editor empties, nothing is added.
    clickRow(list, 1);
    QCOMPARE(control<QLineEdit>(&form, "ed_leve")->text(), QStringLiteral("经理"));
    QCOMPARE(state->currentText(), QStringLiteral("有效"));
    // Loading a row fills the same controls a user types into, but it must not count as an edit.
    // Otherwise the next click on SB_Add would insert a copy of the clicked level.
    QVERIFY(!form.IsChanged());
    click(&form, "SB_Add");
    QCOMPARE(f.count("VIP_MANAGER_LEVE"), 2);
    QCOMPARE(control<QLineEdit>(&form, "ed_leve")->text(), QString());

    // An edited clicked row and "新 增": a new level; the clicked one stays.
    clickRow(list, 1);
    // The edit makes SB_Add insert a third level instead of only clearing. The state was filled in
    // by the click on row 1, so it need not be chosen again.
    type(&form, "ed_leve", QStringLiteral("总经理"));
    click(&form, "SB_Add");
    QCOMPARE(columnOf(list, QStringLiteral("级别名称")),
             (QStringList{QStringLiteral("经理"), QStringLiteral("领班"), QStringLiteral("总经理")}));

    // "修 改" writes the loaded level.
    clickRow(list, 2);
    type(&form, "ed_leve", QStringLiteral("领班长"));
    choose(state, QStringLiteral("有效"));
    click(&form, "btnModify");
    QCOMPARE(columnOf(list, QStringLiteral("级别名称")),
             (QStringList{QStringLiteral("经理"), QStringLiteral("领班长"), QStringLiteral("总经理")}));
    QCOMPARE(list->GetCellByTitle(2, QStringLiteral("状态")), QStringLiteral("有效"));

    // Only valid levels reach the staff editor.
    clickRow(list, 3);
    choose(state, QStringLiteral("无效"));
    click(&form, "btnModify");
    TDeptForm staffForm;
    staffForm.show();
    // The staff form reads its levels when it opens. 总经理 was just set to 无效 and is missing, while
    // 领班长 is there because its state was changed to 有效.
    QCOMPARE(control<TComboKeyBox>(&staffForm, "CKB_Level")->Items(),
             (QStringList{QStringLiteral("经理"), QStringLiteral("领班长")}));
    QVERIFY(db.messages.shown.isEmpty());
    // Three added, two modified; the clearing click added nothing.
    QStringList actions;
    for (const QString &row : auditRows(db))
        actions << row.section('|', 0, 0);
    QCOMPARE(actions, (QStringList{"新增", "新增", "新增", "修改", "修改"}));
    // The fourth row is the first modification. Its key is LEVE_ID=2, the level that was loaded by
    // the click, and its text holds the new values.
    QCOMPARE(auditRows(db).at(3), QStringLiteral("修改|VIP_MANAGER_LEVE.LEVE_ID=2|级别名称：领班长 状态：有效"));
}

void TestStaffRightsForms::levelDeleteBlockedByALevelInUse()
{
    TestDatabase db;
    RecordFixture f(db);
    f.level(QStringLiteral("经理"));
    const int used = f.level(QStringLiteral("领班"));
    f.level(QStringLiteral("服务员"));
    f.staff("lead", QStringLiteral("领班甲"), "1", "B", used);
    Desk desk(db, Administrator, "A");
    TManagerLeveForm form;
    form.show();
    TSumGrid *list = grid(&form, "Manager_leve");

    click(&form, "SB_del");
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("请选择删除选择的级别")});
    db.messages.clear();
    // Marks one unused level and one that a member has. The used one stops the whole delete, so 经理
    // also stays and the count remains 3.
    markRows(list, QStringLiteral("级别名称"), {QStringLiteral("经理"), QStringLiteral("领班")});
    click(&form, "SB_del");
    QCOMPARE(db.messages.texts(), (QStringList{QStringLiteral("是否删除选择的级别"),
                                               QStringLiteral("级别[领班]已经被引用,不能删除！")}));
    QCOMPARE(db.messages.shown.last().caption, QStringLiteral("错误"));
    QCOMPARE(f.count("VIP_MANAGER_LEVE"), 3);

    db.messages.clear();
    // markRows only adds marks. Without clearing them first, 领班 could still be marked and would
    // block the second delete too.
    list->SelectAllRows(false);
    markRows(list, QStringLiteral("级别名称"), {QStringLiteral("经理"), QStringLiteral("服务员")});
    click(&form, "SB_del");
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("是否删除选择的级别")});
    QCOMPARE(columnOf(list, QStringLiteral("级别名称")), QStringList{QStringLiteral("领班")});
    // One delete of two levels gives one audit row that lists both keys, 1 and 3, and both names.
    QCOMPARE(auditRows(db), QStringList{QStringLiteral("删除|VIP_MANAGER_LEVE.LEVE_ID=1 VIP_MANAGER_LEVE.LEVE_ID=3|"
                                                       "级别名称：经理、服务员")});
}

// ---- rights ------------------------------------------------------------------------------------

void TestStaffRightsForms::grantToTheMarkedMemberTakesEffectAtTheNextGateCheck()
{
    TestDatabase db;
    RecordFixture f(db);
    const int cashier = f.staff("cash", QStringLiteral("收银员"), "1", "B");
    f.staff("cook", QStringLiteral("厨师"), "1", "B");
    Desk desk(db, Administrator, "A");
    TfrmFunction form;
    form.show();
    control<QTabWidget>(&form, "PageControl1")->setCurrentIndex(1);
    TSumGrid *staffGrid = grid(&form, "SG_Mana2");
    auto *functions = control<TCheckListKeyBox>(&form, "ckbFunc2");
    // The nine groups are laid out as one flat list, so a name's position here is its place among
    // all the functions and is looked up with indexOf.
    QCOMPARE(functions->count(), FunctionCount());
    QCOMPARE(functions->item(0)->text(), QStringLiteral("来电预定"));

    // The current row is the cook; the mark is on the cashier: the cashier gets the grants.
    staffGrid->SelectRow(rowOf(staffGrid, QStringLiteral("人员名称"), QStringLiteral("收银员")), true);
    staffGrid->setCurrentCell(1, rowOf(staffGrid, QStringLiteral("人员名称"), QStringLiteral("厨师")));
    const QStringList granted{QStringLiteral("来电预定"), QStringLiteral("部门组织管理"), QStringLiteral("营业日报表")};
    for (const QString &name : granted)
        functions->setChecked(functions->Items().indexOf(name), true);
    click(&form, "btnAdd");
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("添加成功！")});
    QCOMPARE(db.messages.shown.first().caption, QString());
    // The ticks are removed after a success, so a second click on btnAdd does not grant the same
    // names again. After a failure they are kept; see severalNamesAreGrantedInOneTransaction.
    QVERIFY(functions->CheckedKeys().isEmpty());
    TSumGrid *grants = grid(&form, "SG_MyFunc2");
    QCOMPARE(columnOf(grants, QStringLiteral("功能名称")), granted);
    // 只读 is what a grant gets when the radio buttons have not been touched.
    QCOMPARE(columnOf(grants, QStringLiteral("操作权限")), QStringList(3, QStringLiteral("只读")));
    QCOMPARE(db.value("SELECT COUNT(*) FROM VIP_MANAGER_FUNCTION WHERE VIP_MANAGER_ID = :c", {{"c", cashier}}).toInt(), 3);
    QCOMPARE(auditRows(db), QStringList{QStringLiteral("添加权限|VIP_MANAGER_FUNCTION.VIP_MANAGER_ID=%1|"
                                                       "功能名称：来电预定、部门组织管理、营业日报表 操作权限：只读").arg(cashier)});

    // The cashier's next gate checks.
    appState().UserId = QString::number(cashier);
    // The gate lets type A through without looking at grants, so the type is set to "B" just for
    // the gate calls and back to "A" before the form is used again.
    appState().UserType = "B";
    db.messages.clear();
    QVERIFY(PassFunctionGate(QStringLiteral("部门组织管理")));
    QVERIFY(!PassFunctionGate(QStringLiteral("操作权限管理")));
    QCOMPARE(db.messages.texts(), QStringList{Refusal});
    appState().UserType = "A";

    // Switched off: refused at the next check; restored: admitted again.
    db.messages.clear();
    // The rows are marked anew before each action, because the list is loaded again after a
    // change.
    markRows(grants, QStringLiteral("功能名称"), {QStringLiteral("部门组织管理")});
    click(&form, "btnInvalid");
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("处理成功!")});
    QCOMPARE(grants->GetCellByTitle(rowOf(grants, QStringLiteral("功能名称"), QStringLiteral("部门组织管理")),
                                    QStringLiteral("状态")),
             QStringLiteral("无效"));
    appState().UserType = "B";
    QVERIFY(!PassFunctionGate(QStringLiteral("部门组织管理")));
    appState().UserType = "A";
    markRows(grants, QStringLiteral("功能名称"), {QStringLiteral("部门组织管理")});
    click(&form, "btnRestore");
    appState().UserType = "B";
    QVERIFY(PassFunctionGate(QStringLiteral("部门组织管理")));
    appState().UserType = "A";

    // The read flag follows the radio buttons; a delete takes the grant away.
    control<QRadioButton>(&form, "rbModify")->setChecked(true);
    markRows(grants, QStringLiteral("功能名称"), {QStringLiteral("来电预定"), QStringLiteral("营业日报表")});
    click(&form, "btnModify");
    QCOMPARE(columnOf(grants, QStringLiteral("操作权限")),
             (QStringList{QStringLiteral("修改"), QStringLiteral("只读"), QStringLiteral("修改")}));
    // Only this grant goes. 来电预定, marked for the change just before, must no longer count as
    // marked, or it would be deleted as well.
    markRows(grants, QStringLiteral("功能名称"), {QStringLiteral("营业日报表")});
    click(&form, "btnDelete");
    QCOMPARE(columnOf(grants, QStringLiteral("功能名称")), (QStringList{QStringLiteral("来电预定"), QStringLiteral("部门组织管理")}));
    // Boxes since the last clear: one for switching off, one refusal at the gate, then one each
    // for restoring, changing and deleting. The admitted check after the restore shows none.
    QCOMPARE(db.messages.texts(), (QStringList{QStringLiteral("处理成功!"), Refusal, QStringLiteral("处理成功!"),
                                               QStringLiteral("修改成功!"), QStringLiteral("删除成功!")}));

    QStringList actions;
    for (const QString &row : auditRows(db))
        actions << row.section('|', 0, 0);
    QCOMPARE(actions, (QStringList{"添加权限", "权限失效", "权限恢复", "修改权限", "删除权限"}));
    QVERIFY(auditRows(db).at(3).endsWith(QStringLiteral("功能名称：来电预定、营业日报表 操作权限：修改")));

    // The first page shows the marked member's grants.
    control<QTabWidget>(&form, "PageControl1")->setCurrentIndex(0);
    TSumGrid *queryStaff = grid(&form, "SG_Mana");
    // The two pages have their own staff lists, so the member has to be clicked again here. Three
    // grants less the deleted one leave two.
    clickRow(queryStaff, rowOf(queryStaff, QStringLiteral("人员名称"), QStringLiteral("收银员")));
    QCOMPARE(columnOf(grid(&form, "SG_MyFunc"), QStringLiteral("功能名称")).size(), 2);
}

void TestStaffRightsForms::grantNeedsAMemberAndAFunction()
{
    TestDatabase db;
    RecordFixture f(db);
    f.staff("cash", QStringLiteral("收银员"), "1", "B");
    Desk desk(db, Administrator, "A");
    TfrmFunction form;
    form.show();
    control<QTabWidget>(&form, "PageControl1")->setCurrentIndex(1);
    // The table is not empty at the start, since the administrator has grants of his own, so the
    // test compares with the earlier count.
    const int before = f.count("VIP_MANAGER_FUNCTION");
    auto *functions = control<TCheckListKeyBox>(&form, "ckbFunc2");
    // The first click on btnAdd has a function but no member, the second a member but no function,
    // so each of the two messages has its own cause.
    functions->setChecked(0, true);
    click(&form, "btnAdd");
    functions->setChecked(0, false);
    TSumGrid *staffGrid = grid(&form, "SG_Mana2");
    clickRow(staffGrid, rowOf(staffGrid, QStringLiteral("人员名称"), QStringLiteral("收银员")));
    QVERIFY(staffGrid->HasSelectEd()); // a click marks the member
    click(&form, "btnAdd");
    QCOMPARE(db.messages.texts(), (QStringList{QStringLiteral("请选择人员！"), QStringLiteral("请选择系统功能！")}));
    QCOMPARE(f.count("VIP_MANAGER_FUNCTION"), before);
}

void TestStaffRightsForms::severalNamesAreGrantedInOneTransaction()
{
    TestDatabase db;
    RecordFixture f(db);
    const int cashier = f.staff("cash", QStringLiteral("收银员"), "1", "B");
    // Only 结帐 fails. Whatever has been inserted before it must be undone, so the count of 0 below
    // proves a single transaction; with one per name, some of the other grants would remain.
    failOn(db, "BEFORE INSERT", "VIP_MANAGER_FUNCTION", "NEW.FUNCTION_NAME = '结帐'");
    Desk desk(db, Administrator, "A");
    TfrmFunction form;
    form.show();
    control<QTabWidget>(&form, "PageControl1")->setCurrentIndex(1);
    TSumGrid *staffGrid = grid(&form, "SG_Mana2");
    clickRow(staffGrid, rowOf(staffGrid, QStringLiteral("人员名称"), QStringLiteral("收银员")));
    auto *functions = control<TCheckListKeyBox>(&form, "ckbFunc2");
    for (const QString &name : {QStringLiteral("点单"), QStringLiteral("结帐"), QStringLiteral("转换")})
        functions->setChecked(functions->Items().indexOf(name), true);
    click(&form, "btnAdd");
    QCOMPARE(db.messages.shown.size(), 2); // the statement's box, then the action's failure
    QCOMPARE(db.messages.texts().last(), QStringLiteral("添加失败！"));
    QCOMPARE(db.value("SELECT COUNT(*) FROM VIP_MANAGER_FUNCTION WHERE VIP_MANAGER_ID = :c", {{"c", cashier}}).toInt(), 0);
    QCOMPARE(functions->CheckedKeys().size(), 3); // kept for another try
    // The failed action is not recorded either, not even for the names that could have been
    // stored.
    QVERIFY(auditRows(db).isEmpty());
}

void TestStaffRightsForms::grantChangesNeedAMarkedGrant_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("失效") << "btnInvalid" << "请选择要失效的功能!";
    QTest::newRow("恢复") << "btnRestore" << "请选择要恢复的功能!";
    QTest::newRow("修改") << "btnModify" << "请选择要修改的功能!";
    QTest::newRow("删除") << "btnDelete" << "请选择要删除的功能！";
}

void TestStaffRightsForms::grantChangesNeedAMarkedGrant()
{
    QFETCH(QString, button);
    QFETCH(QString, message);
    TestDatabase db;
    RecordFixture f(db);
    Desk desk(db, Administrator, "A");
    TfrmFunction form;
    form.show();
    control<QTabWidget>(&form, "PageControl1")->setCurrentIndex(1);
    TSumGrid *staffGrid = grid(&form, "SG_Mana2");
    // The administrator is chosen because he has grants from the start. With an empty list the
    // refusal could be put down to there being nothing to change, not to the missing mark.
    clickRow(staffGrid, rowOf(staffGrid, QStringLiteral("人员名称"), QStringLiteral("0")));
    QVERIFY(!grid(&form, "SG_MyFunc2")->isEmpty()); // the administrator's grants from the first start
    // A snapshot of the whole table, sorted by its three columns so that the comparison does not
    // depend on the order in which rows are stored. It would show a changed flag or state, which a
    // count would miss.
    const auto grants = [&db] { return db.rows("SELECT FUNCTION_NAME, READ_FLAG, STATE FROM VIP_MANAGER_FUNCTION ORDER BY 1, 2, 3"); };
    const QStringList before = grants();
    click(&form, button);
    QCOMPARE(db.messages.texts(), QStringList{message});
    QCOMPARE(db.messages.shown.first().icon, MessageIcon::None);
    QCOMPARE(grants(), before);
}

// ---- navigation ----------------------------------------------------------------------------------

void TestStaffRightsForms::departmentPanelButtonsPassTheGate()
{
    TestDatabase db;
    RecordFixture f(db);
    const int cashier = f.staff("cash", QStringLiteral("收银员"), "1", "B");
    TPFunction grant;
    grant.VIP_MANAGER_ID = cashier;
    grant.FUNCTION_NAME = QStringLiteral("部门组织管理");
    grant.READ_FLAG = "0";
    grant.STATE = "G0A";
    grant.CREATE_DATE = db.clock.now();
    // The grant is stored before the Desk and the main window exist. It goes in through the same
    // class the rights form uses, on a temporary object, so what counts later is the row and not
    // the object.
    QVERIFY(TPFunctionInfoObj().AddFunction(grant));
    Desk desk(db, cashier, "B");
    TfrmMain main;
    control<QToolButton>(&main, "b12")->click();
    // b12 leads to a function the cashier was not granted, and the gate stops it before a form is
    // created.
    QCOMPARE(db.messages.texts(), QStringList{Refusal});
    QVERIFY(!main.CurrentWorkForm());
    control<QToolButton>(&main, "b10")->click();
    QCOMPARE(main.CurrentWorkFormClass(), QStringLiteral("TDeptForm"));
    // Still the one refusal from b12: passing the gate with a grant shows nothing.
    QCOMPARE(db.messages.shown.size(), 1);
    // Changing the type is enough to open b11 without a grant, because the gate looks at the type
    // at each click and not only when the window is built.
    appState().UserType = "A";
    control<QToolButton>(&main, "b11")->click();
    QCOMPARE(main.CurrentWorkFormClass(), QStringLiteral("TManagerLeveForm"));
}

// The forms are real widgets, so this program needs a full application object, unlike the staff
// tests without a GUI.
QTEST_MAIN(TestStaffRightsForms)
#include "tst_staff_rights_forms.moc"
