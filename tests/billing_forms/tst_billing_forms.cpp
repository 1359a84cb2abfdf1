#include "frmConsumeUnit.h"
#include "frmConvBillUnit.h"
#include "frmGroupBillUnit.h"
#include "frmShowBillUnit.h"

#include "ComboKeyBox.h"
#include "DataTypeEdit.h"
#include "FormRegistry.h"
#include "SumGrid.h"
#include "uDAL.h"

#include "FormHelpers.h"
#include "RecordFixture.h"
#include "ScriptedModalRunner.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

using namespace FormHelpers;

// The ordering window and the three bill windows, driven through their controls.
class TestBillingForms : public QObject {
    Q_OBJECT

private slots:
    void everyWindowOpensByClassName();

    void treeItemIsChosenByItsStoredId();
    void saveStoresTheLineAndKeepsTheItem();
    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void badNumbersStoreNothing_data();
    void badNumbersStoreNothing();
    void quickKeyPickStillNeedsATreeNode();
    void keyboardFlow();
    void deleteRemovesTheMarkedLineOnly();
    void settledBillTakesNoMoreLines();

    void groupChooserOffersOnlyOpenOccupiedRooms();
    void convChooserHandsBackTheRoom();

    void hostViewShowsTheWholeAccount();
    void mergedBillViewShowsItsOwnLines();
    void paidViewShowsTheSettlementRounded();
};

namespace {

const QDate Today(2026, 6, 15);

QDateTime at(int hour, int day = 0) { return QDateTime(Today.addDays(day), QTime(hour, 0)); }

// A restaurant with an open bill: one room type, rooms, a menu of two groups and a charging
// order method, the bill of 张三 in 牡丹厅.
struct Restaurant {
    explicit Restaurant(TestDatabase &database)
        : db(database)
        , f(database)
        , pool(database.connection())
    {
        setDBPool(&pool);
        appState().modalRunner = &runner;
        appState().UserId = QStringLiteral("1");
        type = f.roomType(QStringLiteral("大包间"));
        room = f.room(QStringLiteral("牡丹厅"), type, QStringLiteral("2"));
        const int hot = f.subgroup(f.group(QStringLiteral("酒菜")), QStringLiteral("热菜"));
        duck = f.item({QStringLiteral("烤鸭[特价]"), 88, hot, QStringLiteral("是"), 30, QStringLiteral("KY")});
        // A name that looks like another item's number must not charge that item.
        tricky = f.item({QStringLiteral("特制x:1]拼盘"), 66, hot, QStringLiteral("否"), 20, QStringLiteral("KZ")});
        charged = f.method(QStringLiteral("正常"));
        writer = f.staff(QStringLiteral("w1"), QStringLiteral("王写单"));
        destine = f.booking(room, at(18), QStringLiteral("JF1"), 1, QStringLiteral("张三"));
        bill = f.openBill(destine);
    }
    ~Restaurant()
    {
        appState().modalRunner = nullptr;
        setDBPool(nullptr);
    }

    TestDatabase &db;
    RecordFixture f;
    TDBPool pool;
    ScriptedModalRunner runner;
    int type = 0, room = 0, duck = 0, tricky = 0, charged = 0, writer = 0, destine = 0, bill = 0;
};

QTreeWidgetItem *node(TfrmConsume &form, const QString &startOfText)
{
    auto *tree = control<QTreeWidget>(&form, QStringLiteral("tvResource"));
    const QList<QTreeWidgetItem *> found = tree->findItems(startOfText, Qt::MatchStartsWith | Qt::MatchRecursive);
    if (found.isEmpty())
        qFatal("no tree node %s", qPrintable(startOfText));
    return found.first();
}

void clickNode(TfrmConsume &form, const QString &startOfText)
{
    auto *tree = control<QTreeWidget>(&form, QStringLiteral("tvResource"));
    QTreeWidgetItem *item = node(form, startOfText);
    tree->setCurrentItem(item);
    item->setSelected(true);
    form.tvResourceClick();
}

QStringList lines(TestDatabase &db)
{
    QStringList rows;
    QSqlQuery query = db.exec(QStringLiteral(
        "SELECT BILL_ID, RESOURCE_ID, RESOURCE_NAME, RESOURCE_NUM, UNIT_CHARGE, RESOURCE_GROUP_ID, DO_METHOD_NAME, "
        "EARN_MANAGER_NAME, DEPICTION, SERV_CHARGE FROM BILL ORDER BY ROW_ID"));
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < 10; ++i)
            row << query.value(i).toString();
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

TSumGrid *grid(QWidget *form, const char *name) { return control<TSumGrid>(form, QLatin1String(name)); }

} // namespace

void TestBillingForms::everyWindowOpensByClassName()
{
    TestDatabase db;
    Restaurant r(db);
    for (const char *name : {"TfrmConsume", "TfrmGroupBill", "TfrmConvBill", "TfrmShowBill"}) {
        std::unique_ptr<QWidget> window(FormRegistry::create(QLatin1String(name)));
        QVERIFY2(qobject_cast<QDialog *>(window.get()), name);
    }
}

void TestBillingForms::treeItemIsChosenByItsStoredId()
{
    TestDatabase db;
    Restaurant r(db);
    TfrmConsume form;
    form.LoadDestine(r.destine, QStringLiteral("张三"));
    QCOMPARE(control<QLabel>(&form, QStringLiteral("labInfo"))->text(),
             QStringLiteral("客户姓名:张三    帐单号:%1").arg(r.bill));

    clickNode(form, QStringLiteral("特制x:1]拼盘"));
    QCOMPARE(form.ChosenResourceId(), r.tricky);
    QCOMPARE(form.ChosenResourceName(), QStringLiteral("特制x:1]拼盘"));
    clickNode(form, QStringLiteral("烤鸭"));
    QCOMPARE(form.ChosenResourceId(), r.duck);
    QCOMPARE(control<QLineEdit>(&form, QStringLiteral("edtName"))->text(), QStringLiteral("烤鸭"));
    QCOMPARE(control<QLineEdit>(&form, QStringLiteral("edtPrice"))->text(), QStringLiteral("88"));
    QCOMPARE(control<QLineEdit>(&form, QStringLiteral("edtQuickKey"))->text(), QStringLiteral("KY"));
    QVERIFY(control<QLineEdit>(&form, QStringLiteral("edtRate"))->isEnabled());

    // A subgroup chooses nothing.
    clickNode(form, QStringLiteral("热菜"));
    QCOMPARE(form.ChosenResourceId(), 0);
    QVERIFY(control<QLineEdit>(&form, QStringLiteral("edtName"))->text().isEmpty());
    QVERIFY(db.messages.shown.isEmpty());
}

void TestBillingForms::saveStoresTheLineAndKeepsTheItem()
{
    TestDatabase db;
    Restaurant r(db);
    TfrmConsume form;
    form.LoadDestine(r.destine, QStringLiteral("张三"));
    clickNode(form, QStringLiteral("特制x:1]拼盘"));
    type(&form, QStringLiteral("edtNum"), QStringLiteral("2"));
    choose(control<TComboKeyBox>(&form, QStringLiteral("cmbEarnManager")), QStringLiteral("王写单"));
    type(&form, QStringLiteral("edtDepiction"), QStringLiteral("少辣"));
    type(&form, QStringLiteral("edtServCharge"), QStringLiteral("5"));
    click(&form, QStringLiteral("spbOk"));

    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("保存成功！")});
    QCOMPARE(db.messages.shown.first().caption, QString());
    const QString groupId = db.value("SELECT RESOURCE_GROUP_ID FROM RESOURCE WHERE RESOURCE_ID = :id", {{"id", r.tricky}}).toString();
    QCOMPARE(lines(db), QStringList{QStringLiteral("%1|%2|特制x:1]拼盘|2|66|%3|正常|王写单|少辣|5")
                                        .arg(r.bill).arg(r.tricky).arg(groupId)});
    QCOMPARE(columnOf(grid(&form, "SG_Bill"), QStringLiteral("消费项目")), QStringList{QStringLiteral("特制x:1]拼盘")});
    // Ready for the same item again; the people and the hand-written name start over.
    QCOMPARE(form.ChosenResourceId(), r.tricky);
    QCOMPARE(control<QLineEdit>(&form, QStringLiteral("edtNum"))->text(), QStringLiteral("2"));
    QCOMPARE(control<TComboKeyBox>(&form, QStringLiteral("cmbEarnManager"))->ItemIndex(), -1);
    QVERIFY(control<QLineEdit>(&form, QStringLiteral("edtDepiction"))->text().isEmpty());
    QCOMPARE(control<QLineEdit>(&form, QStringLiteral("edtServCharge"))->text(), QStringLiteral("5"));

    QCOMPARE(db.value("SELECT ACTION || '|' || KEYS || '|' || DEPICTION FROM AUDIT_LOG").toString(),
             QStringLiteral("点菜|BILL_ID=%1 RESOURCE_ID=%2|特制x:1]拼盘 × 2").arg(r.bill).arg(r.tricky));

    // The price is the one of the moment of ordering.
    db.exec("UPDATE RESOURCE SET UNIT_CHARGE = 99 WHERE RESOURCE_ID = :id", {{"id", r.tricky}});
    click(&form, QStringLiteral("spbOk"));
    QCOMPARE(db.column("SELECT UNIT_CHARGE FROM BILL ORDER BY ROW_ID"), QStringList({QStringLiteral("66"), QStringLiteral("99")}));
}

void TestBillingForms::saveChecksInOrder_data()
{
    QTest::addColumn<QString>("nodeText");
    QTest::addColumn<bool>("methods");
    QTest::addColumn<QString>("message");
    QTest::newRow("no node") << QString() << true << "请选择消费项目!";
    QTest::newRow("group node") << "酒菜" << true << "请选择消费项目!";
    QTest::newRow("no order method") << "烤鸭" << false << "请到营业设置设置点单类别！";
}

void TestBillingForms::saveChecksInOrder()
{
    QFETCH(QString, nodeText);
    QFETCH(bool, methods);
    QFETCH(QString, message);
    TestDatabase db;
    Restaurant r(db);
    if (!methods)
        db.exec("UPDATE DO_METHOD SET STATE = 'G0X'");
    TfrmConsume form;
    form.LoadDestine(r.destine, QStringLiteral("张三"));
    if (!nodeText.isEmpty())
        clickNode(form, nodeText);
    click(&form, QStringLiteral("spbOk"));
    QCOMPARE(db.messages.texts(), QStringList{message});
    QCOMPARE(db.messages.shown.first().caption, QStringLiteral("提示"));
    QCOMPARE(db.messages.shown.first().icon, MessageIcon::Information);
    QCOMPARE(r.f.count(QStringLiteral("BILL")), 0);
}

void TestBillingForms::badNumbersStoreNothing_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withoutBill");
    QTest::newRow("empty quantity") << "edtNum" << "" << false;
    QTest::newRow("zero quantity") << "edtNum" << "0" << false;
    QTest::newRow("negative quantity") << "edtNum" << "-1" << false;
    QTest::newRow("quantity not a number") << "edtNum" << "1..2" << false;
    QTest::newRow("amount not a number") << "edtServCharge" << "abc" << false;
    QTest::newRow("bill number 0") << "edtNum" << "1" << true;
}

void TestBillingForms::badNumbersStoreNothing()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, withoutBill);
    TestDatabase db;
    Restaurant r(db);
    const int destine = withoutBill ? r.f.booking(r.room, at(12), QStringLiteral("JF1")) : r.destine;
    TfrmConsume form;
    form.LoadDestine(destine, QStringLiteral("张三"));
    clickNode(form, QStringLiteral("烤鸭"));
    type(&form, field, text);
    click(&form, QStringLiteral("spbOk"));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("保存失败！")});
    QCOMPARE(r.f.count(QStringLiteral("BILL")), 0);
    QCOMPARE(r.f.count(QStringLiteral("AUDIT_LOG")), 0);
}

void TestBillingForms::quickKeyPickStillNeedsATreeNode()
{
    TestDatabase db;
    Restaurant r(db);
    TfrmConsume form;
    form.show();
    form.LoadDestine(r.destine, QStringLiteral("张三"));
    auto *quickKey = control<QLineEdit>(&form, QStringLiteral("edtQuickKey"));
    QTest::keyClicks(quickKey, QStringLiteral("k"));
    TSumGrid *quick = grid(&form, "SG_Quick");
    QCOMPARE(columnOf(quick, QStringLiteral("名称")), (QStringList{QStringLiteral("烤鸭[特价]"), QStringLiteral("特制x:1]拼盘")}));
    QCOMPARE(quick->ColWidths(1), 125);
    QTest::keyClick(quickKey, Qt::Key_Z);
    QCOMPARE(columnOf(quick, QStringLiteral("名称")), QStringList{QStringLiteral("特制x:1]拼盘")});

    clickRow(quick, 1, 2);
    QCOMPARE(form.ChosenResourceId(), r.tricky);
    QVERIFY(quick->IsRowSelected(1));
    click(&form, QStringLiteral("spbOk"));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("请选择消费项目!")});

    // Any node will do; the quick key's item is the one stored.
    clickNode(form, QStringLiteral("酒菜"));
    clickRow(quick, 1, 2);
    click(&form, QStringLiteral("spbOk"));
    QCOMPARE(db.messages.texts().last(), QStringLiteral("保存成功！"));
    QCOMPARE(db.value("SELECT RESOURCE_ID FROM BILL").toInt(), r.tricky);
}

void TestBillingForms::keyboardFlow()
{
    TestDatabase db;
    Restaurant r(db);
    TfrmConsume form;
    form.LoadDestine(r.destine, QStringLiteral("张三"));
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    clickNode(form, QStringLiteral("酒菜"));
    auto *quickKey = control<QLineEdit>(&form, QStringLiteral("edtQuickKey"));
    TSumGrid *quick = grid(&form, "SG_Quick");
    auto focusIs = [&](const char *name) {
        QCoreApplication::processEvents();
        return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == QLatin1String(name);
    };
    quickKey->setFocus();
    QTest::keyClicks(quickKey, QStringLiteral("k"));
    // Esc stays in the quick key and does not close the window.
    QTest::keyClick(quickKey, Qt::Key_Escape);
    QVERIFY(form.isVisible());
    QVERIFY(focusIs("edtQuickKey"));

    QTest::keyClick(quickKey, Qt::Key_Return);
    QVERIFY(focusIs("SG_Quick"));
    quick->setCurrentCell(1, 1);
    QTest::keyClick(quick, Qt::Key_Return);
    QCOMPARE(form.ChosenResourceId(), r.duck);
    QVERIFY(focusIs("edtNum"));
    // An arrow key clears the choice until Enter picks again.
    quick->setFocus();
    QTest::keyClick(quick, Qt::Key_Down);
    QCOMPARE(form.ChosenResourceId(), 0);
    QTest::keyClick(quick, Qt::Key_Return);
    QCOMPARE(form.ChosenResourceId(), r.tricky);
    QVERIFY(focusIs("edtNum"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(focusIs("edtConfirm"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(focusIs("edtQuickKey"));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("保存成功！")});
    QCOMPARE(db.value("SELECT RESOURCE_ID FROM BILL").toInt(), r.tricky);

    // Esc in the result grid goes back to the quick key.
    quick->setFocus();
    QTest::keyClick(quick, Qt::Key_Escape);
    QVERIFY(focusIs("edtQuickKey"));
    QVERIFY(form.isVisible());
}

void TestBillingForms::deleteRemovesTheMarkedLineOnly()
{
    TestDatabase db;
    Restaurant r(db);
    const int first = r.f.line(r.bill, r.duck, 1, r.charged);
    const int second = r.f.line(r.bill, r.tricky, 1, r.charged);
    TfrmConsume form;
    form.LoadDestine(r.destine, QStringLiteral("张三"));
    TSumGrid *bill = grid(&form, "SG_Bill");
    click(&form, QStringLiteral("spbDelete"));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("请选择要删除的消费项目！")});

    bill->SelectRow(2, true);
    bill->setCurrentCell(1, 1); // the cursor on the other line
    click(&form, QStringLiteral("spbDelete"));
    QCOMPARE(db.messages.texts().last(), QStringLiteral("删除成功！"));
    QCOMPARE(db.column("SELECT ROW_ID FROM BILL"), QStringList{QString::number(first)});
    QVERIFY(first != second);
    QCOMPARE(columnOf(bill, QStringLiteral("消费项目")), QStringList{QStringLiteral("烤鸭[特价]")});
    QCOMPARE(db.value("SELECT ACTION || '|' || KEYS || '|' || DEPICTION FROM AUDIT_LOG").toString(),
             QStringLiteral("删除消费项目|BILL.ROW_ID=%1|特制x:1]拼盘").arg(second));
}

void TestBillingForms::settledBillTakesNoMoreLines()
{
    TestDatabase db;
    Restaurant r(db);
    r.f.line(r.bill, r.duck, 1, r.charged);
    TfrmConsume form;
    form.LoadDestine(r.destine, QStringLiteral("张三"));
    // Another desk settles the bill while the window is open.
    db.exec("UPDATE DESTINE SET PAY_STATE = 'JF4'");
    clickNode(form, QStringLiteral("烤鸭"));
    click(&form, QStringLiteral("spbOk"));
    grid(&form, "SG_Bill")->SelectRow(1, true);
    click(&form, QStringLiteral("spbDelete"));
    QCOMPARE(db.messages.texts(), (QStringList{QStringLiteral("已经结过账！"), QStringLiteral("已经结过账！")}));
    QCOMPARE(r.f.count(QStringLiteral("BILL")), 1);
}

void TestBillingForms::groupChooserOffersOnlyOpenOccupiedRooms()
{
    TestDatabase db;
    Restaurant r(db);
    auto openRoom = [&](const QString &name, const QString &useState, const QString &pay, int day = 0) {
        const int room = r.f.room(name, r.type, useState);
        const int destine = r.f.booking(room, at(18, day), pay);
        return std::pair{destine, pay == QStringLiteral("JF0") ? 0 : r.f.openBill(destine)};
    };
    const auto target = openRoom(QStringLiteral("海棠厅"), QStringLiteral("2"), QStringLiteral("JF1"));
    openRoom(QStringLiteral("芙蓉厅"), QStringLiteral("1"), QStringLiteral("JF0"));
    openRoom(QStringLiteral("兰花厅"), QStringLiteral("0"), QStringLiteral("JF4"));
    openRoom(QStringLiteral("明日厅"), QStringLiteral("2"), QStringLiteral("JF1"), 1);
    const auto mergedToday = openRoom(QStringLiteral("菊花厅"), QStringLiteral("2"), QStringLiteral("JF1"));
    db.exec("UPDATE BILL_ACCOUNT SET GROUP_FLAG = '1', CREATE_DATE = '2026-06-15 13:00:00' WHERE BILL_ID = :b",
            {{"b", mergedToday.second}});

    TfrmGroupBill chooser;
    int result = -1;
    r.runner.steps << [&](QDialog &dialog) {
        auto *rooms = control<TComboKeyBox>(&dialog, QStringLiteral("cmbRoom"));
        if (rooms->Items() != QStringList{QStringLiteral("海棠厅")} || rooms->ItemIndex() != 0)
            return int(QDialog::Rejected);
        click(&dialog, QStringLiteral("spbOk"));
        return dialog.result();
    };
    result = chooser.ChooseGroupBill(r.room);
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(chooser.property("TargetBillId").toInt(), target.second);

    // Nothing to choose: it says so and stays open.
    db.exec("UPDATE ROOM SET USE_STATE = '0'");
    r.runner.steps << [&](QDialog &dialog) {
        click(&dialog, QStringLiteral("spbOk"));
        return dialog.isVisible() ? int(QDialog::Rejected) : -1;
    };
    QCOMPARE(chooser.ChooseGroupBill(r.room), int(QDialog::Rejected));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("无可合并的客房！")});
    QCOMPARE(chooser.TargetBillId(), 0);
}

void TestBillingForms::convChooserHandsBackTheRoom()
{
    TestDatabase db;
    Restaurant r(db);
    const int small = r.f.roomType(QStringLiteral("小包间"));
    const int free = r.f.room(QStringLiteral("竹厅"), small);
    r.f.room(QStringLiteral("松厅"), small, QStringLiteral("1"));
    TfrmConvBill chooser;
    r.runner.steps << [&](QDialog &dialog) {
        auto *rooms = control<TComboKeyBox>(&dialog, QStringLiteral("cmbRoom"));
        if (rooms->Items() != QStringList{QStringLiteral("竹厅")})
            return int(QDialog::Rejected);
        click(&dialog, QStringLiteral("spbOk"));
        return dialog.result();
    };
    QCOMPARE(chooser.ChooseConvRoom(r.destine), int(QDialog::Accepted));
    QCOMPARE(chooser.property("RoomId").toInt(), free);
    QCOMPARE(chooser.property("RoomName").toString(), QStringLiteral("竹厅"));
    QCOMPARE(chooser.property("RoomTypeId").toInt(), small);

    db.exec("UPDATE ROOM SET USE_STATE = '2'");
    r.runner.steps << [&](QDialog &dialog) {
        click(&dialog, QStringLiteral("spbOk"));
        return int(QDialog::Rejected);
    };
    QCOMPARE(chooser.ChooseConvRoom(r.destine), int(QDialog::Rejected));
    QCOMPARE(db.messages.texts(), (QStringList{QStringLiteral("已没有空闲的客房，抱歉！"), QStringLiteral("无可转换的客房,抱歉！")}));
}

namespace {

// The host 牡丹厅 with two lines and the guest 芙蓉厅, merged into it, with one.
struct MergedAccount {
    explicit MergedAccount(Restaurant &r)
    {
        const int guestRoom = r.f.room(QStringLiteral("芙蓉厅"), r.type, QStringLiteral("2"));
        guestDestine = r.f.booking(guestRoom, at(18), QStringLiteral("JF1"), 2, QStringLiteral("李四"));
        guestBill = r.f.openBill(guestDestine);
        r.f.line(r.bill, r.duck, 2, r.charged);
        r.f.line(r.bill, r.tricky, 1, r.charged, std::nullopt, 0, 3);
        r.f.line(guestBill, r.tricky, 1, r.charged);
        r.db.exec("UPDATE BILL_ACCOUNT SET BILL_ACCOUNT = :a, GROUP_FLAG = '1' WHERE BILL_ID = :b",
                  {{"a", r.f.accountOf(r.bill)}, {"b", guestBill}});
    }
    int guestDestine = 0;
    int guestBill = 0;
};

QColor rowColour(TSumGrid *grid, int row)
{
    QColor colour = Qt::black;
    grid->OnDrowRowColor()(grid, row, colour);
    return colour;
}

} // namespace

void TestBillingForms::hostViewShowsTheWholeAccount()
{
    TestDatabase db;
    Restaurant r(db);
    MergedAccount merged(r);
    TfrmShowBill view;
    view.LoadBill(r.destine, QStringLiteral("张三"), false, QStringLiteral("金卡"), QStringLiteral("2026-06-15 18:00:00"),
                  QStringLiteral("牡丹厅"), QStringLiteral("大包间"));
    TSumGrid *bill = grid(&view, "SG_Bill");
    QCOMPARE(columnOf(bill, QStringLiteral("来源")),
             (QStringList{QStringLiteral("本台"), QStringLiteral("本台"), QStringLiteral("合并"), QString()}));
    QCOMPARE(rowColour(bill, 3), QColor(Qt::red));
    QCOMPARE(rowColour(bill, 1), QColor(Qt::black));
    // The total row: goods 2 x 88 + 66 + 66, the hand-written 3.
    QCOMPARE(bill->GetCellByTitle(4, QStringLiteral("编号")), QStringLiteral("合计"));
    QCOMPARE(bill->GetCellByTitle(4, QStringLiteral("单价")), QStringLiteral("308"));
    QCOMPARE(bill->GetCellByTitle(4, QStringLiteral("手写金额")), QStringLiteral("3.00"));
    QVERIFY(!grid(&view, "SG_GroupBill")->isHidden());
    QCOMPARE(columnOf(grid(&view, "SG_GroupBill"), QStringLiteral("房间名称")), QStringList{QStringLiteral("芙蓉厅")});
    QCOMPARE(control<QLineEdit>(&view, QStringLiteral("edtBillId"))->text(), QString::number(r.bill));
    QCOMPARE(control<QLineEdit>(&view, QStringLiteral("edtCard"))->text(), QStringLiteral("金卡"));
    QCOMPARE(control<QLabel>(&view, QStringLiteral("labInfo"))->text(), QStringLiteral("\t张三"));
    // Not paid yet: the settlement stays at 0.
    QCOMPARE(control<QLineEdit>(&view, QStringLiteral("edtDueCharge"))->text(), QStringLiteral("0"));
    QCOMPARE(control<QListWidget>(&view, QStringLiteral("lstPayMethod"))->count(), 0);
    QVERIFY(db.messages.shown.isEmpty());
}

void TestBillingForms::mergedBillViewShowsItsOwnLines()
{
    TestDatabase db;
    Restaurant r(db);
    MergedAccount merged(r);
    TfrmShowBill view;
    r.runner.steps << [&](QDialog &dialog) {
        click(&dialog, QStringLiteral("spbExit"));
        return dialog.result();
    };
    QCOMPARE(view.ShowBill(merged.guestDestine, QStringLiteral("李四"), true, QString(), QString(),
                           QStringLiteral("芙蓉厅"), QStringLiteral("大包间")),
             int(QDialog::Rejected));
    TSumGrid *bill = grid(&view, "SG_Bill");
    QCOMPARE(columnOf(bill, QStringLiteral("消费项目")), (QStringList{QStringLiteral("特制x:1]拼盘"), QString()}));
    QCOMPARE(bill->GetCellByTitle(2, QStringLiteral("单价")), QStringLiteral("66"));
    QVERIFY(grid(&view, "SG_GroupBill")->isHidden());
    QCOMPARE(control<QLineEdit>(&view, QStringLiteral("edtBillId"))->text(), QString::number(merged.guestBill));
}

void TestBillingForms::paidViewShowsTheSettlementRounded()
{
    TestDatabase db;
    Restaurant r(db);
    r.f.line(r.bill, r.duck, 1, r.charged);
    const int method = r.f.payMethod(QStringLiteral("现金"));
    const int payment = r.f.pay(r.bill, 396.5, method);
    db.exec("UPDATE PAY_BILL SET CARD_FEE_CHARGE = 10.5, ROOM_CHARGE = 50, PEC_CHARGE = 35.5, PEC_FEE_CHARGE = 34.5, "
            "EARN_MANAGER_NAME = '王写单', DEPICTION = '老客户' WHERE ROW_ID = :id",
            {{"id", payment}});
    db.exec("UPDATE DESTINE SET PAY_STATE = 'JF4'");
    TfrmShowBill view;
    view.LoadBill(r.destine, QStringLiteral("张三"), false, QString(), QString(), QString(), QString());
    const QStringList shown{control<QLineEdit>(&view, QStringLiteral("edtCardFee"))->text(),
                            control<QLineEdit>(&view, QStringLiteral("edtRoomCharge"))->text(),
                            control<QLineEdit>(&view, QStringLiteral("edtPecCharge"))->text(),
                            control<QLineEdit>(&view, QStringLiteral("edtPecFee"))->text(),
                            control<QLineEdit>(&view, QStringLiteral("edtDueCharge"))->text(),
                            control<QLineEdit>(&view, QStringLiteral("edtEarnManager"))->text(),
                            control<QLineEdit>(&view, QStringLiteral("edtDepiction"))->text()};
    QCOMPARE(shown, (QStringList{"10", "50", "36", "34", "396", "王写单", "老客户"}));
    auto *methods = control<QListWidget>(&view, QStringLiteral("lstPayMethod"));
    QCOMPARE(methods->count(), 1);
    QCOMPARE(methods->item(0)->text(), QStringLiteral("现金"));
}

QTEST_MAIN(TestBillingForms)
#include "tst_billing_forms.moc"
