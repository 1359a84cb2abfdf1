/*
 * Works the billing windows against a filled database and checks what the cashier sees and what
 * reaches the tables. Each test builds a TestDatabase, then a Restaurant on it, then the window,
 * so the window is destroyed first and the database last. The windows find the connection pool and
 * the modal runner through global state that Restaurant sets, while the boxes they show are read
 * back from db.messages. A window opened modally is answered by a step queued in runner.steps
 * beforehand, and the step's return value becomes the result of the call that opened it. Controls
 * are looked up by object name, so renaming one in a window breaks the tests that use it.
 */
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
#include <QClipboard>
#include <QLabel>
#include <QScreen>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

using namespace FormHelpers;

// The ordering window and the three bill windows, driven through their controls.
class TestBillingForms : public QObject {
    Q_OBJECT

private slots:
    // QTest runs the private slots as tests. A slot whose name ends in _data is no test of its
    // own: it fills the table for the slot of the same name, which then runs once for each row.
    void everyWindowOpensByClassName();

    void treeItemIsChosenByItsStoredId();
    void saveStoresTheLineAndKeepsTheItem();
    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void entriesOutOfBoundsAreRefusedByName_data();
    void entriesOutOfBoundsAreRefusedByName();
    void quickKeyPickIsTheItemSaved();
    void treeClickRefreshesTheQuickResults();
    void keyboardFlow();
    void escapeKeepsUnsavedInput_data();
    void escapeKeepsUnsavedInput();
    void windowOpensMaximised();
    void deleteRemovesTheMarkedLineOnly();
    void settledBillTakesNoMoreLines();
    void failingWriteIsToldAfterTheTransaction();

    void groupChooserOffersOnlyOpenOccupiedRooms();
    void convChooserHandsBackTheRoom();

    void hostViewShowsTheWholeAccount();
    void mergedBillViewShowsItsOwnLines();
    void paidViewShowsTheSettlementRounded();

    void emptyMenuSaysWhereDishesAreEntered();
};

namespace {

// A fixed day keeps the bookings reproducible. The group chooser test repeats this date as SQL
// text in its CREATE_DATE update, so the two have to be changed together.
const QDate Today(2026, 6, 15);

// A full hour on the test day or a number of days away from it: at(18) is 18:00 on 15 June 2026,
// at(18, 1) the same hour on the 16th.
QDateTime at(int hour, int day = 0) { return QDateTime(Today.addDays(day), QTime(hour, 0)); }

// A restaurant with an open bill: one room type, rooms, a menu of two groups and a charging
// order method, the bill of 张三 in 牡丹厅.
struct Restaurant {
    // The global pointers are set before the fixture rows are written, and the rows follow their
    // references: type before room, group before subgroup before items, booking before bill. The
    // ids kept in the members are what the tests compare with.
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
        // The bracketed part belongs to the stored name but not to what edtName shows after a
        // pick, which is just 烤鸭. Tests reach the tree node by that prefix. Its quick key KY
        // shares the K with the other item's KZ, so typing "k" finds both and "kz" one.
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
        // The runner and the pool are members of this object, so the global pointers to them are
        // cleared here, before the members are destroyed.
        appState().modalRunner = nullptr;
        setDBPool(nullptr);
    }

    // Members are initialised in this order whatever the initialiser list says. The database is
    // held by reference and has to outlive the struct.
    TestDatabase &db;
    RecordFixture f;
    TDBPool pool;
    ScriptedModalRunner runner;
    int type = 0, room = 0, duck = 0, tricky = 0, charged = 0, writer = 0, destine = 0, bill = 0;
};

// Finds a node at any depth by the start of its text and returns the first match, so the prefix
// has to be unambiguous: "烤鸭" reaches "烤鸭[特价]". Without a match qFatal ends the whole run, so
// callers need no null check.
QTreeWidgetItem *node(TfrmConsume &form, const QString &startOfText)
{
    auto *tree = control<QTreeWidget>(&form, QStringLiteral("tvResource"));
    const QList<QTreeWidgetItem *> found = tree->findItems(startOfText, Qt::MatchStartsWith | Qt::MatchRecursive);
    if (found.isEmpty())
        qFatal("no tree node %s", qPrintable(startOfText));
    return found.first();
}

// Sets the current and selected item and then calls the window's click handler directly. No mouse
// event is involved, so this also works on a window that was never shown; clickNodeWithMouse is
// the variant for a visible one.
void clickNode(TfrmConsume &form, const QString &startOfText)
{
    auto *tree = control<QTreeWidget>(&form, QStringLiteral("tvResource"));
    QTreeWidgetItem *item = node(form, startOfText);
    tree->setCurrentItem(item);
    item->setSelected(true);
    form.tvResourceClick();
}

// Shows the window with the keyboard in it, as a person's first click on it does.
bool activated(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    // False when the window does not become active within the default wait, so callers wrap the
    // call in QVERIFY. Tests that compare QApplication::focusWidget() depend on it, because
    // without an active window there is no focus widget to compare.
    return QTest::qWaitForWindowActive(&window);
}

// Clicks the node with the mouse, its groups opened first.
void clickNodeWithMouse(TfrmConsume &form, const QString &startOfText)
{
    auto *tree = control<QTreeWidget>(&form, QStringLiteral("tvResource"));
    // An item inside a collapsed group has no rectangle on screen. Expanding comes first, then
    // scrolling, and the item's position is read last, because both steps move it.
    tree->expandAll();
    QTreeWidgetItem *item = node(form, startOfText);
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// Replaces what the field holds as a person does: everything selected, then typed over.
void typeOver(QWidget *form, const QString &fieldName, const QString &text)
{
    auto *field = control<QLineEdit>(form, fieldName);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Deleting before typing matters when the new text is empty: keyClicks then sends nothing, and
    // without this key the old value would stay. The "empty quantity" and "empty amount" rows rely
    // on it.
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// The same with text pasted from the clipboard (the number fields take any text that way).
void pasteOver(QWidget *form, const QString &fieldName, const QString &text)
{
    auto *field = control<QLineEdit>(form, fieldName);
    field->setFocus();
    // Everything is selected first so that the paste replaces the old value. Without this the text
    // would be inserted at the cursor, and "-1" could end up next to the quantity already there.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

// Sends a real mouse press and release to the middle of the button, so the click goes through Qt's
// event handling and a disabled button does not react.
void press(QWidget *form, const QString &buttonName)
{
    auto *button = control<QAbstractButton>(form, buttonName);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Counts the boxes shown while the main connection's transaction is open, passing them on.
class WhileInTransaction final : public Messages {
public:
    explicit WhileInTransaction(RecordingMessages &recorder)
        : recorder(recorder)
    {
        // Takes the recorder's place for the lifetime of this object. The destructor puts back the
        // recorder passed in, not whatever was installed before, so that recorder is expected to
        // be the one in use.
        appState().messages = this;
    }
    ~WhileInTransaction() override { appState().messages = &recorder; }
    MessageButton show(const MessageBox &box) override
    {
        // The transaction state is read before the box is passed on, at the moment a real box
        // would start to block. The recorder still stores the box and supplies the answer, so
        // texts() works as usual.
        if (mainConnection().inTransaction())
            ++shownInTransaction;
        return recorder.show(box);
    }
    int shownInTransaction = 0;

private:
    RecordingMessages &recorder;
};

// Gives each BILL row as one string, its ten columns joined with "|" in the order they were
// stored. One comparison then covers the whole line, and a NULL column appears as an empty part.
QStringList lines(TestDatabase &db)
{
    QStringList rows;
    QSqlQuery query = db.exec(QStringLiteral(
        "SELECT BILL_ID, RESOURCE_ID, RESOURCE_NAME, RESOURCE_NUM, UNIT_CHARGE, RESOURCE_GROUP_ID, DO_METHOD_NAME, "
        "EARN_MANAGER_NAME, DEPICTION, SERV_CHARGE FROM BILL ORDER BY ROW_ID"));
    while (query.next()) {
        QStringList row;
        // The bound is the number of columns in the SELECT above; a column added there needs a
        // higher bound here, and a longer expected string in the test that compares it.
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
        // The registry is asked by text, so a class that was renamed or not registered fails here
        // and not when a menu opens it. The unique_ptr owns the window and destroys it before the
        // next one is created.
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
    // The id has to come from the data stored with the node. A window that cut it out of the text
    // would stumble over the "x:1]" in this name.
    QCOMPARE(form.ChosenResourceId(), r.tricky);
    QCOMPARE(form.ChosenResourceName(), QStringLiteral("特制x:1]拼盘"));
    clickNode(form, QStringLiteral("烤鸭"));
    QCOMPARE(form.ChosenResourceId(), r.duck);
    // The bracketed suffix is gone here: "烤鸭[特价]" becomes "烤鸭". The other item keeps its full
    // name, as it has a closing bracket without an opening one.
    QCOMPARE(control<QLineEdit>(&form, QStringLiteral("edtName"))->text(), QStringLiteral("烤鸭"));
    QCOMPARE(control<QLineEdit>(&form, QStringLiteral("edtPrice"))->text(), QStringLiteral("88"));
    QCOMPARE(control<QLineEdit>(&form, QStringLiteral("edtQuickKey"))->text(), QStringLiteral("KY"));
    QVERIFY(control<QLineEdit>(&form, QStringLiteral("edtRate"))->isEnabled());

    // A subgroup chooses nothing.
    clickNode(form, QStringLiteral("热菜"));
    // 0 means that no item is chosen. The duck picked just before has to be forgotten, or a save
    // after clicking a subgroup would charge it.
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
    // Restaurant keeps no id for the subgroup, so it is read back from the item. The stored line
    // has to carry the item's own group.
    const QString groupId = db.value("SELECT RESOURCE_GROUP_ID FROM RESOURCE WHERE RESOURCE_ID = :id", {{"id", r.tricky}}).toString();
    // Read in the order of lines(): bill, item, name, quantity 2, price 66, group, order method,
    // writer, hand-written name and hand-written amount 5.
    QCOMPARE(lines(db), QStringList{QStringLiteral("%1|%2|特制x:1]拼盘|2|66|%3|正常|王写单|少辣|5")
                                        .arg(r.bill).arg(r.tricky).arg(groupId)});
    QCOMPARE(columnOf(grid(&form, "SG_Bill"), QStringLiteral("消费项目")), QStringList{QStringLiteral("特制x:1]拼盘")});
    // Ready for the same item again; the people and the hand-written name and amount start over.
    QCOMPARE(form.ChosenResourceId(), r.tricky);
    QCOMPARE(control<QLineEdit>(&form, QStringLiteral("edtNum"))->text(), QStringLiteral("2"));
    QCOMPARE(control<TComboKeyBox>(&form, QStringLiteral("cmbEarnManager"))->ItemIndex(), -1);
    QVERIFY(control<QLineEdit>(&form, QStringLiteral("edtDepiction"))->text().isEmpty());
    QCOMPARE(control<QLineEdit>(&form, QStringLiteral("edtServCharge"))->text(), QStringLiteral("0"));

    // Checked before the second save, while the log holds just the row of the first one. The text
    // multiplies nothing; it names the item and the quantity, "× 2".
    QCOMPARE(db.value("SELECT ACTION || '|' || KEYS || '|' || DEPICTION FROM AUDIT_LOG").toString(),
             QStringLiteral("点菜|BILL_ID=%1 RESOURCE_ID=%2|特制x:1]拼盘 × 2").arg(r.bill).arg(r.tricky));

    // The price is the one of the moment of ordering.
    db.exec("UPDATE RESOURCE SET UNIT_CHARGE = 99 WHERE RESOURCE_ID = :id", {{"id", r.tricky}});
    // Saved again without touching the tree. The new line gets 99 although the item was picked at
    // 66, so the price is read from RESOURCE at the time of saving, and the line stored earlier
    // keeps its 66.
    click(&form, QStringLiteral("spbOk"));
    QCOMPARE(db.column("SELECT UNIT_CHARGE FROM BILL ORDER BY ROW_ID"), QStringList({QStringLiteral("66"), QStringLiteral("99")}));
    // The next line charges no hand-written amount of the line before.
    QCOMPARE(db.column("SELECT SERV_CHARGE FROM BILL ORDER BY ROW_ID"), QStringList({QStringLiteral("5"), QStringLiteral("0")}));
    // COALESCE makes a NULL and an empty text equal, so the test does not fix which of the two is
    // stored for a line without a hand-written name.
    QCOMPARE(db.column("SELECT COALESCE(DEPICTION, '') FROM BILL ORDER BY ROW_ID"),
             QStringList({QStringLiteral("少辣"), QString()}));
}

void TestBillingForms::saveChecksInOrder_data()
{
    QTest::addColumn<QString>("nodeText");
    QTest::addColumn<bool>("methods");
    QTest::addColumn<QString>("message");
    // QTest turns these plain literals into QString from UTF-8, which is why they fit a QString
    // column without a wrapper. An empty nodeText means that no node is clicked at all.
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
    // Moves every order method to another state, so the window is loaded without a usable one. The
    // change has to come before LoadDestine for the test to cover that case.
    if (!methods)
        db.exec("UPDATE DO_METHOD SET STATE = 'G0X'");
    TfrmConsume form;
    form.LoadDestine(r.destine, QStringLiteral("张三"));
    if (!nodeText.isEmpty())
        clickNode(form, nodeText);
    click(&form, QStringLiteral("spbOk"));
    // One box and no more: a failed check has to end the save, so a later check adds no second
    // message and no line reaches BILL.
    QCOMPARE(db.messages.texts(), QStringList{message});
    QCOMPARE(db.messages.shown.first().caption, QStringLiteral("提示"));
    QCOMPARE(db.messages.shown.first().icon, MessageIcon::Information);
    QCOMPARE(r.f.count(QStringLiteral("BILL")), 0);
}

void TestBillingForms::entriesOutOfBoundsAreRefusedByName_data()
{
    const QString quantity = QStringLiteral("数量必须大于 0，最多 9999！");
    const QString amount = QStringLiteral("手写金额必须在 0 到 99999.99 之间，最多两位小数！");
    const QString saved = QStringLiteral("保存成功！");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("message");
    // The rows go in pairs around each limit: 9999 is saved and 10000 refused, 99999.99 is saved
    // and 100000 refused. An empty field differs by kind: an empty quantity is refused, an empty
    // amount is saved as 0.
    QTest::newRow("empty quantity") << "edtNum" << "" << false << quantity;
    QTest::newRow("zero quantity") << "edtNum" << "0" << false << quantity;
    QTest::newRow("quantity over 9999") << "edtNum" << "10000" << false << quantity;
    QTest::newRow("quantity of 1e12 pasted") << "edtNum" << "1e12" << true << quantity;
    QTest::newRow("negative quantity pasted") << "edtNum" << "-1" << true << quantity;
    // Two dots get past the field while typing, as the later check of its text requires, so the
    // refusal has to come from the save. Values the field may reject key by key, such as a minus
    // sign or letters, are pasted instead.
    QTest::newRow("quantity not a number") << "edtNum" << "1..2" << false << quantity;
    QTest::newRow("quantity 9999") << "edtNum" << "9999" << false << saved;
    QTest::newRow("half a portion") << "edtNum" << "0.5" << false << saved;
    QTest::newRow("negative amount pasted") << "edtServCharge" << "-50" << true << amount;
    QTest::newRow("amount over 99999.99") << "edtServCharge" << "100000" << false << amount;
    QTest::newRow("amount below a cent") << "edtServCharge" << "12.345" << false << amount;
    QTest::newRow("amount not a number") << "edtServCharge" << "abc" << true << amount;
    QTest::newRow("amount 99999.99") << "edtServCharge" << "99999.99" << false << saved;
    QTest::newRow("empty amount") << "edtServCharge" << "" << false << saved;
}

// Typed into the field and saved with the button, as a cashier does: a value out of bounds is
// refused with the field's name and its limits, stores nothing and leaves the cursor in the
// field; the limits themselves are saved.
void TestBillingForms::entriesOutOfBoundsAreRefusedByName()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    QFETCH(QString, message);
    TestDatabase db;
    Restaurant r(db);
    TfrmConsume form;
    form.LoadDestine(r.destine, QStringLiteral("张三"));
    // The window has to be active here, because the refusal is also judged by which widget has the
    // focus afterwards.
    QVERIFY(activated(form));
    clickNodeWithMouse(form, QStringLiteral("烤鸭"));
    (pasted ? pasteOver : typeOver)(&form, field, text);
    // Makes sure the field really holds the test value. If it had swallowed a character, the save
    // would be judged on a different number and the row could pass for the wrong reason.
    QCOMPARE(control<QLineEdit>(&form, field)->text(), text);
    press(&form, QStringLiteral("spbOk"));

    QCOMPARE(db.messages.texts(), QStringList{message});
    // The expected message decides which half applies. Accepted rows are checked against the
    // stored number and return; the rest must leave BILL and AUDIT_LOG empty.
    if (message == QStringLiteral("保存成功！")) {
        QCOMPARE(r.f.count(QStringLiteral("BILL")), 1);
        const QString column = field == QStringLiteral("edtNum") ? QStringLiteral("RESOURCE_NUM") : QStringLiteral("SERV_CHARGE");
        // An empty amount is expected as 0, any other text as its own number, so "0.5" in edtNum
        // must be found as 0.5 in RESOURCE_NUM.
        QCOMPARE(db.value(QStringLiteral("SELECT %1 FROM BILL").arg(column)).toDouble(), text.isEmpty() ? 0.0 : text.toDouble());
        return;
    }
    QCOMPARE(db.messages.shown.first().caption, QStringLiteral("提示"));
    QCOMPARE(r.f.count(QStringLiteral("BILL")), 0);
    QCOMPARE(r.f.count(QStringLiteral("AUDIT_LOG")), 0);
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(&form, field));
    QCOMPARE(control<QLineEdit>(&form, field)->text(), text);
}

void TestBillingForms::quickKeyPickIsTheItemSaved()
{
    TestDatabase db;
    Restaurant r(db);
    TfrmConsume form;
    form.show();
    form.LoadDestine(r.destine, QStringLiteral("张三"));
    auto *quickKey = control<QLineEdit>(&form, QStringLiteral("edtQuickKey"));
    auto *tree = control<QTreeWidget>(&form, QStringLiteral("tvResource"));
    TSumGrid *quick = grid(&form, "SG_Quick");
    // Before any search the list shows its titles, and no row.
    const auto titles = [&] {
        QStringList shown;
        for (int c = 1; c < quick->model()->columnCount(); ++c)
            shown << quick->model()->headerData(c, Qt::Horizontal).toString();
        return shown;
    };
    QCOMPARE(titles(), (QStringList{QStringLiteral("名称"), QStringLiteral("单价")}));
    QVERIFY(quick->isEmpty());
    // The view counts rows from 0 while the grid's own calls, such as IsRowSelected(1), count from
    // 1. This is therefore the first data row, kept hidden while there is no result.
    QVERIFY(quick->isRowHidden(0));
    QTest::keyClicks(quickKey, QStringLiteral("k"));
    QCOMPARE(titles(), (QStringList{QStringLiteral("名称"), QStringLiteral("单价")}));
    QCOMPARE(columnOf(quick, QStringLiteral("名称")), (QStringList{QStringLiteral("烤鸭[特价]"), QStringLiteral("特制x:1]拼盘")}));
    QCOMPARE(quick->ColWidths(1), 125);
    // The field now holds "kz". KY no longer matches, so the item that was in the second row moves
    // up to row 1, the row clicked below.
    QTest::keyClick(quickKey, Qt::Key_Z);
    QCOMPARE(columnOf(quick, QStringLiteral("名称")), QStringList{QStringLiteral("特制x:1]拼盘")});

    // No tree node was ever touched: the pick is saved all the same.
    clickCell(quick, 2, 1);
    QCOMPARE(form.ChosenResourceId(), r.tricky);
    QVERIFY(quick->IsRowSelected(1));
    press(&form, QStringLiteral("spbOk"));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("保存成功！")});
    QCOMPARE(db.column("SELECT RESOURCE_ID FROM BILL"), QStringList{QString::number(r.tricky)});

    // With an item chosen in the tree, a quick-key pick of another is the one saved, and the
    // tree no longer shows its item as chosen.
    clickNodeWithMouse(form, QStringLiteral("烤鸭"));
    QCOMPARE(form.ChosenResourceId(), r.duck);
    quickKey->setFocus();
    // The click in the tree has put the duck's code KY into this field. Without clearing, "kz"
    // would be added to it and find nothing.
    quickKey->clear();
    QTest::keyClicks(quickKey, QStringLiteral("kz"));
    QVERIFY(tree->selectedItems().isEmpty());
    clickCell(quick, 2, 1);
    QCOMPARE(control<QLineEdit>(&form, QStringLiteral("edtName"))->text(), QStringLiteral("特制x:1]拼盘"));
    press(&form, QStringLiteral("spbOk"));
    QCOMPARE(db.column("SELECT RESOURCE_ID FROM BILL ORDER BY ROW_ID"),
             (QStringList{QString::number(r.tricky), QString::number(r.tricky)}));
}

// Whatever was picked last, the tree and the quick-key results never show two different items
// as the current pick.
void TestBillingForms::treeClickRefreshesTheQuickResults()
{
    TestDatabase db;
    Restaurant r(db);
    TfrmConsume form;
    form.show();
    form.LoadDestine(r.destine, QStringLiteral("张三"));
    auto *quickKey = control<QLineEdit>(&form, QStringLiteral("edtQuickKey"));
    TSumGrid *quick = grid(&form, "SG_Quick");
    QTest::keyClicks(quickKey, QStringLiteral("k"));
    // The row is looked up by name instead of being assumed, so the test does not depend on the
    // order of the results.
    const int trickyRow = rowOf(quick, QStringLiteral("名称"), QStringLiteral("特制x:1]拼盘"));
    clickCell(quick, 2, trickyRow);
    QVERIFY(quick->IsRowSelected(trickyRow));

    clickNodeWithMouse(form, QStringLiteral("烤鸭"));
    QCOMPARE(form.ChosenResourceId(), r.duck);
    QCOMPARE(quickKey->text(), QStringLiteral("KY"));
    QCOMPARE(columnOf(quick, QStringLiteral("名称")), QStringList{QStringLiteral("烤鸭[特价]")});
    // The search now shows the duck alone, and its row is marked although nobody clicked in the
    // grid. The mark on the earlier pick must not survive.
    QCOMPARE(quick->SelectedRows(), QList<int>{1});
    press(&form, QStringLiteral("spbOk"));
    QCOMPARE(db.column("SELECT RESOURCE_ID FROM BILL"), QStringList{QString::number(r.duck)});

    // A group chooses nothing, and nothing of the quick key stays looking chosen.
    clickNodeWithMouse(form, QStringLiteral("酒菜"));
    QCOMPARE(form.ChosenResourceId(), 0);
    QVERIFY(quickKey->text().isEmpty());
    QVERIFY(!quick->HasSelectEd());
    // Joining the column accepts both an empty list and a blank row left in the grid; what matters
    // is that no name is shown.
    QVERIFY(columnOf(quick, QStringLiteral("名称")).join(QString()).isEmpty());
    QCOMPARE(quick->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));
    QVERIFY(quick->isRowHidden(0));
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
    // Runs the pending events first, so a focus change that is still queued has taken place before
    // the name is compared. No focus widget at all counts as false, not as a crash.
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
    // "k" found both items, the duck in row 1. The cursor is put there so that the next Enter has
    // a known pick and the arrow key has a second row to move to.
    quick->setCurrentCell(1, 1);
    QTest::keyClick(quick, Qt::Key_Return);
    QCOMPARE(form.ChosenResourceId(), r.duck);
    QVERIFY(focusIs("edtNum"));
    // An arrow key clears the choice until Enter picks again.
    quick->setFocus();
    QTest::keyClick(quick, Qt::Key_Down);
    QCOMPARE(form.ChosenResourceId(), 0);
    QTest::keyClick(quick, Qt::Key_Return);
    // The other item is expected because the arrow key moved the cursor from row 1 to row 2. Enter
    // takes the row under the cursor, not the one picked before.
    QCOMPARE(form.ChosenResourceId(), r.tricky);
    QVERIFY(focusIs("edtNum"));
    // From here each key goes to whatever has the focus, so the chain is tested as one: Enter in
    // the quantity moves to edtConfirm, Enter there saves, and the focus returns to the quick key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(focusIs("edtConfirm"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(focusIs("edtQuickKey"));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("保存成功！")});
    QCOMPARE(db.value("SELECT RESOURCE_ID FROM BILL").toInt(), r.tricky);
    // The Enter that closed "保存成功！" is released in the quick key: the item stays chosen,
    // and the next Enters save it once more.
    QTest::keyRelease(quickKey, Qt::Key_Return);
    QCOMPARE(form.ChosenResourceId(), r.tricky);
    control<QLineEdit>(&form, QStringLiteral("edtNum"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(focusIs("edtConfirm"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(db.value("SELECT COUNT(*) FROM BILL WHERE RESOURCE_ID = :r", {{"r", r.tricky}}).toInt(), 2);
    // A key typed there searches again, and the choice starts over.
    QTest::keyClick(quickKey, Qt::Key_K);
    QCOMPARE(form.ChosenResourceId(), 0);

    // Esc in the result grid goes back to the quick key.
    quick->setFocus();
    QTest::keyClick(quick, Qt::Key_Escape);
    QVERIFY(focusIs("edtQuickKey"));
    QVERIFY(form.isVisible());
}

void TestBillingForms::escapeKeepsUnsavedInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("closes");
    QTest::newRow("nothing entered") << "" << true;
    QTest::newRow("item chosen in the tree") << "tree" << false;
    QTest::newRow("quick key typed") << "quick" << false;
    QTest::newRow("quantity typed") << "quantity" << false;
    QTest::newRow("hand-written name typed") << "name" << false;
    QTest::newRow("hand-written amount typed") << "amount" << false;
    QTest::newRow("writer chosen") << "writer" << false;
    // After a save the item stays chosen and still the window may close, while the same choice
    // before a save keeps it open. What counts is input not yet stored, not whether an item is
    // chosen.
    QTest::newRow("everything saved") << "saved" << true;
}

// Esc closes the window only when no field holds input that has not been saved.
void TestBillingForms::escapeKeepsUnsavedInput()
{
    QFETCH(QString, input);
    QFETCH(bool, closes);
    TestDatabase db;
    Restaurant r(db);
    TfrmConsume form;
    form.LoadDestine(r.destine, QStringLiteral("张三"));
    QVERIFY(activated(form));
    if (input == QStringLiteral("tree") || input == QStringLiteral("saved"))
        clickNodeWithMouse(form, QStringLiteral("烤鸭"));
    if (input == QStringLiteral("quick"))
        typeOver(&form, QStringLiteral("edtQuickKey"), QStringLiteral("k"));
    if (input == QStringLiteral("quantity"))
        typeOver(&form, QStringLiteral("edtNum"), QStringLiteral("3"));
    // The name is written in Latin letters because keyClicks can only send characters that fit
    // Latin-1.
    if (input == QStringLiteral("name") || input == QStringLiteral("saved"))
        typeOver(&form, QStringLiteral("edtDepiction"), QStringLiteral("shao la"));
    if (input == QStringLiteral("amount") || input == QStringLiteral("saved"))
        typeOver(&form, QStringLiteral("edtServCharge"), QStringLiteral("5"));
    if (input == QStringLiteral("writer"))
        choose(control<TComboKeyBox>(&form, QStringLiteral("cmbEarnManager")), QStringLiteral("王写单"));
    if (input == QStringLiteral("saved"))
        press(&form, QStringLiteral("spbOk"));

    auto *quantity = control<QLineEdit>(&form, QStringLiteral("edtNum"));
    // Esc is pressed in the quantity field for all rows, also for the one that typed into the
    // quick key. That field handles Esc itself and would hide the difference being tested.
    quantity->setFocus();
    QTest::keyClick(quantity, Qt::Key_Escape);
    QCOMPARE(form.isVisible(), !closes);
    if (closes)
        QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(r.f.count(QStringLiteral("BILL")), input == QStringLiteral("saved") ? 1 : 0);
}

void TestBillingForms::windowOpensMaximised()
{
    TestDatabase db;
    Restaurant r(db);
    TfrmConsume form;
    bool maximised = false;
    QRect shown;
    // State and size are copied while the dialog is open, since they have to be judged before it
    // closes. The checks follow after the call, outside the step, because QVERIFY and QCOMPARE
    // leave with a plain return that does not fit a function returning int.
    r.runner.steps << [&](QDialog &dialog) {
        maximised = dialog.windowState() & Qt::WindowMaximized;
        shown = dialog.geometry();
        return int(QDialog::Rejected);
    };
    QCOMPARE(form.OpenConsume(r.destine, QStringLiteral("张三")), int(QDialog::Rejected));
    QVERIFY(maximised);
    // Without a window manager to maximise it, it takes the size of the screen's free area itself.
    QCOMPARE(shown.size(), QGuiApplication::primaryScreen()->availableGeometry().size());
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

    // The mark is on row 2 and the cursor on row 1. Only the mark may decide, so the line with the
    // id in second has to go and the one in first has to stay.
    bill->SelectRow(2, true);
    bill->setCurrentCell(1, 1); // the cursor on the other line
    click(&form, QStringLiteral("spbDelete"));
    QCOMPARE(db.messages.texts().last(), QStringLiteral("删除成功！"));
    QCOMPARE(db.column("SELECT ROW_ID FROM BILL"), QStringList{QString::number(first)});
    QVERIFY(first != second);
    QCOMPARE(columnOf(bill, QStringLiteral("消费项目")), QStringList{QStringLiteral("烤鸭[特价]")});
    // The log keeps the deleted line's ROW_ID and item name, the way to tell afterwards what was
    // removed once the row itself is gone.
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
    // Each refusal is told once the write lock is let go: a box open inside the transaction
    // would hold every other desk's writes.
    WhileInTransaction watch(db.messages);
    // The window was loaded while the bill was still open. The refusals show that saving and
    // deleting look at the payment state in the database again and do not trust what was loaded.
    clickNode(form, QStringLiteral("烤鸭"));
    click(&form, QStringLiteral("spbOk"));
    // A line has to be marked first, otherwise the delete would stop at its request to choose one
    // and never reach the payment check.
    grid(&form, "SG_Bill")->SelectRow(1, true);
    click(&form, QStringLiteral("spbDelete"));
    QCOMPARE(db.messages.texts(), (QStringList{QStringLiteral("已经结过账！"), QStringLiteral("已经结过账！")}));
    QCOMPARE(watch.shownInTransaction, 0);
    QCOMPARE(r.f.count(QStringLiteral("BILL")), 1);
}

// The audit row cannot be written: the line goes too, and the statement's box waits until the
// write lock is let go.
void TestBillingForms::failingWriteIsToldAfterTheTransaction()
{
    TestDatabase db;
    Restaurant r(db);
    // Makes each insert into AUDIT_LOG fail with this text. The order line itself can be written,
    // so the failure comes after it and the test can see whether it is rolled back.
    db.failWrites(QStringLiteral("no_audit"), QStringLiteral("BEFORE INSERT"), QStringLiteral("AUDIT_LOG"), QString(),
                  QStringLiteral("disk full"));
    TfrmConsume form;
    form.LoadDestine(r.destine, QStringLiteral("张三"));
    WhileInTransaction watch(db.messages);
    clickNode(form, QStringLiteral("烤鸭"));
    click(&form, QStringLiteral("spbOk"));
    // Two boxes in a fixed order: first the database's own text, then the window's 保存失败！. The
    // first is caught inside the transaction but may be shown only after it has ended.
    QCOMPARE(db.messages.shown.size(), 2);
    QVERIFY2(db.messages.texts().first().contains(QStringLiteral("disk full")), qPrintable(db.messages.texts().first()));
    QCOMPARE(db.messages.texts().last(), QStringLiteral("保存失败！"));
    QCOMPARE(watch.shownInTransaction, 0);
    QCOMPARE(r.f.count(QStringLiteral("BILL")), 0);
}

void TestBillingForms::groupChooserOffersOnlyOpenOccupiedRooms()
{
    TestDatabase db;
    Restaurant r(db);
    // Creates a room with a booking at 18:00 and returns the ids of the booking and its bill. A
    // booking in state JF0 gets no bill, so its second value is 0.
    auto openRoom = [&](const QString &name, const QString &useState, const QString &pay, int day = 0) {
        const int room = r.f.room(name, r.type, useState);
        const int destine = r.f.booking(room, at(18, day), pay);
        return std::pair{destine, pay == QStringLiteral("JF0") ? 0 : r.f.openBill(destine)};
    };
    // The one room that should be offered. Each of the others differs from it in room state,
    // payment state, day or, for 菊花厅, in being marked as merged already. The room passed to the
    // chooser must not offer itself either.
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
        // A wrong list is reported by returning Rejected, which then fails the comparison with
        // Accepted after the call. An index of 0 means that the room is preselected, so pressing
        // OK is enough.
        if (rooms->Items() != QStringList{QStringLiteral("海棠厅")} || rooms->ItemIndex() != 0)
            return int(QDialog::Rejected);
        click(&dialog, QStringLiteral("spbOk"));
        return dialog.result();
    };
    result = chooser.ChooseGroupBill(r.room);
    QCOMPARE(result, int(QDialog::Accepted));
    // Read as a Qt property by name, so this also fails when the property is renamed or dropped
    // while the plain getter stays.
    QCOMPARE(chooser.property("TargetBillId").toInt(), target.second);

    // Nothing to choose: it says so and stays open.
    db.exec("UPDATE ROOM SET USE_STATE = '0'");
    r.runner.steps << [&](QDialog &dialog) {
        click(&dialog, QStringLiteral("spbOk"));
        // The -1 is no dialog result. It marks the case that the dialog closed itself on OK, and
        // makes the comparison below fail.
        return dialog.isVisible() ? int(QDialog::Rejected) : -1;
    };
    QCOMPARE(chooser.ChooseGroupBill(r.room), int(QDialog::Rejected));
    QCOMPARE(db.messages.texts(), QStringList{QStringLiteral("无可合并的客房！")});
    // The same chooser object had accepted a bill before. Its old target must be gone, or a caller
    // could merge into a bill nobody chose this time.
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
    // This chooser takes the id of the booking, the group chooser that of the room. Both are plain
    // ints, so the compiler would not notice a mix-up.
    QCOMPARE(chooser.ChooseConvRoom(r.destine), int(QDialog::Accepted));
    QCOMPARE(chooser.property("RoomId").toInt(), free);
    QCOMPARE(chooser.property("RoomName").toString(), QStringLiteral("竹厅"));
    // The free room is of another type than the one being left, so the type handed back has to be
    // the new room's and not that of the old one.
    QCOMPARE(chooser.property("RoomTypeId").toInt(), small);

    // With each room in use there is nothing to move to. Both boxes are expected in this second
    // run alone, which shows that the first one passed without a message.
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
    // Writes the rows and keeps no reference to the restaurant. The guest needs its own bill and
    // line before the update below can attach it to the host's account.
    explicit MergedAccount(Restaurant &r)
    {
        const int guestRoom = r.f.room(QStringLiteral("芙蓉厅"), r.type, QStringLiteral("2"));
        guestDestine = r.f.booking(guestRoom, at(18), QStringLiteral("JF1"), 2, QStringLiteral("李四"));
        guestBill = r.f.openBill(guestDestine);
        r.f.line(r.bill, r.duck, 2, r.charged);
        // The last argument is the hand-written amount; it is the 3 that the host view totals as
        // 3.00, apart from the goods.
        r.f.line(r.bill, r.tricky, 1, r.charged, std::nullopt, 0, 3);
        r.f.line(guestBill, r.tricky, 1, r.charged);
        // Merging changes only the guest's account number and flag. Its line keeps the guest's
        // bill id, which lets one view show the whole account and the other just the guest's
        // share.
        r.db.exec("UPDATE BILL_ACCOUNT SET BILL_ACCOUNT = :a, GROUP_FLAG = '1' WHERE BILL_ID = :b",
                  {{"a", r.f.accountOf(r.bill)}, {"b", guestBill}});
    }
    int guestDestine = 0;
    int guestBill = 0;
};

// Asks the grid's colour handler directly, without painting anything. The colour starts as black,
// so a row the handler leaves alone comes back black.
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
    // The third argument is false for the host and true in the test of the merged guest. The
    // remaining texts are passed in by the caller and shown as they are, as the check of 金卡 below
    // shows.
    view.LoadBill(r.destine, QStringLiteral("张三"), false, QStringLiteral("金卡"), QStringLiteral("2026-06-15 18:00:00"),
                  QStringLiteral("牡丹厅"), QStringLiteral("大包间"));
    TSumGrid *bill = grid(&view, "SG_Bill");
    // Three lines and the total row, whose source is empty. Row 3 is the guest's line, the one
    // expected in red.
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
    // The dialog is left through its own exit button, and its result is passed on. The view object
    // lives on after that, so its controls can still be read below.
    r.runner.steps << [&](QDialog &dialog) {
        click(&dialog, QStringLiteral("spbExit"));
        return dialog.result();
    };
    QCOMPARE(view.ShowBill(merged.guestDestine, QStringLiteral("李四"), true, QString(), QString(),
                           QStringLiteral("芙蓉厅"), QStringLiteral("大包间")),
             int(QDialog::Rejected));
    TSumGrid *bill = grid(&view, "SG_Bill");
    QCOMPARE(columnOf(bill, QStringLiteral("消费项目")), (QStringList{QStringLiteral("特制x:1]拼盘"), QString()}));
    // Row 2 is the total under the single line. It is 66, the guest's own dish, while the host
    // view of the same account reaches 308.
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
    // Stores the settlement with a due amount of 396.5 and returns the row's id, which the update
    // needs to fill in the remaining amounts.
    const int payment = r.f.pay(r.bill, 396.5, method);
    db.exec("UPDATE PAY_BILL SET CARD_FEE_CHARGE = 10.5, ROOM_CHARGE = 50, PEC_CHARGE = 35.5, PEC_FEE_CHARGE = 34.5, "
            "EARN_MANAGER_NAME = '王写单', DEPICTION = '老客户' WHERE ROW_ID = :id",
            {{"id", payment}});
    // The payment alone is not enough for this case; the booking is set to paid as well, and
    // before LoadBill, because the view reads the state while loading.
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
    // Halves go to the even neighbour: 10.5 becomes 10, 35.5 becomes 36, 34.5 becomes 34 and 396.5
    // becomes 396. Rounding halves up would give 11, 36, 35 and 397, so the pair 35.5 and 34.5
    // tells the two ways apart.
    QCOMPARE(shown, (QStringList{"10", "50", "36", "34", "396", "王写单", "老客户"}));
    auto *methods = control<QListWidget>(&view, QStringLiteral("lstPayMethod"));
    QCOMPARE(methods->count(), 1);
    QCOMPARE(methods->item(0)->text(), QStringLiteral("现金"));
}

// Ordering on a menu without dishes says where they are entered and opens that editor (the
// window closes first, so the editor takes the work area).
void TestBillingForms::emptyMenuSaysWhereDishesAreEntered()
{
    TestDatabase db;
    Restaurant r(db);
    {
        TfrmConsume form;
        form.LoadDestine(r.destine, QStringLiteral("张三"));
        // This window is never shown, so isVisible() would be false for each child and prove
        // nothing. isVisibleTo asks whether the label would appear if the window did.
        QVERIFY(!control<QLabel>(&form, QStringLiteral("labEmptyMenu"))->isVisibleTo(&form));
        QVERIFY(!control<QPushButton>(&form, QStringLiteral("btnOpenMenu"))->isVisibleTo(&form));
    }
    db.exec(QStringLiteral("DELETE FROM RESOURCE"));
    QStringList opened;
    // Replaces the opening of a work form with a note of its class name, so the test sees which
    // editor was asked for without creating it.
    appState().openWorkForm = [&opened](const QString &className) { opened.append(className); };
    TfrmConsume form;
    form.LoadDestine(r.destine, QStringLiteral("张三"));
    form.show();
    auto *hint = control<QLabel>(&form, QStringLiteral("labEmptyMenu"));
    QVERIFY(hint->isVisible());
    QVERIFY2(hint->text().contains(QStringLiteral("“酒菜项目”")), qPrintable(hint->text()));
    QTest::mouseClick(control<QPushButton>(&form, QStringLiteral("btnOpenMenu")), Qt::LeftButton);
    // One entry also means that a single click asks for the editor once, not twice.
    QCOMPARE(opened, QStringList{QStringLiteral("TfrmResource")});
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QVERIFY(form.isHidden());
    appState().openWorkForm = nullptr;
}

// Supplies main() with a QApplication. The test class is declared in a .cpp, so its generated moc
// code has to be included after it, in this same unit.
QTEST_MAIN(TestBillingForms)
#include "tst_billing_forms.moc"
