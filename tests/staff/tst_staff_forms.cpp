#include "CatalogueFixture.h"

#include "AuditLog.h"
#include "FormRegistry.h"
#include "frmAuditLogUnit.h"

#include <QDateEdit>

#include <memory>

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

std::unique_ptr<QWidget> openViewer()
{
    std::unique_ptr<QWidget> form(FormRegistry::create(QStringLiteral("TfrmAuditLog")));
    if (!form)
        qFatal("TfrmAuditLog is not registered");
    return form;
}

// Staff member 李四 (the administrator "0" is number 1).
int addStaffMember(TestDatabase &db)
{
    db.exec(QStringLiteral("INSERT INTO VIP_MANAGER_TAB (VIP_MANAGER_USERID, VIP_MANAGER_NAME, VIP_MANAGER_TYPE) "
                           "VALUES ('li', '李四', 'U')"));
    return db.value(QStringLiteral("SELECT MAX(VIP_MANAGER_ID) FROM VIP_MANAGER_TAB")).toInt();
}

void writeAt(TestDatabase &db, const QString &at, int managerId, const QString &action)
{
    db.clock.set(QDateTime::fromString(at, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    appState().UserId = QString::number(managerId);
    QVERIFY(AuditLog::Write(action, QStringLiteral("CARD.CARD_ID=1"), QStringLiteral("卡类别：金卡")));
}

// The actions a grid lists; none while it was never filled with the log.
QStringList actionsShown(TSumGrid *grid)
{
    for (int col = 0; col < grid->ColCount(); ++col)
        if (grid->Cells(col, 0).trimmed() == QStringLiteral("操作"))
            return columnOf(grid, QStringLiteral("操作"));
    return {};
}

QStringList auditRows(TestDatabase &db)
{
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
    CatalogueFixture f;
    const int li = addStaffMember(f.db);
    writeAt(f.db, "2026-06-13 09:00:00", 1, "新增");
    writeAt(f.db, "2026-06-14 10:00:00", li, "修改");
    writeAt(f.db, "2026-06-15 08:00:00", 1, "删除");
    writeAt(f.db, "2026-06-15 11:30:00", li, "新增");
    f.db.clock.set(QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
    appState().UserId = QStringLiteral("1");
    appState().UserType = QStringLiteral("A");

    auto form = openViewer();
    QCOMPARE(form->windowTitle(), QStringLiteral("操作日志"));
    auto *staff = control<TComboKeyBox>(form.get(), "cmbStaff");
    QCOMPARE(staff->itemText(0), QStringLiteral("全部"));
    QCOMPARE(staff->SelectedKey(), TfrmAuditLog::AllStaffKey);
    QCOMPARE(staff->ItemKeys().size(), staff->count());
    QVERIFY(staff->findText(QStringLiteral("李四")) > 0);
    QCOMPARE(control<QDateEdit>(form.get(), "dtpFrom")->accessibleName(), QStringLiteral("开始日期"));
    auto *grid = control<TSumGrid>(form.get(), "SG_AuditLog");
    // Opened: today's actions of everybody, newest first.
    QCOMPARE(columnOf(grid, "操作"), (QStringList{"新增", "删除"}));
    QCOMPARE(columnOf(grid, "人员名称"), (QStringList{"李四", "0"}));
    QCOMPARE(columnOf(grid, "时间"), (QStringList{"2026-06-15 11:30:00", "2026-06-15 08:00:00"}));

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
    QVERIFY(f.db.messages.shown.isEmpty());
}

void TestStaffForms::auditLogViewerRefuses_data()
{
    QTest::addColumn<QString>("userType");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("listed"); // before and after the refused query
    QTest::newRow("not an administrator") << "U" << QDate(2026, 6, 1) << "只有管理员可以查看操作日志！" << QStringList{};
    QTest::newRow("days the wrong way round")
        << "A" << QDate(2026, 6, 16) << "开始日期不能晚于结束日期！" << QStringList{"删除"};
}

void TestStaffForms::auditLogViewerRefuses()
{
    QFETCH(QString, userType);
    QFETCH(QDate, from);
    QFETCH(QString, message);
    QFETCH(QStringList, listed);
    CatalogueFixture f;
    writeAt(f.db, "2026-06-15 08:00:00", 1, "删除");
    appState().UserType = userType;
    auto form = openViewer();
    auto *grid = control<TSumGrid>(form.get(), "SG_AuditLog");
    QCOMPARE(actionsShown(grid), listed);
    control<QDateEdit>(form.get(), "dtpFrom")->setDate(from);
    click(form.get(), "btnQuery");
    QCOMPARE(f.db.messages.texts(), QStringList{message});
    QCOMPARE(actionsShown(grid), listed);
}

void TestStaffForms::editorsWriteOneAuditRowPerAction()
{
    CatalogueFixture f;
    appState().UserId = QStringLiteral("1");
    std::unique_ptr<TMasterDataEditor> form(qobject_cast<TMasterDataEditor *>(FormRegistry::create("TfrmCardSet")));
    QVERIFY(form);
    auto *name = control<QLineEdit>(form.get(), "ed_Card");
    name->setText(QStringLiteral("金卡"));
    choose(control<TComboKeyBox>(form.get(), "CKB_State"), "有效");
    click(form.get(), "SB_Add");
    name->setText(QStringLiteral("银卡"));
    choose(control<TComboKeyBox>(form.get(), "CKB_State"), "有效");
    click(form.get(), "SB_Add");
    const int gold = f.lastId("CARD", "CARD_ID") - 1;

    clickRow(form->grid(), rowOf(form->grid(), "卡类别", "金卡"));
    name->setText(QStringLiteral("白金卡"));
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
    QStringList rows = auditRows(f.db);
    QCOMPARE(rows.mid(0, 3), expected);
    QCOMPARE(rows.size(), 4);
    QVERIFY2(rows.at(3) == "1|删除|" + goldKey + ' ' + silverKey + "|卡类别：白金卡、银卡"
                 || rows.at(3) == "1|删除|" + silverKey + ' ' + goldKey + "|卡类别：银卡、白金卡",
             qPrintable(rows.at(3)));
    QCOMPARE(f.db.messages.texts(), QStringList{"是否删除所选择的卡类型？"});

    // A delete stopped by its guard writes nothing.
    const int room = f.addRoom(QStringLiteral("贵宾1"), f.addRoomType(QStringLiteral("大厅")));
    f.addReservation(room, f.lastId("ROOM_TYPE", "ROOM_TYPE_ID"));
    std::unique_ptr<TMasterDataEditor> rooms(qobject_cast<TMasterDataEditor *>(FormRegistry::create("TfrmRoom")));
    rooms->grid()->SelectRow(rowOf(rooms->grid(), "客房名称", "贵宾1"), true);
    click(rooms.get(), "SB_del");
    QCOMPARE(f.db.messages.texts().last(), QStringLiteral("客房[贵宾1]已经被引用,不能删除！"));
    QCOMPARE(auditRows(f.db).size(), 4);
    QCOMPARE(f.count("ROOM"), 1);
}

void TestStaffForms::editorActionFailsWithItsAuditRow()
{
    CatalogueFixture f;
    std::unique_ptr<TMasterDataEditor> form(qobject_cast<TMasterDataEditor *>(FormRegistry::create("TfrmPaySet")));
    QVERIFY(form);
    // The audit row cannot be written: the action is not kept without it.
    f.db.exec(QStringLiteral("DROP TABLE AUDIT_LOG"));
    control<QLineEdit>(form.get(), "ed_PayType")->setText(QStringLiteral("支票"));
    choose(control<TComboKeyBox>(form.get(), "CKB_State"), "有效");
    click(form.get(), "SB_Add");
    QCOMPARE(f.count("PAY_METHOD"), 0);
    QCOMPARE(f.db.messages.shown.size(), 1);
    QCOMPARE(f.db.messages.shown.first().icon, MessageIcon::Error);
    // The input stays for another try.
    QCOMPARE(control<QLineEdit>(form.get(), "ed_PayType")->text(), QStringLiteral("支票"));
    QVERIFY(!f.db.connection().inTransaction());
}

QTEST_MAIN(TestStaffForms)
#include "tst_staff_forms.moc"
