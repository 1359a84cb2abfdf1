/*
 * Operates the audit log viewer and several master data editors through their controls and
 * compares the AUDIT_LOG rows, the grids and the recorded messages. Forms are created by class
 * name through FormRegistry, then filled and clicked with FormHelpers. The acting user comes from
 * appState() and the time from db.clock, both shared by everything in a test, so they have to be
 * set before an audit row is written or the viewer opens.
 */
#include "AuditLog.h"
#include "FormRegistry.h"
#include "MasterDataEditor.h"
#include "frmAuditLogUnit.h"

#include "FormHelpers.h"
#include "RecordFixture.h"
#include "TestDatabase.h"

#include <QDateEdit>

#include <memory>

using namespace FormHelpers;

class TestStaffForms : public QObject {
    Q_OBJECT

private slots:
    void auditLogViewerListsByDaysAndStaffMember();
    void auditLogViewerRefuses_data();
    void auditLogViewerRefuses();
    void editorsWriteOneAuditRowPerAction();
    void editorActionFailsWithItsAuditRow();
};

namespace {

// The caller owns the form. A missing registration ends the run through qFatal, because QVERIFY
// returns without a value and cannot be used in a function that returns one.
std::unique_ptr<QWidget> openViewer()
{
    std::unique_ptr<QWidget> form(FormRegistry::create(QStringLiteral("TfrmAuditLog")));
    if (!form)
        qFatal("TfrmAuditLog is not registered");
    return form;
}

std::unique_ptr<TMasterDataEditor> openEditor(const QString &className)
{
    // The cast gives null both for an unknown class name and for a form that is not a
    // TMasterDataEditor, so one check covers both.
    std::unique_ptr<TMasterDataEditor> form(qobject_cast<TMasterDataEditor *>(FormRegistry::create(className)));
    if (!form)
        qFatal("cannot open %s", qPrintable(className));
    return form;
}

// AuditLog::Write receives neither time nor user, so both are set first. They keep these values
// afterwards: a test that needs another user or another "today" must set them again after its last
// call.
void writeAt(TestDatabase &db, const QString &at, int managerId, const QString &action)
{
    db.clock.set(QDateTime::fromString(at, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    appState().UserId = QString::number(managerId);
    QVERIFY(AuditLog::Write(action, QStringLiteral("CARD.CARD_ID=1"), QStringLiteral("卡类别：金卡")));
}

// The actions a grid lists; none while it was never filled with the log.
QStringList actionsShown(TSumGrid *grid)
{
    // Row 0 holds the titles. Looking for the title first lets a grid that was never filled give
    // an empty list instead of asking columnOf for a column it lacks.
    for (int col = 0; col < grid->ColCount(); ++col)
        if (grid->Cells(col, 0).trimmed() == QStringLiteral("操作"))
            return columnOf(grid, QStringLiteral("操作"));
    return {};
}

QStringList auditRows(TestDatabase &db)
{
    // Each row becomes "user|action|keys|text"; ordering by ROW_ID gives the order of writing.
    QStringList rows;
    QSqlQuery query = db.exec(QStringLiteral("SELECT MANAGER_ID, ACTION, KEYS, DEPICTION FROM AUDIT_LOG ORDER BY ROW_ID"));
    while (query.next())
        rows.append(QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                                query.value(3).toString()}
                        .join(QLatin1Char('|')));
    return rows;
}

} // namespace

void TestStaffForms::auditLogViewerListsByDaysAndStaffMember()
{
    TestDatabase db;
    // The administrator "0" is staff member 1.
    const int li = RecordFixture(db).staff(QStringLiteral("li"), QStringLiteral("李四"));
    // Four rows on three days, two for each person, so the range of days and the choice of person
    // each give a different list.
    writeAt(db, "2026-06-13 09:00:00", 1, "新增");
    writeAt(db, "2026-06-14 10:00:00", li, "修改");
    writeAt(db, "2026-06-15 08:00:00", 1, "删除");
    writeAt(db, "2026-06-15 11:30:00", li, "新增");
    // Moves "today" to 15 June, the day the viewer lists when it opens, and replaces the user left
    // behind by writeAt.
    db.clock.set(QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
    appState().UserId = QStringLiteral("1");
    appState().UserType = QStringLiteral("A");

    auto form = openViewer();
    QCOMPARE(form->windowTitle(), QStringLiteral("操作日志"));
    auto *staff = control<TComboKeyBox>(form.get(), "cmbStaff");
    QCOMPARE(staff->itemText(0), QStringLiteral("全部"));
    QCOMPARE(staff->SelectedKey(), TfrmAuditLog::AllStaffKey);
    // Keys and entries must match in number, because the choice is looked up by the entry's key.
    QCOMPARE(staff->ItemKeys().size(), staff->count());
    // Index 0 is 全部, and findText gives -1 for a missing text, so only a positive index proves
    // that 李四 is offered.
    QVERIFY(staff->findText(QStringLiteral("李四")) > 0);
    QCOMPARE(control<QDateEdit>(form.get(), "dtpFrom")->accessibleName(), QStringLiteral("开始日期"));
    auto *grid = control<TSumGrid>(form.get(), "SG_AuditLog");
    // Opened: today's actions of everybody, newest first.
    QCOMPARE(columnOf(grid, "操作"), (QStringList{"新增", "删除"}));
    QCOMPARE(columnOf(grid, "人员名称"), (QStringList{"李四", "0"}));
    QCOMPARE(columnOf(grid, "时间"), (QStringList{"2026-06-15 11:30:00", "2026-06-15 08:00:00"}));

    // Only the first day moves; the last stays 15 June. All four rows then fall in the range,
    // including those on its first and last day.
    control<QDateEdit>(form.get(), "dtpFrom")->setDate(QDate(2026, 6, 13));
    click(form.get(), "btnQuery");
    QCOMPARE(columnOf(grid, "时间"), (QStringList{"2026-06-15 11:30:00", "2026-06-15 08:00:00", "2026-06-14 10:00:00",
                                                 "2026-06-13 09:00:00"}));
    QCOMPARE(grid->GetCellByTitle(1, "关键字"), QStringLiteral("CARD.CARD_ID=1"));
    QCOMPARE(grid->GetCellByTitle(1, "说明"), QStringLiteral("卡类别：金卡"));

    // One staff member, chosen by the entry's key.
    choose(staff, "李四");
    click(form.get(), "btnQuery");
    QCOMPARE(columnOf(grid, "人员编号"), (QStringList{QString::number(li), QString::number(li)}));
    QCOMPARE(columnOf(grid, "操作"), (QStringList{"新增", "修改"}));
    choose(staff, "全部");
    click(form.get(), "btnQuery");
    QCOMPARE(columnOf(grid, "操作").size(), 4);
    QVERIFY(db.messages.shown.isEmpty());
}

void TestStaffForms::auditLogViewerRefuses_data()
{
    QTest::addColumn<QString>("userType");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("listed"); // before and after the refused query
    // The viewer opens but lists nothing for this user, and the query leaves it that way.
    QTest::newRow("not an administrator") << "U" << QDate(2026, 6, 1) << "只有管理员可以查看操作日志！" << QStringList{};
    // writeAt leaves the clock at 15 June, so the range ends there and a start on 16 June is one
    // day too late. The list from opening stays in place.
    QTest::newRow("days the wrong way round")
        << "A" << QDate(2026, 6, 16) << "开始日期不能晚于结束日期！" << QStringList{"删除"};
}

void TestStaffForms::auditLogViewerRefuses()
{
    QFETCH(QString, userType);
    QFETCH(QDate, from);
    QFETCH(QString, message);
    QFETCH(QStringList, listed);
    TestDatabase db;
    writeAt(db, "2026-06-15 08:00:00", 1, "删除");
    appState().UserType = userType;
    auto form = openViewer();
    auto *grid = control<TSumGrid>(form.get(), "SG_AuditLog");
    // Compared before the query too, so that an unchanged list is told apart from one that was
    // emptied.
    QCOMPARE(actionsShown(grid), listed);
    control<QDateEdit>(form.get(), "dtpFrom")->setDate(from);
    click(form.get(), "btnQuery");
    QCOMPARE(db.messages.texts(), QStringList{message});
    QCOMPARE(actionsShown(grid), listed);
}

void TestStaffForms::editorsWriteOneAuditRowPerAction()
{
    TestDatabase db;
    RecordFixture f(db);
    appState().UserId = QStringLiteral("1");
    auto form = openEditor(QStringLiteral("TfrmCardSet"));
    type(form.get(), "ed_Card", QStringLiteral("金卡"));
    choose(control<TComboKeyBox>(form.get(), "CKB_State"), "有效");
    click(form.get(), "SB_Add");
    type(form.get(), "ed_Card", QStringLiteral("银卡"));
    choose(control<TComboKeyBox>(form.get(), "CKB_State"), "有效");
    click(form.get(), "SB_Add");
    // The two cards were added one after the other, so the first id is one below the last: with
    // ids 1 and 2, lastId gives 2 and gold is 1.
    const int gold = f.lastId("CARD", "CARD_ID") - 1;

    // The click loads the card into the editor; btnModify then writes that card.
    clickRow(form->grid(), rowOf(form->grid(), "卡类别", "金卡"));
    type(form.get(), "ed_Card", QStringLiteral("白金卡"));
    click(form.get(), "btnModify");

    // A delete of two marked rows is one action: one row naming both.
    form->grid()->SelectRow(rowOf(form->grid(), "卡类别", "白金卡"), true);
    form->grid()->SelectRow(rowOf(form->grid(), "卡类别", "银卡"), true);
    click(form.get(), "SB_del");
    QCOMPARE(f.count("CARD"), 0);
    const QString goldKey = QStringLiteral("CARD.CARD_ID=%1").arg(gold);
    const QString silverKey = QStringLiteral("CARD.CARD_ID=%1").arg(gold + 1);
    const QStringList expected{"1|新增|" + goldKey + "|卡类别：金卡", "1|新增|" + silverKey + "|卡类别：银卡",
                               "1|修改|" + goldKey + "|卡类别：白金卡"};
    QStringList rows = auditRows(db);
    QCOMPARE(rows.mid(0, 3), expected);
    QCOMPARE(rows.size(), 4);
    // Either order of the two cards is accepted, but keys and names must follow the same one, so
    // that each name can be matched to its key.
    QVERIFY2(rows.at(3) == "1|删除|" + goldKey + ' ' + silverKey + "|卡类别：白金卡、银卡"
                 || rows.at(3) == "1|删除|" + silverKey + ' ' + goldKey + "|卡类别：银卡、白金卡",
             qPrintable(rows.at(3)));
    QCOMPARE(db.messages.texts(), QStringList{"是否删除所选择的卡类型？"});

    // A delete stopped by its guard writes nothing.
    const int room = f.room(QStringLiteral("贵宾1"), f.roomType(QStringLiteral("大厅")));
    // The booking refers to the room, which is what makes the guard refuse the delete.
    f.booking(room, QDateTime(QDate(2026, 6, 1), QTime(18, 0)));
    auto rooms = openEditor(QStringLiteral("TfrmRoom"));
    rooms->grid()->SelectRow(rowOf(rooms->grid(), "客房名称", "贵宾1"), true);
    click(rooms.get(), "SB_del");
    QCOMPARE(db.messages.texts().last(), QStringLiteral("客房[贵宾1]已经被引用,不能删除！"));
    // Still the four rows of the card actions.
    QCOMPARE(auditRows(db).size(), 4);
    QCOMPARE(f.count("ROOM"), 1);
    QVERIFY(!db.connection().inTransaction());
}

void TestStaffForms::editorActionFailsWithItsAuditRow()
{
    TestDatabase db;
    auto form = openEditor(QStringLiteral("TfrmPaySet"));
    // The audit row cannot be written: the action is not kept without it.
    db.exec(QStringLiteral("DROP TABLE AUDIT_LOG"));
    type(form.get(), "ed_PayType", QStringLiteral("支票"));
    choose(control<TComboKeyBox>(form.get(), "CKB_State"), "有效");
    click(form.get(), "SB_Add");
    // The payment method's insert must be undone together with the failed audit insert, so both
    // have to run in one transaction.
    QCOMPARE(RecordFixture(db).count("PAY_METHOD"), 0);
    QCOMPARE(db.messages.shown.size(), 1);
    QCOMPARE(db.messages.shown.first().icon, MessageIcon::Error);
    // The input stays for another try.
    QCOMPARE(control<QLineEdit>(form.get(), "ed_PayType")->text(), QStringLiteral("支票"));
    // A transaction left open here would swallow the next action's changes.
    QVERIFY(!db.connection().inTransaction());
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestStaffForms)
#include "tst_staff_forms.moc"
