/*
 * Tests input widgets directly, and tests the TFunction lookups against a database that each such
 * test provisions for itself. The usual path is to create a TestDatabase, insert rows, let a
 * TFunction method fill a combo box, check list, tree or grid, then compare its labels, keys,
 * selection and recorded messages. TFunction is given no connection: TestDatabase installs its
 * messages and clock in appState(), so it has to exist before the lookups run. Being declared
 * first, it is also destroyed after the TFunction object. Labels and keys are compared separately
 * because each entry carries a visible text and a hidden id.
 */
#include "CheckListKeyBox.h"
#include "ComboKeyBox.h"
#include "DataTypeEdit.h"
#include "RecordingGrid.h"
#include "SumGrid.h"
#include "UnitFunction.h"

#include "RecordFixture.h"
#include "TestDatabase.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTreeWidget>

// The typed edit, the key-carrying lists, and the lookup fillers on a small database.
class TestControls : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: one ending in _data fills the table for the slot without
    // that ending, which then runs once per row. Renaming one of a pair without the other breaks
    // the link.
    void typedEditFiltersKeys_data();
    void typedEditFiltersKeys();
    void typedEditReadsAsNumber_data();
    void typedEditReadsAsNumber();
    void comboKeyBoxKeepsKeysParallel();
    void checkListReadOnlyTouchesExistingItemsOnly();

    // From here on each slot builds its own TestDatabase, so no test sees rows, clock settings or
    // messages left by another.
    void cardListsOfferValidOnlyPaymentListKeepsInvalid();
    void fixedAndUnselectedLists();
    void freeRoomListSaysWhenNoRoomIsFree();
    void roomStateList_data();
    void roomStateList();
    void roomStateListWithoutTypeStaysEmpty();
    void mergeCandidates();
    void menuTreeHidesItemsOfInvalidGroups();
    void singleValues();
    void holdsOnePoolQueryWhileAlive();
    void gridsOfStaffAndRecommenders();
};

namespace {

// Adds one row and returns its id, read back as the highest value of idColumn. This relies on ids
// growing and on nobody else writing to the table in between. The values argument is SQL text that
// may mix literals with :name placeholders, and params must supply a value for those placeholders.
int insertId(TestDatabase &db, const QString &table, const QString &columns, const QString &values,
             const SqlParams &params, const QString &idColumn)
{
    // The three texts go into a single arg() call, which replaces them in one pass, so a percent
    // sign followed by a digit inside values would not be taken for another marker.
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, values), params);
    return db.value(QStringLiteral("SELECT MAX(%1) FROM %2").arg(idColumn, table)).toInt();
}

// The default state G0A makes a row that the lookups offer; the tests pass G0X to get one that
// most of the lists must leave out.
int addRoomType(TestDatabase &db, const QString &name, const QString &state = "G0A")
{
    return RecordFixture(db).roomType(name, state);
}

// The useState "0" makes a room that the free room list offers, and "2" one that it leaves out and
// that the room state list can label as occupied.
int addRoom(TestDatabase &db, const QString &name, int type, const QString &useState, const QString &state = "G0A")
{
    return RecordFixture(db).room(name, type, useState, 10, state);
}

// Books a room and then sets the booking's own state with an UPDATE, because the fixture call is
// given only a room, a time and a payment state. prepareTime must follow the pattern exactly,
// seconds included, or fromString yields an invalid date.
int addDestine(TestDatabase &db, int room, const QString &prepareTime, const QString &payState,
               const QString &state = "G0A")
{
    const int id = RecordFixture(db).booking(room, QDateTime::fromString(prepareTime, "yyyy-MM-dd HH:mm:ss"), payState);
    db.exec("UPDATE DESTINE SET STATE = :state WHERE DESTINE_ID = :id", {{"state", state}, {"id", id}});
    return id;
}

QStringList keysOf(const TComboKeyBox &box) { return box.ItemKeys(); }

} // namespace

// --- typed edit and key lists ----------------------------------------------------------------

void TestControls::typedEditFiltersKeys_data()
{
    // The type travels as an int and is cast back to TEditDataType in the test, so the enum needs
    // no metatype declaration.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("integer drops letters, points and minus") << int(dtInteger) << "1a2.-3" << "123";
    // Keys are judged one at a time, not by the text they build up: only the x is dropped, and
    // 1.2.5 stays although it is no number. What such a text reads as is checked by
    // typedEditReadsAsNumber.
    QTest::newRow("float takes points, several too") << int(dtFloat) << "1.2.x5" << "1.2.5";
    QTest::newRow("float drops minus and blanks") << int(dtFloat) << "-4 .5" << "4.5";
    QTest::newRow("string takes everything") << int(dtString) << "ab-1.5" << "ab-1.5";
}

// Sends real key events, since the filter works on typing; setText would pass it by, as the next
// test shows.
void TestControls::typedEditFiltersKeys()
{
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TDataTypeEdit edit{TEditDataType(type)};
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), shown);
    // Backspace and Enter always pass.
    QSignalSpy entered(&edit, &QLineEdit::returnPressed);
    // Both keys must get through a filter that drops other non-digits. Backspace takes one
    // character, so 123 becomes 12, and Return must emit returnPressed once without adding text.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.text(), shown.chopped(1));
    QCOMPARE(entered.count(), 1);
}

// The read column is what Text() must return. An acceptable number comes back exactly as written,
// not normalised, while a bad one becomes "0"; string edits are not checked at all.
void TestControls::typedEditReadsAsNumber_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");
    QTest::newRow("empty float") << int(dtFloat) << "" << "0";
    QTest::newRow("two points") << int(dtFloat) << "1.2.3" << "0";
    QTest::newRow("point alone") << int(dtFloat) << "." << "0";
    QTest::newRow("letters in integer") << int(dtInteger) << "12a" << "0";
    // A minus sign makes the text unacceptable even though -3 is a valid integer, which matches
    // the key filter that drops the sign.
    QTest::newRow("minus set by code") << int(dtInteger) << "-3" << "0";
    QTest::newRow("decimal") << int(dtFloat) << "3.25" << "3.25";
    QTest::newRow("leading point") << int(dtFloat) << ".5" << ".5";
    // A trailing point is accepted even for the integer type, and the point is kept in the result.
    QTest::newRow("trailing point") << int(dtInteger) << "5." << "5.";
    QTest::newRow("string empty stays empty") << int(dtString) << "" << "";
    QTest::newRow("string letters") << int(dtString) << "abc" << "abc";
}

// Text() is the checked reading and text() is QLineEdit's own. The raw text has to be compared
// first, because calling Text() may rewrite what the edit shows.
void TestControls::typedEditReadsAsNumber()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(QString, read);
    TDataTypeEdit edit{TEditDataType(type)};
    edit.setText(text); // code and paste are not filtered
    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.Text(), read);
    QCOMPARE(edit.text(), read); // a bad number is replaced by the "0" it read as
}

// Checks that labels and keys stay matched by position through adding, selecting, replacing and
// clearing, and that having no selection gives an empty key rather than an error.
void TestControls::comboKeyBoxKeepsKeysParallel()
{
    TComboKeyBox box;
    QCOMPARE(box.SelectedKey(), QString());
    box.AddKeyItem(QStringLiteral("有效"), QStringLiteral("G0A"));
    box.AddKeyItem(QStringLiteral("无效"), QStringLiteral("G0X"));
    box.AddKeyItem(QStringLiteral("其他"), QStringLiteral("G0Z"));
    QCOMPARE(box.ItemKeys().size(), 3);
    QCOMPARE(box.Items(), QStringList({"有效", "无效", "其他"}));
    box.setItemIndex(1);
    QCOMPARE(box.SelectedKey(), QStringLiteral("G0X"));
    QVERIFY(box.SelectKey(QStringLiteral("G0Z")));
    QCOMPARE(box.currentText(), QStringLiteral("其他"));
    // An unknown key is reported by the return value and leaves the earlier selection, index 2, in
    // place.
    QVERIFY(!box.SelectKey(QStringLiteral("nope")));
    QCOMPARE(box.ItemIndex(), 2);
    box.setItemIndex(-1);
    QCOMPARE(box.SelectedKey(), QString());

    QStringList keys{"0", "1"};
    box.setItemKeys(keys);
    // Changing the local list after the call shows whether the box still depends on it.
    keys.append("2");
    QCOMPARE(box.ItemKeys(), QStringList({"0", "1"})); // a copy
    box.Clear();
    QCOMPARE(box.count(), 0);
    QVERIFY(box.ItemKeys().isEmpty());
}

// Read-only works as an action on the items present at the time of the call, not as a lasting rule
// for items added later. Code that wants a fully locked list must therefore fill it first and call
// setReadOnly(true) afterwards.
void TestControls::checkListReadOnlyTouchesExistingItemsOnly()
{
    TCheckListKeyBox list;
    // The list is still empty, so there is nothing to disable: both items added next stay enabled
    // although ReadOnly() answers true.
    list.setReadOnly(true);
    list.AddKeyItem(QStringLiteral("现金"), QStringLiteral("1"));
    list.AddKeyItem(QStringLiteral("刷卡"), QStringLiteral("2"));
    QVERIFY(list.ReadOnly());
    QVERIFY(list.item(0)->flags() & Qt::ItemIsEnabled);
    // Checking from code goes by index and works while ReadOnly() is true; index 1 is the second
    // item, whose key is "2".
    list.setChecked(1, true);
    QCOMPARE(list.CheckedKeys(), QStringList({"2"}));

    // The value is already true, yet the call must still reach the items. A setter that returned
    // early on an unchanged value would fail here.
    list.setReadOnly(true);
    QVERIFY(!(list.item(0)->flags() & Qt::ItemIsEnabled));
    list.AddKeyItem(QStringLiteral("挂账"), QStringLiteral("3"));
    QVERIFY(list.item(2)->flags() & Qt::ItemIsEnabled);
    list.setReadOnly(false);
    QVERIFY(list.item(0)->flags() & Qt::ItemIsEnabled);
    QVERIFY(list.item(0)->flags() & Qt::ItemIsUserCheckable);
}

// --- lookup fillers --------------------------------------------------------------------------

void TestControls::cardListsOfferValidOnlyPaymentListKeepsInvalid()
{
    // One valid and one G0X row exist for both cards and payment methods, so each list shows
    // whether it filters by state. The combo box of payment methods keeps the invalid one, while
    // the check list of the same table drops it.
    TestDatabase db;
    RecordFixture records(db);
    const int gold = records.card("金卡");
    records.card("银卡", "G0X");
    const int cash = records.payMethod("现金");
    const int old = records.payMethod("支票", "G0X");

    TFunction function;
    TComboKeyBox cards;
    cards.AddKeyItem(QStringLiteral("旧"), QStringLiteral("x")); // every filler starts from empty
    function.FillCardList(&cards);
    QCOMPARE(cards.Items(), QStringList({"金卡"}));
    QCOMPARE(keysOf(cards), QStringList({QString::number(gold)}));
    QCOMPARE(cards.ItemIndex(), 0);

    TComboKeyBox methods;
    function.FillPayMethodList(&methods);
    QCOMPARE(methods.Items(), QStringList({"现金", "支票"}));
    QCOMPARE(keysOf(methods), QStringList({QString::number(cash), QString::number(old)}));
    // The card list preselects its first entry, but this one leaves the choice open.
    QCOMPARE(methods.ItemIndex(), -1);

    TCheckListKeyBox checks;
    checks.AddKeyItem(QStringLiteral("旧"), QStringLiteral("x"));
    function.FillPayMethodCheckList(&checks);
    QCOMPARE(checks.Items(), QStringList({"现金"}));
    QCOMPARE(checks.ItemKeys(), QStringList({QString::number(cash)}));
    QVERIFY(checks.CheckedKeys().isEmpty());
    QCOMPARE(checks.selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(db.messages.shown.isEmpty());
}

void TestControls::fixedAndUnselectedLists()
{
    TestDatabase db;
    RecordFixture records(db);
    // The staff are added in the order 张, 安, 李, so a list in insertion order would not pass the
    // checks below.
    records.staff("z", "张");
    records.staff("a", "安");
    records.staff("l", "李");
    records.group("热菜");
    records.method("赠送", "1");

    TFunction function;
    TComboKeyBox sex;
    function.FillSexList(&sex);
    QCOMPARE(sex.Items(), QStringList({"男", "女"}));
    QCOMPARE(keysOf(sex), QStringList({"0", "1"}));
    QCOMPARE(sex.ItemIndex(), 0);

    TComboKeyBox staff;
    function.FillStaffList(&staff);
    QCOMPARE(staff.ItemIndex(), -1);
    const QStringList names = staff.Items();
    // Pinyin order: an, li, zhang (the provisioned administrator is listed too).
    QVERIFY(names.indexOf("安") < names.indexOf("李"));
    // This pair tells pinyin order from plain character order: 张 (U+5F20) comes before 李 (U+674E)
    // by code point, but zhang comes after li.
    QVERIFY(names.indexOf("李") < names.indexOf("张"));

    TComboKeyBox groups, methods;
    function.FillMenuGroupList(&groups);
    QCOMPARE(groups.Items(), QStringList({"热菜"}));
    QCOMPARE(groups.ItemIndex(), -1);
    function.FillDoMethodList(&methods);
    QCOMPARE(methods.Items(), QStringList({"赠送"}));
    QCOMPARE(methods.ItemIndex(), 0);
    function.FillSexList(nullptr); // a missing control is left alone
}

// Takes one box through three outcomes: no free room, one free room and a failed query. An empty
// result is reported with a plain message, a failure with an error icon.
void TestControls::freeRoomListSaysWhenNoRoomIsFree()
{
    TestDatabase db;
    const int type = addRoomType(db, "包间");
    const int busy = addRoom(db, "牡丹", type, "2");
    TFunction function;
    TComboKeyBox rooms;
    function.FillFreeRoomList(&rooms);
    QCOMPARE(rooms.count(), 0);
    QCOMPARE(db.messages.texts(), QStringList({"已没有空闲的客房，抱歉！"}));
    QCOMPARE(db.messages.shown.at(0).icon, MessageIcon::None);

    // Clearing the recorder makes the later isEmpty check speak for the second call alone.
    db.messages.clear();
    const int free = addRoom(db, "桂花", type, "0");
    function.FillFreeRoomList(&rooms);
    QCOMPARE(keysOf(rooms), QStringList({QString::number(free)}));
    QCOMPARE(rooms.ItemIndex(), 0);
    QVERIFY(db.messages.shown.isEmpty());

    TComboKeyBox all;
    function.FillAllRoomList(&all);
    QCOMPARE(all.ItemKeys().size(), 2);
    QVERIFY(all.ItemKeys().contains(QString::number(busy)));

    // A failed statement shows its error only, and leaves the box empty.
    db.exec("DROP TABLE ROOM");
    db.messages.clear();
    function.FillFreeRoomList(&rooms);
    QCOMPARE(rooms.count(), 0);
    // Exactly one message means that the failure is not also reported as having no free room.
    QCOMPARE(db.messages.shown.size(), 1);
    QCOMPARE(db.messages.shown.at(0).icon, MessageIcon::Error);
}

// The clock stands at nowHour:30 on the test's day; dayOffset and hour choose the date and time
// asked about. The rows show three cases: a part of the day already over lists the rooms as free,
// the current part goes by the room's present use, and a later part goes by its bookings.
void TestControls::roomStateList_data()
{
    QTest::addColumn<int>("nowHour");
    QTest::addColumn<int>("dayOffset");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QStringList>("labels");
    // 牡丹 is occupied now; 桂花 is free now, booked this evening and tomorrow at midday.
    QTest::newRow("past date") << 10 << -1 << 12 << QStringList({"[空闲] 牡丹", "[空闲] 桂花"});
    // Present use does not carry over to another day, so the occupied 牡丹 is free tomorrow, while
    // the booking for tomorrow at 12:00 marks 桂花.
    QTest::newRow("future midday") << 10 << 1 << 12 << QStringList({"[空闲] 牡丹", "[预定] 桂花"});
    QTest::newRow("future evening") << 10 << 1 << 18 << QStringList({"[空闲] 牡丹", "[空闲] 桂花"});
    QTest::newRow("17:00, today midday is over") << 17 << 0 << 12 << QStringList({"[空闲] 牡丹", "[空闲] 桂花"});
    // At 17:30 the hour 18 falls in the current part of the day, so 牡丹 shows as occupied and the
    // 18:00 booking of 桂花 is not looked at. Asked at 10:30, the same evening is still ahead and
    // the two labels turn round, as the row for this evening expects.
    QTest::newRow("17:00, today evening") << 17 << 0 << 18 << QStringList({"[占用] 牡丹", "[空闲] 桂花"});
    QTest::newRow("10:00, today midday") << 10 << 0 << 12 << QStringList({"[占用] 牡丹", "[空闲] 桂花"});
    QTest::newRow("10:00, this evening") << 10 << 0 << 18 << QStringList({"[空闲] 牡丹", "[预定] 桂花"});
    QTest::newRow("15:00 is still midday") << 15 << 0 << 15 << QStringList({"[占用] 牡丹", "[空闲] 桂花"});
}

void TestControls::roomStateList()
{
    QFETCH(int, nowHour);
    QFETCH(int, dayOffset);
    QFETCH(int, hour);
    QFETCH(QStringList, labels);

    TestDatabase db;
    const QDate today(2026, 6, 15);
    // The clock has to be set before the list is filled, since the filler compares the requested
    // date and hour with it.
    db.clock.set(QDateTime(today, QTime(nowHour, 30)));
    const int type = addRoomType(db, "包间");
    const int other = addRoomType(db, "大厅");
    const int peony = addRoom(db, "牡丹", type, "2");
    const int osmanthus = addRoom(db, "桂花", type, "0");
    // This room and the next must not appear: one is invalid, the other belongs to a type that is
    // not selected.
    addRoom(db, "停用", type, "0", "G0X");
    addRoom(db, "大厅1", other, "0");
    addDestine(db, osmanthus, "2026-06-15 18:00:00", "JF4"); // paid still counts
    addDestine(db, osmanthus, "2026-06-16 12:00:00", "JF0");

    TFunction function;
    TComboKeyBox types, rooms;
    function.FillRoomTypeList(&types);
    // The filler takes the room type from the selected key of this box, so the selection must be
    // made first.
    QVERIFY(types.SelectKey(QString::number(type)));
    function.FillRoomStateList(&types, &rooms, today.addDays(dayOffset), hour);
    QCOMPARE(rooms.Items(), labels);
    QCOMPARE(keysOf(rooms), QStringList({QString::number(peony), QString::number(osmanthus)}));
    QCOMPARE(rooms.ItemIndex(), 0);
}

// The type box has no entries and so no selected key. The filler must still clear the old room
// entry, label and key alike, instead of leaving it or listing rooms of every type.
void TestControls::roomStateListWithoutTypeStaysEmpty()
{
    TestDatabase db;
    const int type = addRoomType(db, "包间");
    addRoom(db, "牡丹", type, "0");
    TFunction function;
    TComboKeyBox types, rooms;
    rooms.AddKeyItem(QStringLiteral("旧"), QStringLiteral("1"));
    function.FillRoomStateList(&types, &rooms, QDate(2026, 6, 15), 12);
    QCOMPARE(rooms.count(), 0);
    QVERIFY(rooms.ItemKeys().isEmpty());
}

// Each room but 可并 breaks one condition: 本间 is the room asking, 已并 is already combined today, 昨日
// was booked for the day before, 未用 has payment state JF0 and 空出 is not in use. A change to the
// query that loses one condition thus shows up as one extra name.
void TestControls::mergeCandidates()
{
    TestDatabase db; // today is 2026-06-15
    const int type = addRoomType(db, "包间");
    const int own = addRoom(db, "本间", type, "2");
    const int open = addRoom(db, "可并", type, "2");
    const int combined = addRoom(db, "已并", type, "2");
    const int yesterday = addRoom(db, "昨日", type, "2");
    const int notEating = addRoom(db, "未用", type, "2");
    const int freed = addRoom(db, "空出", type, "0");
    addDestine(db, own, "2026-06-15 12:00:00", "JF1");
    // The expected key is this booking's id, not the room's. The second booking of the same room,
    // set to G0X further down, must add no entry.
    const int candidate = addDestine(db, open, "2026-06-15 11:00:00", "JF1");
    addDestine(db, combined, "2026-06-15 12:00:00", "JF1");
    addDestine(db, yesterday, "2026-06-14 12:00:00", "JF1");
    addDestine(db, notEating, "2026-06-15 12:00:00", "JF0");
    addDestine(db, freed, "2026-06-15 12:00:00", "JF1");
    addDestine(db, open, "2026-06-15 12:00:00", "JF1", "G0X");
    // Together with the account row below, whose GROUP_FLAG is '1' and whose date is today, this
    // bill is what rules out 已并.
    const int bill = insertId(db, "CONSUME",
                              "DESTINE_ID, SERV_ID, SERV_NAME, ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, MANAGER_ID, CREATE_DATE, STATE",
                              "1, 1, '客人', :room, '已并', 1, 1, '2026-06-15 12:00:00', 'G0A'", {{"room", combined}}, "BILL_ID");
    db.exec("INSERT INTO BILL_ACCOUNT (BILL_ID, BILL_ACCOUNT, CREATE_DATE, STATE, GROUP_FLAG) "
            "VALUES (:bill, 7, '2026-06-15 13:00:00', 'G0A', '1')", {{"bill", bill}});
    // A combination made on another day does not count.
    const int oldBill = insertId(db, "CONSUME",
                                 "DESTINE_ID, SERV_ID, SERV_NAME, ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, MANAGER_ID, CREATE_DATE, STATE",
                                 "1, 1, '客人', :room, '可并', 1, 1, '2026-06-10 12:00:00', 'G0A'", {{"room", open}}, "BILL_ID");
    db.exec("INSERT INTO BILL_ACCOUNT (BILL_ID, BILL_ACCOUNT, CREATE_DATE, STATE, GROUP_FLAG) "
            "VALUES (:bill, 3, '2026-06-10 13:00:00', 'G0A', '1')", {{"bill", oldBill}});

    TFunction function;
    TComboKeyBox box;
    function.FillMergeRoomList(&box, own);
    QCOMPARE(box.Items(), QStringList({"可并"}));
    QCOMPARE(keysOf(box), QStringList({QString::number(candidate)}));
    QCOMPARE(box.ItemIndex(), 0);
}

// An entry shows only if it and its ancestors are valid. The data has an invalid entry at each of
// the three levels, and valid children under the invalid group and subgroup, so checking an
// entry's own state alone would not be enough.
void TestControls::menuTreeHidesItemsOfInvalidGroups()
{
    TestDatabase db;
    // The three helpers return the new id because the next level down needs it as its parent.
    auto group = [&](const QString &name, const QString &state) {
        return insertId(db, "RESOURCE_GROUP", "GROUP_NAME, CREATE_DATE, STATE", ":n, '2026-01-01 00:00:00', :s",
                        {{"n", name}, {"s", state}}, "RESOURCE_GROUP_ID");
    };
    auto subgroup = [&](int parent, const QString &name, const QString &state) {
        return insertId(db, "RESOUCE_GROUP_NEXT", "RESOURCE_GROUP_ID, GROUP_NEXT_NAME, CREATE_DATE, STATE",
                        ":p, :n, '2026-01-01 00:00:00', :s", {{"p", parent}, {"n", name}, {"s", state}},
                        "RESOURCE_GROUP_NEXT_ID");
    };
    auto item = [&](int parent, const QString &name, const QString &state) {
        return insertId(db, "RESOURCE", "RESOURCE_NAME, UNIT, UNIT_CHARGE, RESOURCE_GROUP_ID, CREATE_DATE, STATE_TIME, STATE",
                        ":n, '份', 10, :p, '2026-01-01 00:00:00', '2026-01-01 00:00:00', :s",
                        {{"p", parent}, {"n", name}, {"s", state}}, "RESOURCE_ID");
    };
    const int dishes = group("热菜", "G0A");
    const int drinks = group("酒水", "G0X");
    const int fried = subgroup(dishes, "炒菜", "G0A");
    const int closed = subgroup(dishes, "停售", "G0X");
    const int wines = subgroup(drinks, "红酒", "G0A");
    const int chicken = item(fried, "宫保鸡丁", "G0A");
    item(fried, "旧菜", "G0X");
    item(closed, "隐藏菜", "G0A");
    item(wines, "干红", "G0A");

    TFunction function;
    QTreeWidget tree;
    // The tree owns this leftover node, and filling has to remove it; otherwise the top level
    // would count two.
    new QTreeWidgetItem(&tree, QStringList{"旧节点"});
    function.FillMenuTree(&tree);
    QCOMPARE(tree.topLevelItemCount(), 1);
    const QTreeWidgetItem *top = tree.topLevelItem(0);
    QCOMPARE(top->text(0), QStringLiteral("热菜"));
    // Qt::UserRole holds the depth of the node: 0 for a group, 1 for a subgroup, 2 for a dish. The
    // id of a dish is shown within its text instead.
    QCOMPARE(top->data(0, Qt::UserRole).toInt(), 0);
    QCOMPARE(top->childCount(), 1);
    const QTreeWidgetItem *second = top->child(0);
    QCOMPARE(second->text(0), QStringLiteral("炒菜"));
    QCOMPARE(second->data(0, Qt::UserRole).toInt(), 1);
    QCOMPARE(second->childCount(), 1);
    QCOMPARE(second->child(0)->text(0), QStringLiteral("宫保鸡丁[编号:%1]").arg(chicken));
    QCOMPARE(second->child(0)->data(0, Qt::UserRole).toInt(), 2);
    QVERIFY(tree.selectedItems().isEmpty());
    QCOMPARE(tree.currentItem(), nullptr);
}

void TestControls::singleValues()
{
    TestDatabase db;
    TFunction function;
    // With no accounts the highest number is 0, not an error.
    QCOMPARE(function.GetMaxBillAccount().value(), 0);
    // The larger number is inserted first, so taking the latest row would give 9 instead of 12.
    db.exec("INSERT INTO BILL_ACCOUNT (BILL_ID, BILL_ACCOUNT, CREATE_DATE, STATE, GROUP_FLAG) VALUES "
            "(1, 12, '2026-06-15 12:00:00', 'G0A', '0'), (2, 9, '2026-06-15 12:00:00', 'G0A', '0')");
    QCOMPARE(function.GetMaxBillAccount().value(), 12);

    RecordFixture records(db);
    const int card = records.payMethod("刷卡", "G0X");
    const int cash = records.payMethod("现金");
    db.exec("INSERT INTO PAY_BILL (BILL_ID, BILL_ACCOUNT, PAY_METHOD, CREATE_DATE, STATE) VALUES "
            "(5, 12, :a, '2026-06-15 12:00:00', 'G0A'), (5, 12, :b, '2026-06-15 12:00:00', 'G0A')",
            {{"a", card}, {"b", cash}});
    // Bill 5 was paid in two ways, and one name comes back: that of the payment inserted first,
    // even though its method is now G0X.
    QCOMPARE(function.GetPayMethodNameOfBill(5).value(), QStringLiteral("刷卡"));
    QCOMPARE(function.GetPayMethodNameOfBill(6).value(), QString());
    QVERIFY(db.messages.shown.isEmpty());
}

// A TFunction takes one query from the pool for its whole life and gives it back on destruction.
// The inner blocks fix the moment of that return, so that the counts can be checked on both sides
// of it.
void TestControls::holdsOnePoolQueryWhileAlive()
{
    TestDatabase db;
    {
        TFunction withoutPool; // no pool yet: nothing to take
    }
    TDBPool pool(db.connection());
    setDBPool(&pool);
    // Declared after the pool and therefore run before the pool is destroyed, so the global
    // pointer never outlives what it points to, even when a failed check leaves the test early.
    const auto unset = qScopeGuard([] { setDBPool(nullptr); });
    {
        TFunction function;
        QCOMPARE(pool.pooledCount(), 1);
        IDBQueryPtr other = pool.GetQuery(); // the held query is not lent to anyone else
        // The pool had to grow from 1 to 2, as its first query was still held by function.
        QCOMPARE(pool.pooledCount(), 2);
        QCOMPARE(other->GetRefCount(), 2);
    }
    IDBQueryPtr reused = pool.GetQuery(); // both are back in the pool
    // Still 2: an idle query was lent again and no third one was made.
    QCOMPARE(pool.pooledCount(), 2);
}

// Runs the grid lookups into a RecordingGrid, which keeps titles, rows and hidden columns for
// comparison, and one of them into a real TSumGrid as well.
void TestControls::gridsOfStaffAndRecommenders()
{
    TestDatabase db;
    RecordFixture records(db);
    const int staff = records.staff("w", "王经理");
    auto customer = [&](int id, const QString &name) { records.customer(id, name, "138"); };
    customer(1, "张三");
    customer(2, "李四");
    customer(3, "王五");
    // This link belongs to 张三 and its id is what the hidden column must return. Both links name
    // the same staff member; 王五 gets none.
    const int link1 = insertId(db, "SERV_RECOMMEND", "SERV_ID, RECOMMEND_ID, CREATE_DATE, STATE",
                               "1, :r, '2026-01-01 00:00:00', 'G0A'", {{"r", staff}}, "ROW_ID");
    insertId(db, "SERV_RECOMMEND", "SERV_ID, RECOMMEND_ID, CREATE_DATE, STATE", "2, :r, '2026-01-01 00:00:00', 'G0A'",
             {{"r", staff}}, "ROW_ID");

    TFunction function;
    RecordingGrid grid;
    function.ShowRecommendedCustomers(staff, grid);
    QCOMPARE(grid.titles, QStringList({"档案编号", "客户姓名", "记录号", "客源", "联系电话1", "联系电话2", "联系电话3"}));
    // Columns count from 1 here: 记录号 is the third title.
    QCOMPARE(grid.hidden, ColumnSet({3}));
    QCOMPARE(grid.column("客户姓名"), QStringList({"李四", "张三"})); // pinyin: li before zhang
    QCOMPARE(grid.cell(1, "记录号"), QString::number(link1));

    // The real grid keeps the record number out of view but readable.
    TSumGrid sumGrid;
    function.ShowRecommendedCustomers(staff, sumGrid);
    QCOMPARE(sumGrid.ColCount(), 7);
    // The same customer is row 1 in the recording grid but row 2 here, because the two grids start
    // counting rows differently.
    QCOMPARE(sumGrid.GetHiddenValue(QStringLiteral("记录号"), 2), QString::number(link1));

    // The same grid is used again, so titles, rows and the hidden column of the earlier lookup
    // must be replaced, which the isEmpty check below confirms.
    function.ShowCustomerRecommenders(grid);
    QCOMPARE(grid.rows.size(), 3);
    QCOMPARE(grid.column("客户姓名"), QStringList({"李四", "王五", "张三"}));
    // A customer without a recommender keeps a row with an empty cell; an inner join would lose
    // 王五.
    QCOMPARE(grid.column("客源"), QStringList({"王经理", "", "王经理"}));
    QVERIFY(grid.hidden.isEmpty());

    function.ShowStaffGrid(grid);
    QCOMPARE(grid.titles, QStringList({"人员编号", "人员名称"}));
    // Tested with contains because provisioning has already added an administrator to the staff.
    QVERIFY(grid.column("人员名称").contains("王经理"));
    function.ShowRecommenderGrid(grid);
    QCOMPARE(grid.titles, QStringList({"客源编号", "客源名称"}));

    TComboKeyBox recommenders;
    function.FillCustomerRecommenders(1, &recommenders);
    QCOMPARE(recommenders.Items(), QStringList({"王经理"}));
    QCOMPARE(keysOf(recommenders), QStringList({QString::number(staff)}));
    QCOMPARE(recommenders.ItemIndex(), 0);
}

// QTEST_MAIN supplies main() with the application object that the widgets need. The moc include
// after it is required because a Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
