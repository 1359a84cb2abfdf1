/*
 * Drives the master-data editors the way a user does and checks the fields, the grid, the message
 * boxes and the stored rows after each step. Each test builds a CatalogueFixture first, because
 * the editors use the query pool it installs, then seeds rows and opens editors by class name. An
 * editor loads its list when it opens, so rows it should show must be inserted before that.
 * Message boxes are recorded in the fixture's database object, shared by every editor of a test,
 * and the counts run on until a test clears them. The rules common to the editors are tried on one
 * or two of them, and the later tests cover what a single editor does differently.
 */
#include "CatalogueFixture.h"

#include "DataTypeEdit.h"
#include "FormRegistry.h"
#include "frmResourceInputUnit.h"
#include "frmResourceUnit.h"
#include "frmRoomUnit.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

class TestCatalogueForms : public QObject {
    Q_OBJECT

private slots:
    void everyEditorOpensByClassName();

    // The shared editor rules, on the room-type editor.
    void addChecksOnlyWhatWasTyped();
    void clickLoadsRowByCaptionAndAddThenStartsANewEntry();
    void modifyWritesOnlyTheCurrentRow();
    void modifyWithoutAChoiceFailsAndWritesNothing();
    void deleteAsksAndRemovesEveryMarkedRow();
    void referencedRowStopsTheWholeDelete_data();
    void referencedRowStopsTheWholeDelete();

    // What each editor has of its own.
    void itemChecksInOrder_data();
    void itemChecksInOrder();
    void itemQuickKeysAreUniqueWithoutRegardToCase();
    void itemPriceAndCostReadZeroWhenEmpty();
    void itemListFollowsTheChosenSubgroup();
    void subgroupBelongsToTheChosenGroup();
    void mouseClickTogglesTheMarkOnce();
    void roomListShowsUseStateInColour();
    void roomCapacityAndUseStateOnAddAndModify();
    void roomTypeWithRoomsButNoReservationCanGo();
    void orderMethodShowsRefund();
    void stockInputAddModifyDelete();
};

namespace {

// Creates an editor by its class name and hands ownership to the caller. An unknown name, or a
// class that is not a TMasterDataEditor, ends the whole run through qFatal, since a helper that
// returns a value cannot use QVERIFY. Callers declare the form after the fixture, so it is
// destroyed while the query pool is still installed.
std::unique_ptr<TMasterDataEditor> open(const QString &className)
{
    std::unique_ptr<TMasterDataEditor> form(qobject_cast<TMasterDataEditor *>(FormRegistry::create(className)));
    if (!form)
        qFatal("cannot open %s", qPrintable(className));
    return form;
}

QLineEdit *edit(QWidget *form, const QString &name) { return control<QLineEdit>(form, name); }
TComboKeyBox *box(QWidget *form, const QString &name) { return control<TComboKeyBox>(form, name); }

// Needs at least one recorded message, as last() on an empty list is not allowed. The reference
// points into the list, so read it before the next step adds a message or clears them.
const MessageBox &lastBox(CatalogueFixture &f) { return f.db.messages.shown.last(); }

} // namespace

void TestCatalogueForms::everyEditorOpensByClassName()
{
    CatalogueFixture f;
    const QStringList names = {"TfrmResourceGroup", "TfrmResourceTwoGroup", "TfrmResource", "TfrmRoomType",
                               "TfrmRoom", "TfrmResourceInput", "TfrmCardSet", "TfrmPaySet", "TfrmDoSet"};
    for (const QString &name : names) {
        std::unique_ptr<QWidget> form(FormRegistry::create(name));
        QVERIFY2(form, qPrintable(name));
        // Comparing the class name catches a registry entry that creates the wrong editor, which a
        // mere null check would let pass.
        QCOMPARE(form->metaObject()->className(), name.toLatin1());
        QVERIFY(form->findChild<TSumGrid *>());
        QVERIFY(box(form.get(), "CKB_State"));
    }
    QVERIFY(f.db.messages.shown.isEmpty());
}

void TestCatalogueForms::addChecksOnlyWhatWasTyped()
{
    CatalogueFixture f;
    auto form = open("TfrmRoomType");
    // Nothing typed yet: the button only empties the fields.
    click(form.get(), "SB_Add");
    QVERIFY(f.db.messages.shown.isEmpty());
    QCOMPARE(f.count("ROOM_TYPE"), 0);

    QLineEdit *name = edit(form.get(), "ed_type");
    // Blanks count as typing, so the form is dirty and the add runs its checks, but they do not
    // count as a name. This separates "nothing was typed" from "something was typed that is no
    // name".
    name->setText("  ");
    QVERIFY(form->isDirty());
    click(form.get(), "SB_Add");
    QCOMPARE(lastBox(f).text, QStringLiteral("请输入客房类别!"));
    QCOMPARE(lastBox(f).caption, QStringLiteral("错误"));
    QCOMPARE(lastBox(f).icon, MessageIcon::Information);

    name->setText("贵宾房");
    // With the name given, the next check in order, the state, is the one that reports.
    click(form.get(), "SB_Add");
    QCOMPARE(lastBox(f).text, QStringLiteral("请输入是否有效!"));
    QCOMPARE(name->text(), QStringLiteral("贵宾房")); // a failed check keeps the input
    QCOMPARE(f.count("ROOM_TYPE"), 0);

    choose(box(form.get(), "CKB_State"), "无效");
    name->setText(" 贵宾房 ");
    click(form.get(), "SB_Add");
    // Still the two refusals from before: a successful add shows no message of its own.
    QCOMPARE(f.db.messages.shown.size(), 2);
    QSqlQuery row = f.db.exec("SELECT ROOM_TYPE_NAME, CREATE_DATE, STATE FROM ROOM_TYPE");
    QVERIFY(row.next());
    // The name was typed with a blank on each side and is stored without them.
    QCOMPARE(row.value(0).toString(), QStringLiteral("贵宾房"));
    // The expected day is a constant, so this holds only while the current date the editor reads
    // is fixed to it. The time part is stored as midnight.
    QCOMPARE(row.value(1).toString(), QStringLiteral("2026-06-15 00:00:00"));
    QCOMPARE(row.value(2).toString(), QStringLiteral("G0X"));
    TSumGrid *grid = form->grid();
    // Row 0 holds the titles, so row 1 is the first record. Finding it here shows that the list
    // was reloaded after the insert.
    QCOMPARE(grid->GetCellByTitle(1, "客房类别"), QStringLiteral("贵宾房"));
    QCOMPARE(grid->GetCellByTitle(1, "状态"), QStringLiteral("无效"));
    QVERIFY(name->text().isEmpty());
    QCOMPARE(box(form.get(), "CKB_State")->currentIndex(), -1);
}

void TestCatalogueForms::clickLoadsRowByCaptionAndAddThenStartsANewEntry()
{
    CatalogueFixture f;
    f.addRoomType("大厅");
    f.addRoomType("包间", "G0X");
    auto form = open("TfrmRoomType");
    TSumGrid *grid = form->grid();
    QLineEdit *name = edit(form.get(), "ed_type");
    TComboKeyBox *state = box(form.get(), "CKB_State");

    // The row holds captions such as "无效", while the table holds codes such as G0X. Loading has to
    // find the caption in the box again, which the state check below proves.
    clickRow(grid, rowOf(grid, "客房类别", "包间"));
    QCOMPARE(name->text(), QStringLiteral("包间"));
    QCOMPARE(state->currentText(), QStringLiteral("无效"));
    // Filling the fields from a row must not count as typing. Otherwise the add button would try
    // to store a copy of the loaded row instead of clearing the fields.
    QVERIFY(!form->isDirty());
    // Rows of this editor are marked in the mark column only, not by a click.
    QVERIFY(!grid->HasSelectEd());

    // Moving to another row loads it too.
    grid->setCurrentCell(1, rowOf(grid, "客房类别", "大厅"));
    QCOMPARE(name->text(), QStringLiteral("大厅"));
    QCOMPARE(state->currentText(), QStringLiteral("有效"));

    // The form is not dirty after loading, so this add only empties the fields: the table keeps
    // its 2 rows and no message appears. The add further down, after typing, brings the count to
    // 3.
    click(form.get(), "SB_Add");
    QVERIFY(name->text().isEmpty());
    QCOMPARE(state->currentIndex(), -1);
    QCOMPARE(f.count("ROOM_TYPE"), 2);
    QVERIFY(f.db.messages.shown.isEmpty());

    name->setText("宴会厅");
    choose(state, "有效");
    click(form.get(), "SB_Add");
    QVERIFY(f.db.messages.shown.isEmpty());
    QCOMPARE(f.count("ROOM_TYPE"), 3);
    QVERIFY(rowOf(grid, "客房类别", "宴会厅") > 0);
}

void TestCatalogueForms::modifyWritesOnlyTheCurrentRow()
{
    CatalogueFixture f;
    const int keep = f.addRoomType("大厅");
    const int change = f.addRoomType("包间");
    auto form = open("TfrmPaySet"); // any editor will do for the empty-name prompt
    click(form.get(), "btnModify");
    QCOMPARE(f.db.messages.texts(), QStringList{"请选择要修改的付款方式！"});
    QCOMPARE(lastBox(f).caption, QString());
    QCOMPARE(lastBox(f).icon, MessageIcon::None);

    // The second editor reports into the same message list, so the count of 1 after its modify is
    // the prompt left by the first editor, and the modify itself was silent.
    auto types = open("TfrmRoomType");
    TSumGrid *grid = types->grid();
    clickRow(grid, rowOf(grid, "客房类别", "包间"));
    edit(types.get(), "ed_type")->setText("豪华包间");
    choose(box(types.get(), "CKB_State"), "无效");
    click(types.get(), "btnModify");
    QCOMPARE(f.db.messages.shown.size(), 1);
    // The creation date keeps the value the row was seeded with: a modify writes the name and the
    // state but does not stamp the row as new.
    QCOMPARE(f.db.value("SELECT ROOM_TYPE_NAME || '/' || STATE || '/' || CREATE_DATE FROM ROOM_TYPE WHERE ROOM_TYPE_ID = :id",
                        {{"id", change}}).toString(),
             QStringLiteral("豪华包间/G0X/2026-01-01 00:00:00"));
    // The neighbouring row is checked as well, because an update without its key condition would
    // change both rows and still pass the check above.
    QCOMPARE(f.db.value("SELECT ROOM_TYPE_NAME || '/' || STATE FROM ROOM_TYPE WHERE ROOM_TYPE_ID = :id",
                        {{"id", keep}}).toString(),
             QStringLiteral("大厅/G0A"));
    QVERIFY(rowOf(grid, "客房类别", "豪华包间") > 0);
    // A successful modify empties the fields, as an add does.
    QVERIFY(edit(types.get(), "ed_type")->text().isEmpty());
}

void TestCatalogueForms::modifyWithoutAChoiceFailsAndWritesNothing()
{
    CatalogueFixture f;
    const int type = f.addRoomType("大厅");
    const int room = f.addRoom("大厅1", type);
    auto form = open("TfrmRoom");
    TSumGrid *grid = form->grid();
    clickRow(grid, rowOf(grid, "客房名称", "大厅1"));
    // Takes back the type that the click loaded, so the form has a new name but no type when it is
    // saved.
    box(form.get(), "CKB_RoomType")->setCurrentIndex(-1);
    edit(form.get(), "ed_RoomName")->setText("大厅2");
    click(form.get(), "btnModify");
    // An unchosen type is not stored as a blank: the statement fails with the database's message.
    QCOMPARE(f.db.messages.shown.size(), 1);
    QCOMPARE(lastBox(f).caption, QStringLiteral("错误"));
    // The new name must be missing too: the failed statement leaves the row exactly as it was.
    QCOMPARE(f.db.value("SELECT ROOM_NAME || '/' || ROOM_TYPE_ID FROM ROOM WHERE ROOM_ID = :id", {{"id", room}}).toString(),
             QStringLiteral("大厅1/%1").arg(type));
}

void TestCatalogueForms::deleteAsksAndRemovesEveryMarkedRow()
{
    CatalogueFixture f;
    for (const char *name : {"现金", "刷卡", "支票"})
        f.records.payMethod(QString::fromUtf8(name));
    auto form = open("TfrmPaySet");
    TSumGrid *grid = form->grid();
    click(form.get(), "SB_del");
    QCOMPARE(f.db.messages.texts(), QStringList{"请选择要删除的付款方式！"});
    QCOMPARE(lastBox(f).caption, QStringLiteral("错误"));

    // The marked rows are not neighbours, so the delete has to go by the marks and not by a range
    // or the current row.
    grid->SelectRow(rowOf(grid, "付款方式", "现金"), true);
    grid->SelectRow(rowOf(grid, "付款方式", "支票"), true);
    f.db.messages.clear();
    // One No is queued, so the first delete is declined and all 3 rows stay. The marks survive the
    // refusal, which lets the second click delete the same two rows without marking them again.
    f.db.messages.answers = {MessageButton::No};
    click(form.get(), "SB_del");
    QCOMPARE(f.db.messages.texts(), QStringList{"是否删除所选择的付款方式？"});
    QCOMPARE(lastBox(f).buttons, MessageButton::Yes | MessageButton::No);
    QCOMPARE(f.count("PAY_METHOD"), 3);

    click(form.get(), "SB_del"); // answered Yes
    QCOMPARE(f.db.column("SELECT PAY_METHOD_NAME FROM PAY_METHOD").join(','), QStringLiteral("刷卡"));
    QCOMPARE(columnOf(grid, "付款方式"), QStringList{"刷卡"});
    // Marks belong to rows, so none may be left on the row that moved up into a deleted one's
    // place.
    QVERIFY(!grid->HasSelectEd());
}

// Each case supplies its own SQL, so one test body can serve five editors. The seed runs once per
// name and the reference once per key. The %1 in the message is replaced by the name of the row
// that blocks the delete.
void TestCatalogueForms::referencedRowStopsTheWholeDelete_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("seed");      // inserts a row named :name
    QTest::addColumn<QString>("reference"); // refers to :key with :state
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("nameEdit");

    const QString reservationOfType = "INSERT INTO DESTINE (SERV_NAME, SEX, MANAGER_ID, ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, "
        "CREATE_DATE, STATE, DESTINE_FLAG, PAY_STATE) VALUES ('张三', '0', 1, 1, 'x', :key, '2026-06-01 00:00:00', :state, '0', 'JF4')";
    // Here :key goes into ROOM_ID instead of ROOM_TYPE_ID, and the pay state is JF0: a room counts
    // as referenced by such a reservation as well.
    const QString reservationOfRoom = "INSERT INTO DESTINE (SERV_NAME, SEX, MANAGER_ID, ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, "
        "CREATE_DATE, STATE, DESTINE_FLAG, PAY_STATE) VALUES ('张三', '0', 1, :key, 'x', 1, '2026-06-01 00:00:00', :state, '0', 'JF0')";
    QTest::newRow("room type by a paid reservation") << "TfrmRoomType"
        << "INSERT INTO ROOM_TYPE (ROOM_TYPE_NAME, CREATE_DATE, STATE) VALUES (:name, '2026-01-02', 'G0A')"
        << reservationOfType << "客房类别" << "客房类别[%1]已经被引用,不能删除！" << "ed_type";
    QTest::newRow("room by a reservation") << "TfrmRoom"
        << "INSERT INTO ROOM (ROOM_NAME, ROOM_TYPE_ID, COMPACITY, CREATE_DATE, STATE, USE_STATE) VALUES (:name, 1, 4, '2026-01-02', 'G0A', '0')"
        << reservationOfRoom << "客房名称" << "客房[%1]已经被引用,不能删除！" << "ed_RoomName";
    QTest::newRow("card type by a customer") << "TfrmCardSet"
        << "INSERT INTO CARD (CARD_NAME, CREATE_DATE, STATE) VALUES (:name, '2026-01-02', 'G0A')"
        << "INSERT INTO SERVICE (SERV_ID, SERV_NAME, SEX, MANAGER_ID, CREATE_DATE, STATE_TIME, STATE, CARD_ID) "
           "VALUES (1, '李四', '0', 1, '2026-01-02', '2026-01-02', :state, :key)"
        << "卡类别" << "卡类别[%1]已经被引用,不能删除！" << "ed_Card";
    QTest::newRow("payment method by a payment") << "TfrmPaySet"
        << "INSERT INTO PAY_METHOD (PAY_METHOD_NAME, CREATE_DATE, STATE) VALUES (:name, '2026-01-02', 'G0A')"
        << "INSERT INTO PAY_BILL (BILL_ID, BILL_ACCOUNT, PAY_METHOD, CREATE_DATE, STATE) VALUES (1, 1, :key, '2026-06-01', :state)"
        << "付款方式" << "付款方式[%1]已经被引用,不能删除！" << "ed_PayType";
    QTest::newRow("order method by a bill line") << "TfrmDoSet"
        << "INSERT INTO DO_METHOD (DO_METHOD_NAME, PAY_TYPE, CREATE_DATE, STATE) VALUES (:name, '0', '2026-01-02', 'G0A')"
        << "INSERT INTO BILL (BILL_ID, RESOURCE_ID, RESOURCE_NAME, RESOURCE_NUM, RESOURCE_GROUP_ID, DO_METHOD, "
           "DO_METHOD_NAME, CREATE_DATE, STATE, STA_FLAG) VALUES (1, 1, '烧鹅', 1, 1, :key, 'x', '2026-06-01', :state, '0')"
        << "点单方式" << "点单方式[%1]已经被引用,不能删除！" << "ed_DoType";
}

void TestCatalogueForms::referencedRowStopsTheWholeDelete()
{
    QFETCH(QString, form);
    QFETCH(QString, seed);
    QFETCH(QString, reference);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, nameEdit);
    CatalogueFixture f;
    // The room seed names type 1, and the room list leaves out rooms whose type does not exist.
    // Without this row the room editor would show neither of the two seeded rooms.
    f.addRoomType("大厅"); // the rooms' type
    for (const char *name : {"金卡", "银卡"})
        f.db.exec(seed, {{"name", QString::fromUtf8(name)}});
    auto editor = open(form);
    TSumGrid *grid = editor->grid();
    const int first = rowOf(grid, title, "金卡");
    const int second = rowOf(grid, title, "银卡");
    const int rowsBefore = grid->RowCount();

    // A reference by an invalid row does not count (the first); one by a valid row blocks.
    const QString keyField = grid->HiddenRecord(second).section(QLatin1Char(':'), 0, 0);
    const QString firstKey = grid->GetHiddenValue(keyField, first);
    const QString secondKey = grid->GetHiddenValue(keyField, second);
    // An empty key would make the references below point at nothing, and the refusal would then be
    // missing for the wrong reason.
    QVERIFY(!firstKey.isEmpty() && !secondKey.isEmpty());
    f.db.exec(reference, {{"key", firstKey}, {"state", "G0X"}});
    f.db.exec(reference, {{"key", secondKey}, {"state", "G0A"}});

    clickRow(grid, first);
    const QString loadedName = editor->findChild<QLineEdit *>(nameEdit)->text();
    QCOMPARE(loadedName, QStringLiteral("金卡"));
    // Marks are set outright rather than left to the click, because a click marks the row in some
    // editors and not in others.
    grid->SelectRow(first, true);
    grid->SelectRow(second, true);
    f.db.messages.clear();
    click(editor.get(), "SB_del");
    QCOMPARE(f.db.messages.shown.size(), 2); // the question, then the refusal
    // The message names the second row, the one referenced from a G0A row. The first, referenced
    // only from a G0X row, must not be the one reported.
    QCOMPARE(lastBox(f).text, message.arg("银卡"));
    QCOMPARE(lastBox(f).caption, QStringLiteral("错误"));
    QCOMPARE(lastBox(f).icon, MessageIcon::Information);
    // Nothing is deleted, not even the first row, which could have gone by itself. The guard
    // covers the whole selection before any row is removed.
    QCOMPARE(grid->RowCount(), rowsBefore);
    QVERIFY(rowOf(grid, title, "金卡") > 0);
    QCOMPARE(editor->findChild<QLineEdit *>(nameEdit)->text(), loadedName); // the fields keep their contents

    // Unmark the referenced row: the other one goes.
    grid->SelectRow(second, false);
    // The first row is still marked from the refused attempt, so this click deletes it alone.
    click(editor.get(), "SB_del");
    // rowOf returns 0 for a name that is not in the list; 0 is the title row and so never a
    // record.
    QCOMPARE(rowOf(grid, title, "金卡"), 0);
    QVERIFY(rowOf(grid, title, "银卡") > 0);
}

void TestCatalogueForms::itemChecksInOrder_data()
{
    // Steps filled in before the add; each row leaves out one, earlier ones given.
    QTest::addColumn<int>("given");
    QTest::addColumn<QString>("message");
    QTest::newRow("no subgroup") << 0 << "请选择资源类型!";
    QTest::newRow("blank name") << 1 << "请输入资源名称!";
    QTest::newRow("blank unit") << 2 << "请输入资源单位!";
    QTest::newRow("no state") << 3 << "请选择是否有效!";
    QTest::newRow("no discount choice") << 4 << "请选择是否打折!";
    QTest::newRow("quick key of another item, other case") << 5 << "此快捷键已经被定义!";
}

// Fills in the first "given" steps and expects the message of the first one left out. With given =
// 2, the subgroup and the name are there but the unit is still two blanks, so the unit is
// reported.
void TestCatalogueForms::itemChecksInOrder()
{
    QFETCH(int, given);
    QFETCH(QString, message);
    CatalogueFixture f;
    f.addItem("卤水鹅", f.addSubgroup("卤水类", f.addGroup("中厨")), "lse");
    auto form = open("TfrmResource");
    // The discount box starts with a choice, so it has to be emptied or the missing-choice case
    // could never occur.
    box(form.get(), "CKB_FeeFlag")->setCurrentIndex(-1);
    // The clashing key is present in every case, not just the last. It stays unreported until all
    // five other steps are given, which shows that the quick key is checked last.
    edit(form.get(), "ed_QuickKey")->setText("LSE");
    edit(form.get(), "ed_Unit")->setText("  ");
    edit(form.get(), "ed_ResourceName")->setText("  ");
    if (given > 0)
        choose(box(form.get(), "CKB_ResourceType"), "卤水类");
    if (given > 1)
        edit(form.get(), "ed_ResourceName")->setText("卤水拼盆");
    if (given > 2)
        edit(form.get(), "ed_Unit")->setText("例");
    if (given > 3)
        choose(box(form.get(), "CKB_State"), "有效");
    if (given > 4)
        choose(box(form.get(), "CKB_FeeFlag"), "否");
    click(form.get(), "SB_Add");
    QCOMPARE(f.db.messages.texts(), QStringList{message});
    QCOMPARE(lastBox(f).caption, QStringLiteral("错误"));
    // Only the seeded item is there, so the refused add wrote nothing, and the typed key below
    // shows that the input was kept.
    QCOMPARE(f.count("RESOURCE"), 1);
    QCOMPARE(edit(form.get(), "ed_QuickKey")->text(), QStringLiteral("LSE"));
}

void TestCatalogueForms::itemQuickKeysAreUniqueWithoutRegardToCase()
{
    CatalogueFixture f;
    const int subgroup = f.addSubgroup("卤水类", f.addGroup("中厨"));
    const int first = f.addItem("卤水拼盆", subgroup, "lspp");
    const int second = f.addItem("卤水鹅", subgroup, "LSE");
    auto form = open("TfrmResource");
    TSumGrid *grid = form->grid();

    // Keeping its own key while changing the price is fine.
    clickRow(grid, rowOf(grid, "资源名称", "卤水拼盆"));
    QCOMPARE(edit(form.get(), "ed_QuickKey")->text(), QStringLiteral("lspp"));
    QCOMPARE(box(form.get(), "CKB_ResourceType")->currentText(), QStringLiteral("卤水类"));
    // Removes any mark from the row before saving, so the modify has to go by the current row and
    // not by the marks.
    grid->SelectRow(rowOf(grid, "资源名称", "卤水拼盆"), false);
    edit(form.get(), "ed_UnitCharge")->setText("42.5");
    // The new key differs from the stored "lspp" in case alone. The item's own row would match it,
    // so the uniqueness check has to leave that row out.
    edit(form.get(), "ed_QuickKey")->setText("LSPP");
    click(form.get(), "btnModify");
    QVERIFY(f.db.messages.shown.isEmpty());
    QCOMPARE(f.db.value("SELECT UNIT_CHARGE FROM RESOURCE WHERE RESOURCE_ID = :id", {{"id", first}}).toDouble(), 42.5);
    // Unlike the creation date, STATE_TIME is set again by a modify.
    QCOMPARE(f.db.value("SELECT STATE_TIME FROM RESOURCE WHERE RESOURCE_ID = :id", {{"id", first}}).toString(),
             QStringLiteral("2026-06-15 00:00:00"));

    // Another item's key, in other letters' case, is refused.
    clickRow(grid, rowOf(grid, "资源名称", "卤水鹅"));
    edit(form.get(), "ed_QuickKey")->setText("Lspp");
    edit(form.get(), "ed_ResourceName")->setText("卤水大鹅");
    click(form.get(), "btnModify");
    QCOMPARE(f.db.messages.texts(), QStringList{"此快捷键已经被定义!"});
    QCOMPARE(lastBox(f).caption, QStringLiteral("错误"));
    // Neither the new name nor the new key may be stored: the refusal comes before the write and
    // covers the whole row.
    QCOMPARE(f.db.value("SELECT RESOURCE_NAME || '/' || QUICK_KEY FROM RESOURCE WHERE RESOURCE_ID = :id", {{"id", second}})
                 .toString(),
             QStringLiteral("卤水鹅/LSE"));
}

void TestCatalogueForms::itemPriceAndCostReadZeroWhenEmpty()
{
    CatalogueFixture f;
    f.addSubgroup("酒水类", f.addGroup("酒吧"));
    auto form = open("TfrmResource");
    // A new form starts with price 0 and the discount choice "是", so both can be left untouched
    // when an item is added.
    QCOMPARE(edit(form.get(), "ed_UnitCharge")->text(), QStringLiteral("0"));
    QCOMPARE(box(form.get(), "CKB_FeeFlag")->currentText(), QStringLiteral("是"));
    choose(box(form.get(), "CKB_ResourceType"), "酒水类");
    edit(form.get(), "ed_ResourceName")->setText("茶位");
    edit(form.get(), "ed_Unit")->setText("位");
    edit(form.get(), "ed_UnitCharge")->clear();
    // Text that is not a number reads as 0, the same as an empty field. The price covers the empty
    // case and the cost the unreadable one, and neither raises a message.
    edit(form.get(), "ed_CbCharge")->setText("1.2.3");
    choose(box(form.get(), "CKB_State"), "有效");
    click(form.get(), "SB_Add");
    QVERIFY(f.db.messages.shown.isEmpty());
    QSqlQuery row = f.db.exec("SELECT UNIT_CHARGE, CB_CHARGE, FEE_FLAG, QUICK_KEY, CREATE_DATE, STATE_TIME FROM RESOURCE");
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toDouble(), 0.0);
    QCOMPARE(row.value(1).toDouble(), 0.0);
    QCOMPARE(row.value(2).toString(), QStringLiteral("是"));
    // An item may go without a quick key. This comparison accepts both NULL and an empty text, as
    // Qt treats a null string and an empty one as equal.
    QCOMPARE(row.value(3).toString(), QString());
    QCOMPARE(row.value(4).toString(), QStringLiteral("2026-06-15 00:00:00"));
    QCOMPARE(row.value(5).toString(), QStringLiteral("2026-06-15 00:00:00"));
    // After an add the discount choice stays; after a modify it is asked for again.
    QCOMPARE(box(form.get(), "CKB_FeeFlag")->currentText(), QStringLiteral("是"));
    clickRow(form->grid(), 1);
    click(form.get(), "btnModify");
    QCOMPARE(box(form.get(), "CKB_FeeFlag")->currentIndex(), -1);
}

void TestCatalogueForms::itemListFollowsTheChosenSubgroup()
{
    CatalogueFixture f;
    const int group = f.addGroup("中厨");
    const int cold = f.addSubgroup("凉菜类", group);
    const int roast = f.addSubgroup("烧味类", group);
    f.addItem("拍黄瓜", cold);
    f.addItem("烧鹅", roast);
    auto form = open("TfrmResource");
    // RowCount includes the title row, so the number of items is one less. With no subgroup chosen
    // the list shows the items of all of them.
    QCOMPARE(form->grid()->RowCount() - 1, 2);
    choose(box(form.get(), "CKB_ResourceType"), "烧味类");
    // Choosing a subgroup both filters the list and counts as input, so a following add runs the
    // checks instead of only clearing the fields.
    QVERIFY(form->isDirty());
    QCOMPARE(columnOf(form->grid(), "资源名称"), QStringList{"烧鹅"});

    // Deleting a subgroup leaves its items, which drop out of the list.
    auto subgroups = open("TfrmResourceTwoGroup");
    // No guard stops this delete although an item still uses the subgroup, unlike the editors
    // covered by referencedRowStopsTheWholeDelete.
    subgroups->grid()->SelectRow(rowOf(subgroups->grid(), "二级资源类别", "烧味类"), true);
    click(subgroups.get(), "SB_del");
    QCOMPARE(f.count("RESOURCE"), 2);
    auto items = open("TfrmResource");
    // Both items are still stored, but the list shows only those whose subgroup exists, so "烧鹅"
    // can no longer be reached here.
    QCOMPARE(columnOf(items->grid(), "资源名称"), QStringList{"拍黄瓜"});
}

void TestCatalogueForms::subgroupBelongsToTheChosenGroup()
{
    CatalogueFixture f;
    f.addGroup("中厨");
    const int bar = f.addGroup("酒吧");
    auto form = open("TfrmResourceTwoGroup");
    TComboKeyBox *group = box(form.get(), "CKB_ResourceType");
    edit(form.get(), "ed_ResourceType")->setText("啤酒类");
    choose(box(form.get(), "CKB_State"), "有效");
    click(form.get(), "SB_Add");
    QCOMPARE(f.db.messages.texts(), QStringList{"请选择一级资源类型!"});

    // The name and the state were kept by the refused add, so the group is all that is needed for
    // the second try.
    choose(group, "酒吧");
    click(form.get(), "SB_Add");
    QCOMPARE(f.db.messages.shown.size(), 1);
    // The box shows names while the row stores the id. Choosing the second group shows that the id
    // comes from the chosen entry and not from the first one.
    QCOMPARE(f.db.value("SELECT RESOURCE_GROUP_ID FROM RESOUCE_GROUP_NEXT WHERE GROUP_NEXT_NAME = '啤酒类'").toInt(), bar);
    QCOMPARE(group->currentIndex(), -1);
    TSumGrid *grid = form->grid();
    QCOMPARE(grid->GetCellByTitle(1, "一级资源类别"), QStringLiteral("酒吧"));

    // Modifying renames but never moves a subgroup to another group.
    clickRow(grid, 1);
    QCOMPARE(group->currentText(), QStringLiteral("酒吧"));
    QVERIFY(grid->IsRowSelected(1)); // a click marks the row in the catalogue editors
    // This choice is there to be ignored: after the modify the new name is stored, but the row
    // still has the id of "酒吧".
    choose(group, "中厨");
    edit(form.get(), "ed_ResourceType")->setText("洋酒类");
    click(form.get(), "btnModify");
    QCOMPARE(f.db.value("SELECT GROUP_NEXT_NAME || '/' || RESOURCE_GROUP_ID FROM RESOUCE_GROUP_NEXT").toString(),
             QStringLiteral("洋酒类/%1").arg(bar));

    // The group choice stays after a delete.
    choose(group, "酒吧");
    // Uses SelectRow instead of a click, since a click would load the row and set the group box
    // itself, hiding whether the delete had left it alone.
    grid->SelectRow(1, true);
    click(form.get(), "SB_del");
    QCOMPARE(f.count("RESOUCE_GROUP_NEXT"), 0);
    QCOMPARE(group->currentText(), QStringLiteral("酒吧"));
}

void TestCatalogueForms::mouseClickTogglesTheMarkOnce()
{
    CatalogueFixture f;
    f.addGroup("中厨");
    f.addGroup("酒吧");
    auto form = open("TfrmResourceGroup");
    form->resize(900, 600);
    form->show();
    // The click positions below come from the grid's layout, so the window must be on screen
    // before they are worked out.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    TSumGrid *grid = form->grid();
    const int row = rowOf(grid, "资源类别", "酒吧");
    // Grid rows count the title row and model rows do not, hence row - 1: grid row 2 is model row
    // 1. Column 0 holds the marks and column 1 the name.
    const QRect name = grid->visualRect(grid->model()->index(row - 1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, name.center());
    // One mouse click can reach the editor as both a change of row and a click. If each toggled
    // the mark, the two would cancel out and the row would end up unmarked.
    QVERIFY(grid->IsRowSelected(row));
    QCOMPARE(edit(form.get(), "ed_ResourceType")->text(), QStringLiteral("酒吧"));
    // The mark box is the grid's own: one click, one toggle.
    const QRect mark = grid->visualRect(grid->model()->index(row - 1, 0));
    // Aims 10 pixels from the left edge, where the box is drawn, rather than at the middle of the
    // cell.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(mark.left() + 10, mark.center().y()));
    QVERIFY(!grid->IsRowSelected(row));
}

void TestCatalogueForms::roomListShowsUseStateInColour()
{
    CatalogueFixture f;
    const int type = f.addRoomType("包间");
    f.addRoom("包间1", type, "0");
    f.addRoom("包间2", type, "1");
    f.addRoom("包间3", type, "2");
    auto form = open("TfrmRoom");
    TSumGrid *grid = form->grid();
    // The editor must have installed its colour handler; the loop below calls it directly, so no
    // painting is needed.
    QVERIFY(grid->OnDrowRowColor());
    const QList<std::pair<QString, QColor>> expected = {
        {"空闲", QColor(128, 128, 0)}, {"预占", QColor(Qt::red)}, {"占用", QColor(Qt::blue)}};
    for (int i = 0; i < expected.size(); ++i) {
        // Use states 0, 1 and 2 were given to rooms 1, 2 and 3, so entry i of the expected list
        // belongs to room i + 1. The lookup by name keeps this independent of the list's order.
        const int row = rowOf(grid, "客房名称", QStringLiteral("包间%1").arg(i + 1));
        QCOMPARE(grid->GetCellByTitle(row, "使用状态"), expected.at(i).first);
        QColor color = Qt::black;
        // The handler changes the colour passed to it. It starts as black, which none of the three
        // states uses, so a handler that does nothing fails here.
        grid->OnDrowRowColor()(grid, row, color);
        QCOMPARE(color, expected.at(i).second);
    }
    // An empty use state falls back to black.
    QCOMPARE(TfrmRoom::UseStateColor(QString()), QColor(Qt::black));
}

void TestCatalogueForms::roomCapacityAndUseStateOnAddAndModify()
{
    CatalogueFixture f;
    f.addRoomType("大厅");
    const int suite = f.addRoomType("包间");
    auto form = open("TfrmRoom");
    QLineEdit *capacity = edit(form.get(), "ed_Compacity");
    // A new form offers 1 as the capacity, which is different from what an emptied field stores.
    QCOMPARE(capacity->text(), QStringLiteral("1"));
    edit(form.get(), "ed_RoomName")->setText("大厅1");
    choose(box(form.get(), "CKB_State"), "有效");
    click(form.get(), "SB_Add");
    QCOMPARE(f.db.messages.texts(), QStringList{"请选择客房类型!"});

    choose(box(form.get(), "CKB_RoomType"), "大厅");
    capacity->clear();
    click(form.get(), "SB_Add");
    QCOMPARE(f.db.messages.shown.size(), 1);
    // The first 0 is the capacity, read from the emptied field, and the second is the use state,
    // which the editor has no field for and sets to free on an add.
    QCOMPARE(f.db.value("SELECT COMPACITY || '/' || USE_STATE || '/' || CREATE_DATE FROM ROOM").toString(),
             QStringLiteral("0/0/2026-06-15 00:00:00"));
    TSumGrid *grid = form->grid();
    QCOMPARE(grid->GetCellByTitle(1, "使用状态"), QStringLiteral("空闲"));
    QCOMPARE(box(form.get(), "CKB_RoomType")->currentIndex(), -1);

    // The editor never touches the use state, whatever else changes.
    f.db.exec("UPDATE ROOM SET USE_STATE = '2'");
    // The use state was changed behind the open editor, whose list still shows the old caption.
    // The modify must leave the stored 2 alone, and reloading the list afterwards brings up "占用".
    clickRow(grid, 1);
    choose(box(form.get(), "CKB_RoomType"), "包间");
    capacity->setText("12");
    click(form.get(), "btnModify");
    QCOMPARE(f.db.value("SELECT ROOM_TYPE_ID || '/' || COMPACITY || '/' || USE_STATE FROM ROOM").toString(),
             QStringLiteral("%1/12/2").arg(suite));
    QCOMPARE(grid->GetCellByTitle(1, "使用状态"), QStringLiteral("占用"));
}

void TestCatalogueForms::roomTypeWithRoomsButNoReservationCanGo()
{
    CatalogueFixture f;
    const int type = f.addRoomType("包间");
    f.addRoom("包间1", type);
    auto types = open("TfrmRoomType");
    types->grid()->SelectRow(1, true);
    // The guard for room types looks at reservations, not at rooms, so a type still used by a room
    // can be deleted.
    click(types.get(), "SB_del");
    QCOMPARE(f.count("ROOM_TYPE"), 0);
    QCOMPARE(f.count("ROOM"), 1);
    auto rooms = open("TfrmRoom");
    // The room is still stored but its type is gone, and the room list shows only rooms whose type
    // exists.
    QVERIFY(rooms->grid()->isEmpty());
}

void TestCatalogueForms::orderMethodShowsRefund()
{
    CatalogueFixture f;
    auto form = open("TfrmDoSet");
    edit(form.get(), "ed_DoType")->setText("退菜");
    choose(box(form.get(), "CKB_State"), "有效");
    click(form.get(), "SB_Add");
    // The name and the state are given, so the missing charge handling is the only thing left to
    // report.
    QCOMPARE(f.db.messages.texts(), QStringList{"请选择收费处理方式!"});
    choose(box(form.get(), "CKB_PayType"), "退费");
    click(form.get(), "SB_Add");
    // The caption "退费" is stored as the code 2 and must be turned back into the same caption in
    // the list and, after a click, in the box.
    QCOMPARE(f.db.value("SELECT PAY_TYPE FROM DO_METHOD").toString(), QStringLiteral("2"));
    QCOMPARE(form->grid()->GetCellByTitle(1, "收费处理"), QStringLiteral("退费"));
    QCOMPARE(box(form.get(), "CKB_PayType")->currentIndex(), -1);

    clickRow(form->grid(), 1);
    QCOMPARE(box(form.get(), "CKB_PayType")->currentText(), QStringLiteral("退费"));
    choose(box(form.get(), "CKB_PayType"), "不收费");
    click(form.get(), "btnModify");
    QCOMPARE(form->grid()->GetCellByTitle(1, "收费处理"), QStringLiteral("不收费"));
}

void TestCatalogueForms::stockInputAddModifyDelete()
{
    CatalogueFixture f;
    const int group = f.addGroup("中厨");
    const int cold = f.addSubgroup("凉菜类", group);
    const int drinks = f.addSubgroup("酒水类", group);
    f.addItem("拍黄瓜", cold);
    const int beer = f.addItem("啤酒", drinks);
    const int wine = f.addItem("红酒", drinks);
    auto form = open("TfrmResourceInput");
    QCOMPARE(form->windowTitle(), QStringLiteral("Talvori不提供会员管理功能"));
    // The member panel does nothing, so none of its buttons can be pressed.
    QGroupBox *members = control<QGroupBox>(form.get(), "memberPanel");
    // Qt disables the children of a disabled box with it, so the eight buttons need no check of
    // their own.
    QVERIFY(!members->isEnabled());
    QCOMPARE(members->findChildren<QPushButton *>().size(), 8);

    TComboKeyBox *subgroup = box(form.get(), "CKB_ResourceType");
    TComboKeyBox *item = box(form.get(), "CKB_ResourceName");
    // The item box stays empty until a subgroup says which items to offer.
    QCOMPARE(item->count(), 0);
    click(form.get(), "btnModify");
    QCOMPARE(f.db.messages.texts(), QStringList{"选择项目"});
    QCOMPARE(lastBox(f).caption, QString());
    QCOMPARE(lastBox(f).icon, MessageIcon::None);

    choose(subgroup, "酒水类");
    // Only the two drinks are offered, and "拍黄瓜" from the other subgroup is left out.
    QCOMPARE(item->Items(), (QStringList{"啤酒", "红酒"}));
    // Both the item and the state are missing here, and the item is reported first.
    click(form.get(), "SB_Add");
    QCOMPARE(lastBox(f).text, QStringLiteral("请选择资源名称!"));
    choose(item, "啤酒");
    choose(box(form.get(), "CKB_State"), "有效");
    edit(form.get(), "ed_InputNum")->setText("24");
    click(form.get(), "SB_Add");
    QCOMPARE(f.db.messages.shown.size(), 2);
    // RESOURCE_GROUP_ID takes the id of the chosen subgroup, not of its group. The item's name is
    // stored next to its id, so a record carries its own copy of the name.
    QCOMPARE(f.db.value("SELECT RESOURCE_ID || '/' || RESOURCE_NAME || '/' || RESOURCE_GROUP_ID || '/' || INPUT_NUM "
                        "|| '/' || INPUT_DATE FROM RESOURCE_INPUT").toString(),
             QStringLiteral("%1/啤酒/%2/24/2026-06-15 00:00:00").arg(beer).arg(drinks));

    // Loading a record offers its subgroup's items even when another subgroup was chosen.
    choose(subgroup, "凉菜类");
    TSumGrid *grid = form->grid();
    form->resize(900, 700);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // A real click moves to the row and marks it once.
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // The subgroup has to be set before the item: the item box offers only the chosen subgroup's
    // items, and "啤酒" is not among those of "凉菜类".
    QCOMPARE(subgroup->currentText(), QStringLiteral("酒水类"));
    QCOMPARE(item->currentText(), QStringLiteral("啤酒"));
    QCOMPARE(edit(form.get(), "ed_InputNum")->text(), QStringLiteral("24"));
    QVERIFY(grid->IsRowSelected(1));
    // A modify may change the item, and then the id and the name must both follow. The emptied
    // amount is stored as 0.
    choose(item, "红酒");
    edit(form.get(), "ed_InputNum")->clear();
    click(form.get(), "btnModify");
    QCOMPARE(f.db.value("SELECT RESOURCE_ID || '/' || RESOURCE_NAME || '/' || INPUT_NUM || '/' || INPUT_DATE "
                        "FROM RESOURCE_INPUT").toString(),
             QStringLiteral("%1/红酒/0/2026-06-15 00:00:00").arg(wine));

    // Moving onto a row with the keyboard loads it and toggles its mark as a click does.
    click(form.get(), "SB_Add");
    // The add just before found a form that the modify had emptied, so it stored nothing; the
    // count of 2 further down confirms it.
    choose(subgroup, "酒水类");
    choose(item, "啤酒");
    choose(box(form.get(), "CKB_State"), "有效");
    click(form.get(), "SB_Add");
    QCOMPARE(f.count("RESOURCE_INPUT"), 2);
    // Clears the mark that the earlier mouse click left on row 1, so the keyboard steps begin from
    // a known state.
    grid->SelectRow(1, false);
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    // Arriving at a row toggles its mark. The first Down marks row 2, Up toggles row 1, and the
    // second Down reaches row 2 again and takes its mark away.
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->Row(), 2);
    QVERIFY(grid->IsRowSelected(2));
    QCOMPARE(item->currentText(), QStringLiteral("啤酒"));
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Down);
    QVERIFY(!grid->IsRowSelected(2));
    grid->SelectRow(1, false);
    grid->SelectRow(2, false);

    // Stock-in records are referenced by nothing: the delete only asks.
    const int room = f.addRoom("A1", f.addRoomType("包间"));
    QCOMPARE(room, 1); // the stock record's ROW_ID, which the guard would look for
    // The reservation is valid and names room 1. A guard that compared the stock record's number
    // with reserved rooms would refuse the delete, so the question being the only message shows
    // that no guard runs.
    f.addReservation(room, 0);
    f.db.messages.clear();
    grid->SelectRow(1, true);
    grid->SelectRow(2, true);
    // Two records are marked, yet the question is asked once for the whole delete.
    click(form.get(), "SB_del");
    QCOMPARE(f.db.messages.texts(), QStringList{"是否删除会员？"});
    QCOMPARE(f.count("RESOURCE_INPUT"), 0);
    QVERIFY(grid->isEmpty());

    // The unlabelled picture closes the window as "退 出" does.
    QToolButton *image = control<QToolButton>(form.get(), "SpeedButton1");
    QVERIFY(image->text().isEmpty() || image->toolButtonStyle() == Qt::ToolButtonIconOnly);
    image->click();
    // The form is still owned by the pointer, so closing must hide the window and not destroy it;
    // otherwise this check would use a deleted object.
    QVERIFY(!form->isVisible());
}

// Unlike the lookup tests, these need a full QApplication because they create widgets.
QTEST_MAIN(TestCatalogueForms)
#include "tst_catalogue_forms.moc"
