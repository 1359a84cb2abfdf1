#include "ConsumeClassUnit.h"
#include "SumGrid.h"

#include "FormHelpers.h"
#include "RecordFixture.h"

#include <functional>

using namespace FormHelpers;

// Every listing of bill lines shown in the real grid, on a paid bill whose first listed line has
// no discount and whose later lines have fees to the cent: the fees keep their cents, and the
// total row adds up what the lines hold.
class TestBillLists : public QObject {
    Q_OBJECT

private slots:
    void feesKeepTheirCents_data();
    void feesKeepTheirCents();
};

namespace {

// A listing into a grid, as a form runs it.
using Listing = std::function<bool(TBillInfoObj &, TSumGrid &, int destineId, int account)>;

const QDate June14(2026, 6, 14);

} // namespace

Q_DECLARE_METATYPE(Listing)

void TestBillLists::feesKeepTheirCents_data()
{
    QTest::addColumn<Listing>("listing");
    QTest::addColumn<QString>("feeTitle");

    QTest::newRow("lines of a reservation") << Listing([](TBillInfoObj &b, TSumGrid &g, int destine, int) {
        return b.ListDestineLines(destine, g);
    }) << "折扣费";
    QTest::newRow("lines of an account") << Listing([](TBillInfoObj &b, TSumGrid &g, int, int account) {
        return b.ListAccountLines(account, g);
    }) << "折扣费";
    QTest::newRow("sold lines") << Listing([](TBillInfoObj &b, TSumGrid &g, int, int) {
        return b.ListSoldLines(g, June14, June14);
    }) << "折扣费";
    QTest::newRow("sold lines, shown columns only") << Listing([](TBillInfoObj &b, TSumGrid &g, int, int) {
        b.setShownColumnsOnly(true);
        return b.ListSoldLines(g, June14, June14);
    }) << "折扣费";
    QTest::newRow("sold lines of the month") << Listing([](TBillInfoObj &b, TSumGrid &g, int, int) {
        b.setShownColumnsOnly(true);
        return b.ListSoldLinesOfMonth(g, QStringLiteral("2026-06"));
    }) << "折扣费";
    QTest::newRow("cost lines") << Listing([](TBillInfoObj &b, TSumGrid &g, int, int) {
        return b.ListCostLines(g, June14, June14);
    }) << "折扣费";
    QTest::newRow("cost lines of every group") << Listing([](TBillInfoObj &b, TSumGrid &g, int, int) {
        return b.ListCostLinesByGroup(g, June14, June14, 0);
    }) << "折扣费";
}

void TestBillLists::feesKeepTheirCents()
{
    QFETCH(Listing, listing);
    QFETCH(QString, feeTitle);
    TestDatabase db;
    RecordFixture f(db);
    const int room = f.room(QStringLiteral("牡丹厅"), f.roomType(QStringLiteral("大包间")));
    const int charged = f.method(QStringLiteral("正常"));
    const int free = f.method(QStringLiteral("赠送"), QStringLiteral("1"));
    const int dishes = f.subgroup(f.group(QStringLiteral("菜品")), QStringLiteral("热菜"));
    // Listed in this order by row and by name (bai, gong, qing): the first line has no discount.
    const int cabbage = f.item(QStringLiteral("白菜"), 20, QStringLiteral("否"), dishes, 5);
    const int chicken = f.item(QStringLiteral("宫保鸡丁"), 126, QStringLiteral("是"), dishes, 40);
    const int fish = f.item(QStringLiteral("清蒸鱼"), 47, QStringLiteral("是"), dishes, 20);
    const int destine = f.booking(room, QDateTime(June14, QTime(18, 0)), QStringLiteral("JF4"));
    const int bill = f.openBill(destine, QStringLiteral("2026-06-14 18:00:00"));
    const QString when = QStringLiteral("2026-06-14 18:30:00");
    f.line(bill, cabbage, 1, charged, std::nullopt, 0, 0, when);
    f.line(bill, chicken, 1, charged, std::nullopt, 0.75, 0, when);  // fee 31.5
    // A free line is never discounted, even with a rate stored on it (a checkout of old).
    f.line(bill, chicken, 1, free, std::nullopt, 0.75, 0, when);
    f.line(bill, fish, 1, charged, std::nullopt, 0.5, 12.5, when);   // fee 23.5
    f.line(bill, fish, 0.5, charged, std::nullopt, 0.9, 0.25, when); // fee 2.35

    TSumGrid grid;
    TBillInfoObj bills;
    QVERIFY(listing(bills, grid, destine, f.accountOf(bill)));
    QCOMPARE(columnOf(&grid, feeTitle), QStringList({"0.00", "31.50", "0.00", "23.50", "2.35"}));
    QCOMPARE(columnOf(&grid, QStringLiteral("手写金额")), QStringList({"0.00", "0.00", "0.00", "12.50", "0.25"}));

    // The total row holds what SQL sums from the stored lines.
    int fees = 0, hand = 0;
    for (int col = 1; col < grid.ColCount(); ++col) {
        if (grid.Cells(col, 0).trimmed() == feeTitle)
            fees = col;
        if (grid.Cells(col, 0).trimmed() == QStringLiteral("手写金额"))
            hand = col;
    }
    QVERIFY(fees > 0 && hand > 0);
    QVERIFY(grid.AddTotalRow({fees, hand}, {}));
    const double storedFees = db.value(QStringLiteral(
        "SELECT SUM(B.UNIT_CHARGE * B.RESOURCE_NUM * (1 - B.FEE_CHARGE)) FROM BILL B "
        "JOIN DO_METHOD M ON M.DO_METHOD = B.DO_METHOD WHERE B.FEE_CHARGE <> 0 AND M.PAY_TYPE = '0'")).toDouble();
    const double storedHand = db.value(QStringLiteral("SELECT SUM(SERV_CHARGE) FROM BILL")).toDouble();
    QCOMPARE(grid.Total(fees), storedFees);
    QCOMPARE(grid.Total(hand), storedHand);
    QCOMPARE(grid.GetCellByTitle(grid.RowCount() - 1, feeTitle), QStringLiteral("57.35"));
    QCOMPARE(grid.GetCellByTitle(grid.RowCount() - 1, QStringLiteral("手写金额")), QStringLiteral("12.75"));
}

QTEST_MAIN(TestBillLists)
#include "tst_bill_lists.moc"
