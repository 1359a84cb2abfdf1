/*
 * Checks the item lookups of TRecourceInfoObj against a database without opening an editor. Each
 * test makes its own TestDatabase, inserts items through addItem and only then asks the lookup
 * object, which is handed no connection and so depends on the database being set up first. Single
 * values and quick-key checks are compared directly, while the quick-key list is written into a
 * RecordingGrid whose titles, hidden columns and cells are read back. Two of the tests take their
 * cases from the matching _data slot.
 */
#include "ResourceClassUnit.h"
#include "RecordingGrid.h"

#include "RecordFixture.h"
#include "TestDatabase.h"

class TestCatalogue : public QObject {
    Q_OBJECT

private slots:
    void lookupsOfOneItem_data();
    void lookupsOfOneItem();
    void quickKeysIgnoreLetterCase_data();
    void quickKeysIgnoreLetterCase();
    void quickKeyListShowsPrefixMatchesOfEveryState();
};

namespace {

// Inserts one item with cost 0 and returns its id, which the tests pass to the lookups.
int addItem(TestDatabase &db, const QString &name, const QString &quickKey, double price, int subgroup,
            const QString &feeFlag = QStringLiteral("是"), const QString &state = QStringLiteral("G0A"))
{
    RecordFixture::Item item;
    item.name = name;
    item.price = price;
    item.subgroupId = subgroup;
    item.feeFlag = feeFlag;
    item.cost = 0;
    item.quickKey = quickKey;
    item.unit = QStringLiteral("例");
    item.state = state;
    return RecordFixture(db).item(item);
}

} // namespace

void TestCatalogue::lookupsOfOneItem_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("feeFlag");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("quickKey");
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("discountable");
    QTest::newRow("discountable item") << true << "是" << 7 << "LSPP" << 38.5 << true;
    QTest::newRow("item without card discount") << true << "否" << 3 << "PJ" << 12.0 << false;
    // An unknown id is an ordinary answer, not an error: group 0, an empty key, price 0 and no
    // discount, with no message shown. The fee flag of this row is never stored.
    QTest::newRow("missing item") << false << "是" << 0 << "" << 0.0 << false;
}

void TestCatalogue::lookupsOfOneItem()
{
    QFETCH(bool, exists);
    QFETCH(QString, feeFlag);
    QFETCH(int, group);
    QFETCH(QString, quickKey);
    QFETCH(double, price);
    QFETCH(bool, discountable);
    TestDatabase db;
    // This other item, with 99 as both group and price, makes a lookup that ignores the id return
    // visibly wrong values.
    addItem(db, QStringLiteral("其它"), QStringLiteral("QT"), 99, 99);
    const int id = exists ? addItem(db, QStringLiteral("卤水拼盆"), quickKey, price, group, feeFlag) : 999;
    TRecourceInfoObj items;
    QCOMPARE(items.GetResourceGroupId(id).value(), group);
    QCOMPARE(items.GetQuickKey(id).value(), quickKey);
    QCOMPARE(items.GetUnitCharge(id).value(), price);
    QCOMPARE(items.IsResourceDiscountable(id).value(), discountable);
    QVERIFY(db.messages.shown.isEmpty());
}

void TestCatalogue::quickKeysIgnoreLetterCase_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("exists");
    QTest::newRow("same letters") << "lspp" << "lspp" << true;
    QTest::newRow("upper case asked for lower case") << "lspp" << "LSPP" << true;
    QTest::newRow("mixed case") << "LsPp" << "lSpP" << true;
    QTest::newRow("prefix only is not equal") << "LSPP" << "LSP" << false;
    QTest::newRow("trailing blank differs") << "LSPP" << "LSPP " << false;
}

void TestCatalogue::quickKeysIgnoreLetterCase()
{
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, exists);
    TestDatabase db;
    const int id = addItem(db, QStringLiteral("卤水拼盆"), stored, 38, 1);
    TRecourceInfoObj items;
    QCOMPARE(items.QuickKeyExists(asked).value(), exists);
    // The item itself never counts against its own key; another item does.
    QVERIFY(!items.QuickKeyUsedByOther(stored.toUpper(), id).value());
    // The id only says which item to leave out, so id + 1 need not exist. With "LsPp" stored and
    // "lSpP" asked, the stored item is then another one and the answer is true.
    QCOMPARE(items.QuickKeyUsedByOther(asked, id + 1).value(), exists);
}

void TestCatalogue::quickKeyListShowsPrefixMatchesOfEveryState()
{
    TestDatabase db;
    addItem(db, QStringLiteral("卤水拼盆"), QStringLiteral("LSPP"), 38, 1);
    // This item has state G0X and a lower-case key, so it is listed only if neither state nor
    // letter case filters it out.
    addItem(db, QStringLiteral("卤水鹅"), QStringLiteral("lse"), 58, 1, QStringLiteral("是"), QStringLiteral("G0X"));
    addItem(db, QStringLiteral("烧鹅"), QStringLiteral("SE"), 48, 1);
    addItem(db, QStringLiteral("无快捷键"), QString(), 10, 1);
    addItem(db, QStringLiteral("下划线"), QStringLiteral("L_X"), 10, 1);

    TRecourceInfoObj items;
    RecordingGrid grid;
    items.ListResourcesByQuickKey(QStringLiteral("Ls"), grid);
    QCOMPARE(grid.titles, (QStringList{"RESOURCE_ID", "名称", "单价"}));
    // Columns count from 1, so the hidden one is RESOURCE_ID.
    QCOMPARE(grid.hidden, ColumnSet({1}));
    // Sorting keeps the test independent of the order in which the list returns its rows.
    QStringList names = grid.column(QStringLiteral("名称"));
    names.sort();
    QCOMPARE(names, (QStringList{"卤水拼盆", "卤水鹅"}));
    QCOMPARE(grid.cell(grid.column("名称").indexOf("卤水鹅"), QStringLiteral("单价")).toDouble(), 58.0);

    // "_" is a letter of the key here, not a wildcard.
    items.ListResourcesByQuickKey(QStringLiteral("L_"), grid);
    // As a wildcard, "_" would also let "LSPP" and "lse" through. The same grid is filled again,
    // so each listing has to replace the rows of the one before.
    QCOMPARE(grid.column(QStringLiteral("名称")), QStringList{"下划线"});
    // "L_X" contains an X but does not begin with it, so nothing may match.
    items.ListResourcesByQuickKey(QStringLiteral("X"), grid);
    QVERIFY(grid.rows.isEmpty());
    QVERIFY(db.messages.shown.isEmpty());
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
