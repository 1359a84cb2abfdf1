/*
 * Drives the restaurant's report forms as a user would: it stores visits and payments, presses the
 * forms' buttons and compares grid, figure row, chart and printed PDF with amounts worked out by
 * hand or by SQL. A typical test builds a database, a fixture and a Session, in that order, then
 * opens a form, sets the days and runs the statistics. The Session puts the connection pool and
 * the dialog runner into global state, so it has to exist before a form opens and outlive it. The
 * helpers at the top find widgets by object name and return their contents as plain lists, which
 * keeps the expectations short.
 */
#include "ReportFixture.h"

#include "FormHelpers.h"
#include "FormRegistry.h"
#include "PdfPrintTarget.h"
#include "PdfText.h"
#include "PrintObj.h"
#include "ReportChart.h"
#include "ReportClassUnit.h"
#include "ScriptedModalRunner.h"
#include "SumGrid.h"
#include "frmCbStaUnit.h"
#include "frmDayStaUnit.h"
#include "frmCardStaUnit.h"
#include "frmMonthStaUnit.h"
#include "frmStaUnit.h"
#include "frmSyStaUnit.h"
#include "uDAL.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <numeric>

using namespace FormHelpers;
using Line = ReportFixture::Line;
using Payment = RecordFixture::Payment;

namespace {

// The order is part of the contract: expected lists throughout give card fee, room fee, service,
// bill discount and, last, the amount due or the profit. Tests that check the last figure alone
// rely on it with last().
const QStringList FigureNames{"edtCardFeeCharge", "edtRoomCharge", "edtPecCharge", "edtPecFeeCharge", "edtDueCharge"};
// A cleared form shows the text "0" in the five boxes, not empty text, so the comparison is with
// strings of that form.
const QStringList ZeroFigures{"0", "0", "0", "0", "0"};

// Returns the texts as displayed, already rounded by the form, so a fraction lost on the way to
// the box cannot be seen here.
QStringList figures(QWidget *form)
{
    QStringList values;
    for (const QString &name : FigureNames)
        values << control<QLineEdit>(form, name)->text();
    return values;
}

TSumGrid *gridOf(QWidget *form)
{
    return control<TSumGrid>(form, "SG_Sta");
}

// No lines: an empty listing, or the cleared or never filled grid (two columns, no titles).
bool showsNoLines(QWidget *form)
{
    return gridOf(form)->isEmpty() || gridOf(form)->ColCount() <= 2;
}

// The total row's cell under the title; empty without a total row.
QString totalOf(QWidget *form, const QString &title)
{
    // A grid has a total row when it has sum columns, and that row is then the last one. Both
    // checks come first because RowCount() - 1 would otherwise point at an ordinary line or at
    // nothing.
    TSumGrid *grid = gridOf(form);
    if (grid->isEmpty() || grid->SumColumns().isEmpty())
        return {};
    return grid->GetCellByTitle(grid->RowCount() - 1, title);
}

// The data rows' cells under the title, the total row left out.
QStringList linesOf(QWidget *form, const QString &title)
{
    // The column is read with the total row included, and its last cell is dropped when the grid
    // sums anything. The emptiness check matters because removeLast() needs at least one element.
    // Order and duplicates are kept, so the size equals the number of listed lines.
    QStringList cells = columnOf(gridOf(form), title);
    if (!gridOf(form)->SumColumns().isEmpty() && !cells.isEmpty())
        cells.removeLast();
    return cells;
}

// Both ends belong to the range: a single day is asked for by passing it twice. The callers follow
// this with statistics() to get the result for the new range.
void setDays(QWidget *form, const QDate &first, const QDate &last)
{
    control<QDateEdit>(form, "dtpBegin")->setDate(first);
    control<QDateEdit>(form, "dtpEnd")->setDate(last);
}

// Goes through the button, so the form's own handler runs with whatever the date edits and choice
// boxes hold at that moment.
void statistics(QWidget *form)
{
    click(form, "spbSta");
}

// The start value 0.0 makes the running total a double; with an int 0 each step would be cut to a
// whole number, 66.4 becoming 66. An empty list gives 0.
double sum(const QList<double> &values)
{
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// The outer list holds the series, the inner one a value per slice or bar. The cost report has two
// series, cost and then sales, with one bar per group in each.
QList<QList<double>> chartValues(QWidget *form)
{
    return control<TReportChart>(form, "chtSta")->shownValues();
}

// After login the lookup fillers and the customer picker borrow their queries from the pool.
class Session {
public:
    // The pool is built on the test database's own connection, so the forms read the very rows the
    // fixture wrote. Declare the Session after the database and before any form: locals are
    // destroyed in reverse order, and the forms then go first.
    explicit Session(TestDatabase &db)
        : pool(db.connection())
    {
        // Global state keeps bare pointers to the two members, which ties their validity to the
        // lifetime of this object.
        setDBPool(&pool);
        appState().modalRunner = &runner;
    }
    ~Session()
    {
        // The destructor body runs before the members are destroyed, so the global pointers are
        // cleared while their targets still exist and the next test starts without them.
        appState().modalRunner = nullptr;
        setDBPool(nullptr);
    }

    TDBPool pool;
    ScriptedModalRunner runner;
};

// Printing into a PDF file of the test's own, with zero offsets beside the "program".
class PrintSetup {
public:
    // The PDF path is taken from the temporary folder, so the folder has to be constructed first.
    // Members are initialised in the order of their declaration, which is why folder stands above
    // pdf.
    PrintSetup()
        : pdf(folder.filePath("job.pdf"))
    {
        appState().printTarget = &pdf;
        appState().ExeDir = folder.path();
        // The offsets are written where the print code looks for them, beneath ExeDir. The file is
        // closed when this constructor ends, before anything is printed. Without known offsets the
        // positions the tests expect would mean nothing, so a failed write stops the whole run.
        QFile settings(QDir(folder.path()).filePath(TPrintObj::SettingsFileName));
        if (!settings.open(QIODevice::WriteOnly) || settings.write("X=0\nY=0\n") < 0)
            qFatal("cannot write the print settings");
    }
    ~PrintSetup() { appState().printTarget = nullptr; }

    // Parses the file afresh at each call, so call it after the print button has been clicked.
    PdfText::Document read() const { return PdfText::read(pdf.path); }

    // Must stay above pdf, whose path is built from it. The folder and the printed file are
    // removed together when the object goes.
    QTemporaryDir folder;
    PdfPrintTarget pdf;
};

// pdftotext measures a word's top from the font's ascent, which need not be Qt's exactly.
constexpr double Tolerance = 0.6;

// The tolerance is in the unit of the page positions. Printed rows are 5 apart and the two summary
// layouts differ by 2, so 0.6 absorbs font differences without mistaking one row or layout for
// another.
bool near(double a, double b)
{
    return std::abs(a - b) < Tolerance;
}

// Fixed days that match the fixture's idea of today, June15. The date-range reports open on that
// day, so tests that book visits on it can skip setDays().
const QDate June13(2026, 6, 13);
const QDate June14(2026, 6, 14);
const QDate June15(2026, 6, 15);

} // namespace

// Qt Test calls the private slots one by one, and a slot ending in _data supplies the rows for the
// slot of the same name without the ending. The tests keep their database and forms in local
// variables, so they do not depend on their order.
class TestReports : public QObject {
    Q_OBJECT

private slots:
    void everyReportIsRegistered();
    void dailyReportCountsACombinedAccountOnce();
    void aVisitCountsOnItsBookedDay();
    void dailyGoodsAmountIsRoundedByStatisticsOnly();
    void roomFeesAloneStillShowTheirTakings();
    void emptyRangeShowsZeros_data();
    void emptyRangeShowsZeros();
    void failedStatementClearsTheResult();
    void monthlyReportOpensOnTheNewestMonth();
    void monthlyReportWithoutBillLinesShowsNothing();
    void chartsAddUpToTheFigures();
    void statisticsStartUnfilteredAndCountRefunds();
    void statisticsTakeTheItemFromItsNode();
    void statisticsForgetTheItemWhenTheTreeLosesFocus();
    void statisticsFilters_data();
    void statisticsFilters();
    void staffReportFollowsTheMemberCreditedAtCheckout();
    void costReportProfit();
    void paymentRecordReport();
    void topSellingItemsRankByGoodsAmount();
    void paymentRecordPrintoutPages_data();
    void paymentRecordPrintoutPages();
    void cashierPrintout();
    void cashierPrintWithoutCashierPrintsNothing();
    void totalsAreTheSumsOfTheLines_data();
    void totalsAreTheSumsOfTheLines();
};

// Several tests create their form by these names through the registry. The name is passed as the
// failure message because the loop would otherwise not tell which entry is absent.
void TestReports::everyReportIsRegistered()
{
    for (const char *name : {"TfrmSta", "TfrmDaySta", "TfrmMonthSta", "TfrmEmpSta", "TfrmCbSta", "TfrmCardSta", "TfrmSySta"})
        QVERIFY2(FormRegistry::contains(QString::fromLatin1(name)), name);
}

// Two bills settled as one account have two payment rows with equal amounts. Adding the rows would
// give 200 due and 20 room fee; the report has to show 100 and 10. The goods lines differ between
// the bills and are all counted.
void TestReports::dailyReportCountsACombinedAccountOnce()
{
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    const int host = f.visit(f.room101, "2026-06-14 18:00:00", {{f.chicken, 2}});
    const int guest = f.visit(f.room102, "2026-06-14 18:30:00", {{f.beer, 3}});
    // The guest's bill joins the host's account before either is paid, and this link is what tells
    // the report that both rows describe a single settlement.
    f.combine(guest, host);
    // A combined checkout writes the account's amounts into the payment row of every bill.
    const Payment account{.due = 100, .method = f.cash, .when = "2026-06-14 21:00:00", .cardFee = 5, .roomFee = 10,
                          .service = 8, .billDiscount = 3};
    f.pay(host, account);
    f.pay(guest, account);

    TfrmDaySta form;
    setDays(&form, June14, June14);
    statistics(&form);
    QCOMPARE(linesOf(&form, "消费项目"), QStringList({"宫保鸡丁", "啤酒[瓶]"}));
    QCOMPARE(totalOf(&form, "数量"), QStringLiteral("5"));
    // In the total row this column carries the goods amount, not a sum of unit prices: 2 × 30 + 3
    // × 10 = 90, where the prices alone would add up to 40.
    QCOMPARE(totalOf(&form, "单价"), QStringLiteral("90"));
    QCOMPARE(figures(&form), QStringList({"5", "10", "8", "3", "100"}));
    // The account was paid by one method, so the chart has one series with one slice, and that
    // slice counts the shared 100 once as well.
    QCOMPARE(chartValues(&form), QList<QList<double>>({{100}}));
    QVERIFY(db.messages.shown.isEmpty());
}

// The visit is booked for the 14th and paid on the 15th. The daily report has to leave it out on
// the day of payment and show it on the booked day, with its takings.
void TestReports::aVisitCountsOnItsBookedDay()
{
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    const int bill = f.visit(f.room101, "2026-06-14 19:00:00", {{f.chicken, 1}});
    f.pay(bill, {.due = 30, .method = f.cash, .when = "2026-06-15 09:00:00"});

    TfrmDaySta form; // opens on today, the day of payment
    QVERIFY(showsNoLines(&form));
    QCOMPARE(figures(&form), ZeroFigures);
    setDays(&form, June14, June14);
    statistics(&form);
    QCOMPARE(linesOf(&form, "消费项目"), QStringList({"宫保鸡丁"}));
    QCOMPARE(figures(&form).last(), QStringLiteral("30"));
}

// Opening the form and pressing the button treat the goods total differently: 10.5 is shown as it
// is at first and as 10 after the button. The figure row rounds both times. Rounding halves
// upwards would give 11, so the value also pins down the rounding mode.
void TestReports::dailyGoodsAmountIsRoundedByStatisticsOnly()
{
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    // The last argument replaces the catalogue price of 10 by 10.5. The 0 in third place selects
    // the charged method, and the two zeros after it mean no discount rate and no hand-written
    // amount.
    const int bill = f.visit(f.room101, "2026-06-15 11:00:00", {{f.beer, 1, 0, 0, 0, 10.5}});
    f.pay(bill, {.due = 10.5, .method = f.cash});

    TfrmDaySta form;
    QCOMPARE(totalOf(&form, "单价"), QStringLiteral("10.5"));
    QCOMPARE(figures(&form).last(), QStringLiteral("10")); // figures are whole, ties to even
    statistics(&form);
    QCOMPARE(totalOf(&form, "单价"), QStringLiteral("10"));
}

// A visit without a single bill line still has a payment. The figures and the chart must therefore
// come from the payments and not depend on the listing, which stays empty here.
void TestReports::roomFeesAloneStillShowTheirTakings()
{
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    const int bill = f.visit(f.room101, "2026-06-14 12:00:00", {});
    f.pay(bill, {.due = 50, .method = f.card, .when = "2026-06-14 14:00:00", .roomFee = 50});

    TfrmDaySta form;
    setDays(&form, June14, June14);
    statistics(&form);
    QVERIFY(showsNoLines(&form));
    QCOMPARE(figures(&form), QStringList({"0", "50", "0", "0", "50"}));
    QCOMPARE(chartValues(&form), QList<QList<double>>({{50}}));

    // The cost report's profit is what was taken less what the goods cost: none were sold.
    TfrmCbSta cost;
    // With no goods sold the cost is 0, so the profit in the last figure is 50 − 0 = 50. The same
    // form is then moved to a day without visits to show that the 50 does not linger.
    setDays(&cost, June14, June14);
    statistics(&cost);
    QVERIFY(showsNoLines(&cost));
    QCOMPARE(figures(&cost), QStringList({"0", "50", "0", "0", "50"}));
    setDays(&cost, June15, June15);
    statistics(&cost);
    QCOMPARE(figures(&cost), ZeroFigures);
}

// An empty choiceBox means the report needs no choice. Some forms appear twice because choosing a
// group or a payment method makes them list and calculate in another way.
void TestReports::emptyRangeShowsZeros_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("choiceBox");
    QTest::addColumn<QString>("choice");
    QTest::newRow("daily") << "TfrmDaySta" << QString() << QString();
    QTest::newRow("staff") << "TfrmEmpSta" << "cmbStaff" << "王五";
    QTest::newRow("cost") << "TfrmCbSta" << QString() << QString();
    QTest::newRow("cost of a group") << "TfrmCbSta" << "cmbGroup" << "菜品";
    QTest::newRow("payment records") << "TfrmCardSta" << QString() << QString();
    QTest::newRow("payment method") << "TfrmCardSta" << "cmbPayMethod" << "现金";
    QTest::newRow("cashier") << "TfrmSySta" << "cmbCashier" << "赵六";
}

// Runs the report over a day with data first and over empty days second. Asking for the empty
// range alone would also pass on a form that had never shown anything; this order proves that old
// lines, figures and bars are replaced.
void TestReports::emptyRangeShowsZeros()
{
    QFETCH(QString, form);
    QFETCH(QString, choiceBox);
    QFETCH(QString, choice);
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    const int bill = f.visit(f.room101, "2026-06-14 18:00:00", {{f.chicken, 2, 0, 0.9, 5}});
    f.pay(bill, {.due = 100, .method = f.cash, .when = "2026-06-14 21:00:00", .cardFee = 6, .roomFee = 20,
                 .service = 9, .billDiscount = 4, .earnManager = f.waiter, .cashier = f.cashier});

    std::unique_ptr<QWidget> report(FormRegistry::create(form));
    QVERIFY(report);
    // The lambda hides the helper of the same name, hence the qualified call inside it. It does
    // nothing for reports without a choice box.
    const auto choose = [&] {
        if (!choiceBox.isEmpty())
            FormHelpers::choose(control<TComboKeyBox>(report.get(), choiceBox), choice);
    };
    setDays(report.get(), June14, June14);
    choose();
    statistics(report.get());
    QVERIFY(!showsNoLines(report.get()));
    // This also has to hold for the cost of a group, where four figures are 0 by design. The fifth
    // is sales 60 − cost 24 − discount fee 6 + hand-written 5 = 35.
    QVERIFY(figures(report.get()) != ZeroFigures);

    setDays(report.get(), QDate(2026, 6, 1), QDate(2026, 6, 2));
    // The choice is made again because running the statistics can reset it: the cost report clears
    // its group box afterwards, and the second run would then cover all groups.
    choose();
    statistics(report.get());
    QVERIFY(showsNoLines(report.get()));
    QCOMPARE(figures(report.get()), ZeroFigures);
    // Reports without a chart are passed over. A chart may have no series at all or series of
    // zeros, and either satisfies the loop.
    if (auto *chart = report->findChild<TReportChart *>())
        for (const QList<double> &values : chart->shownValues())
            QCOMPARE(sum(values), 0.0);
    QVERIFY(db.messages.shown.isEmpty());
}

// The form shows a complete result before the statement fails, so the test can tell clearing from
// never having filled. One message is expected for the failure, and the lines must go too, though
// their own query still works: lines beside missing takings would mislead.
void TestReports::failedStatementClearsTheResult()
{
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    const int bill = f.visit(f.room101, "2026-06-14 18:00:00", {{f.chicken, 1}});
    f.pay(bill, {.due = 30, .method = f.cash, .when = "2026-06-14 21:00:00"});
    TfrmDaySta form;
    setDays(&form, June14, June14);
    statistics(&form);
    QVERIFY(!showsNoLines(&form));

    // The lines still list; the payment sums fail.
    db.exec("DROP TABLE PAY_BILL");
    statistics(&form);
    QCOMPARE(db.messages.shown.size(), 1);
    QVERIFY(showsNoLines(&form));
    QCOMPARE(figures(&form), ZeroFigures);
    // After a failure the chart has no series at all, which is stricter than the zero sums
    // accepted for a range without visits.
    QVERIFY(chartValues(&form).isEmpty());
}

// The month box lists the months that have visits, newest first, and the form opens on the newest
// one with its result already shown. Index 1 is therefore May.
void TestReports::monthlyReportOpensOnTheNewestMonth()
{
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    const int may = f.visit(f.room101, "2026-05-20 18:00:00", {{f.chicken, 3}});
    f.pay(may, {.due = 90, .method = f.cash, .when = "2026-05-20 21:00:00"});
    const int june = f.visit(f.room102, "2026-06-14 18:00:00", {{f.beer, 1, 0, 0, 0, 10.5}});
    f.pay(june, {.due = 12, .method = f.card, .when = "2026-06-14 21:00:00", .service = 1.5});

    TfrmMonthSta form;
    auto *months = control<QComboBox>(&form, "cmbMonth");
    QCOMPARE(months->count(), 2);
    QCOMPARE(months->currentText(), QStringLiteral("2026-06"));
    QCOMPARE(linesOf(&form, "消费项目"), QStringList({"啤酒[瓶]"}));
    QCOMPARE(totalOf(&form, "单价"), QStringLiteral("10")); // opening rounds, ties to even
    // The service charge of 1.5 becomes 2 while the goods amount of 10.5 becomes 10, both by
    // rounding a tie to the even number. The 12 due is the exact 10.5 + 1.5.
    QCOMPARE(figures(&form), QStringList({"0", "0", "2", "0", "12"}));
    statistics(&form);
    // The button shows the exact amount here, the opposite of the daily report, which is exact on
    // opening and rounded by the button.
    QCOMPARE(totalOf(&form, "单价"), QStringLiteral("10.5"));

    months->setCurrentIndex(1);
    statistics(&form);
    QCOMPARE(linesOf(&form, "消费项目"), QStringList({"宫保鸡丁"}));
    QCOMPARE(figures(&form).last(), QStringLiteral("90"));
    const QList<QList<double>> days = chartValues(&form);
    QCOMPARE(days.size(), 1);
    // One bar per calendar day, days without takings included, so May has 31. Index 19 is the
    // 20th, the day of the visit.
    QCOMPARE(days.first().size(), 31);
    QCOMPARE(days.first().at(19), 90.0);
}

// With no visits there is no month to choose. Pressing the button must then leave an empty result
// without an error message.
void TestReports::monthlyReportWithoutBillLinesShowsNothing()
{
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    TfrmMonthSta form;
    QCOMPARE(control<QComboBox>(&form, "cmbMonth")->count(), 0);
    statistics(&form);
    QVERIFY(showsNoLines(&form));
    QCOMPARE(figures(&form), ZeroFigures);
    QVERIFY(db.messages.shown.isEmpty());
}

// The amounts are chosen so that rounding too early shows. The payments 66.4, 71.3 and 10.2 add up
// to 147.9, displayed as 148; rounding each first would give 66 + 71 + 10 = 147. The 71.3 belongs
// to a combined account and stands in two rows, but counts once.
void TestReports::chartsAddUpToTheFigures()
{
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    const int a = f.visit(f.room101, "2026-06-13 18:00:00", {{f.chicken, 2}});
    f.pay(a, {.due = 66.4, .method = f.cash, .when = "2026-06-13 21:00:00"});
    const int host = f.visit(f.room102, "2026-06-14 18:00:00", {{f.beer, 4}});
    const int guest = f.visit(f.roomA1, "2026-06-14 18:10:00", {{f.chicken, 1}});
    f.combine(guest, host);
    f.pay(host, {.due = 71.3, .method = f.card, .when = "2026-06-14 21:00:00"});
    f.pay(guest, {.due = 71.3, .method = f.card, .when = "2026-06-14 21:00:00"});
    const int c = f.visit(f.room101, "2026-06-14 19:00:00", {{f.beer, 1}});
    f.pay(c, {.due = 10.2, .method = f.cash, .when = "2026-06-14 21:30:00"});

    TfrmDaySta day;
    setDays(&day, June13, June14);
    statistics(&day);
    const QList<QList<double>> slices = chartValues(&day);
    QCOMPARE(slices.size(), 1);
    QCOMPARE(slices.first().size(), 2); // cash, card
    // Cash collects both separate visits, 66.4 + 10.2 = 76.6. The card slice holds the combined
    // account a single time.
    QCOMPARE(slices.first().at(0), 76.6);
    QCOMPARE(slices.first().at(1), 71.3);
    QCOMPARE(figures(&day).last(), QStringLiteral("148"));
    QCOMPARE(QString::number(std::nearbyint(sum(slices.first()))), figures(&day).last());

    // No button is pressed here: the form opens on June, the newest month. Index 12 is the 13th
    // with 66.4, and index 13 the 14th with 71.3 + 10.2 = 81.5.
    TfrmMonthSta month;
    const QList<QList<double>> bars = chartValues(&month);
    QCOMPARE(bars.first().size(), 30);
    QCOMPARE(bars.first().at(12), 66.4);
    QCOMPARE(bars.first().at(13), 81.5);
    QCOMPARE(QString::number(std::nearbyint(sum(bars.first()))), figures(&month).last());

    TfrmCbSta cost;
    setDays(&cost, June13, June14);
    statistics(&cost);
    const QList<QList<double>> costBars = chartValues(&cost);
    // Series 0 is cost and series 1 is sales. Three chickens and five beers cost 3 × 12 + 5 × 4 =
    // 56 and sell for 3 × 30 + 5 × 10 = 140, split over the two groups.
    QCOMPARE(costBars.size(), 2);
    QCOMPARE(sum(costBars.at(0)), totalOf(&cost, "成本金额").toDouble());
    QCOMPARE(sum(costBars.at(1)), totalOf(&cost, "销售金额").toDouble());
    QCOMPARE(control<TReportChart>(&cost, "chtSta")->shownLabels(), QStringList({"菜品", "酒水"}));
}

// The form opens on today with its result shown, so neither setDays() nor the button is needed.
// Index -1 in both room boxes means that no filter is active, and the box of types offers just the
// two stored ones.
void TestReports::statisticsStartUnfilteredAndCountRefunds()
{
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    const int bill = f.visit(f.room101, "2026-06-15 11:00:00",
                             {{f.chicken, 2}, {f.chicken, 1, f.refund}, {f.beer, 1, f.free}});
    f.pay(bill, {.due = 30, .method = f.cash});
    const int other = f.visit(f.roomA1, "2026-06-15 11:30:00", {{f.beer, 2}});
    f.pay(other, {.due = 20, .method = f.cash});

    TfrmSta form;
    QCOMPARE(control<QComboBox>(&form, "cmbRoomType")->currentIndex(), -1);
    QCOMPARE(control<QComboBox>(&form, "cmbRoom")->currentIndex(), -1);
    QCOMPARE(control<QComboBox>(&form, "cmbRoomType")->count(), 2);
    // Lines are not merged by item: the charged and the refunded chicken stay apart, as do the
    // free and the charged beer.
    QCOMPARE(linesOf(&form, "消费项目").size(), 4);
    // A refund adds to the quantity and takes off the goods amount; a free line does neither.
    QCOMPARE(totalOf(&form, "数量"), QStringLiteral("6"));
    // Two chickens at 60, less 30 for the refunded one, plus 20 for two beers make 50. The
    // quantity is 2 + 1 + 1 + 2 = 6, so the free beer is counted as a portion even though it adds
    // nothing to the amount.
    QCOMPARE(totalOf(&form, "单价"), QStringLiteral("50"));
    // Horizontal bars from the bottom up: the best seller comes last, on top.
    QCOMPARE(control<TReportChart>(&form, "chtSta")->shownLabels(), QStringList({"啤酒[瓶]", "宫保鸡丁"}));
    QCOMPARE(chartValues(&form), QList<QList<double>>({{20, 30}}));
}

// The chosen item is taken from the clicked node itself. Without the filter the total would be 90;
// with the beer alone it is 3 × 10 = 30.
void TestReports::statisticsTakeTheItemFromItsNode()
{
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    const int bill = f.visit(f.room101, "2026-06-15 11:00:00", {{f.chicken, 2}, {f.beer, 3}});
    f.pay(bill, {.due = 90, .method = f.cash});

    TfrmSta form;
    auto *tree = control<QTreeWidget>(&form, "tvResource");
    // The nodes lie below groups and subgroups, hence the recursive search, and the text needs
    // only to begin with the item's name. The size is checked before first() is used.
    const QList<QTreeWidgetItem *> nodes = tree->findItems("啤酒[瓶]", Qt::MatchStartsWith | Qt::MatchRecursive);
    QCOMPARE(nodes.size(), 1);
    emit tree->itemClicked(nodes.first(), 0);
    QCOMPARE(form.ChosenResource(), f.beer);
    statistics(&form);
    QCOMPARE(linesOf(&form, "消费项目"), QStringList({"啤酒[瓶]"}));
    QCOMPARE(totalOf(&form, "单价"), QStringLiteral("30"));

    // Clicking a subgroup also drops the item chosen before, so a later run is not narrowed by a
    // choice the tree no longer shows.
    emit tree->itemClicked(nodes.first()->parent(), 0); // a subgroup is no item
    QCOMPARE(form.ChosenResource(), 0);
}

// The chosen item lasts while the tree has the focus. Moving to another field drops it, but
// pressing the statistics button must not, or the filter would be gone before it could be used.
void TestReports::statisticsForgetTheItemWhenTheTreeLosesFocus()
{
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    TfrmSta form;
    form.show();
    form.activateWindow();
    // Focus changes reach the widgets of an active window only, so the test waits for activation
    // and then for the tree to have the focus before it relies on losing it.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *tree = control<QTreeWidget>(&form, "tvResource");
    tree->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(tree->hasFocus());
    const QList<QTreeWidgetItem *> nodes = tree->findItems("宫保鸡丁", Qt::MatchStartsWith | Qt::MatchRecursive);
    QCOMPARE(nodes.size(), 1);
    emit tree->itemClicked(nodes.first(), 0);
    QCOMPARE(form.ChosenResource(), f.chicken);
    // The statistics button leaves the focus where it was.
    statistics(&form);
    QCOMPARE(form.ChosenResource(), f.chicken);
    control<QDateEdit>(&form, "dtpBegin")->setFocus(Qt::MouseFocusReason);
    QTRY_COMPARE(form.ChosenResource(), 0);
}

// The visits hold 1, 2 and 4 portions, so each filter has a total of its own and 7 means none
// applies. The last row picks a room outside the chosen type: applying both filters would give 0,
// while 2 proves that the later one replaced the earlier.
void TestReports::statisticsFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("quantity");
    QTest::newRow("none") << "" << "7";
    QTest::newRow("room type") << "大厅" << "4";
    QTest::newRow("room") << "102" << "2";
    QTest::newRow("customer") << "李四" << "1";
    QTest::newRow("room after room type") << "大厅>102" << "2";
}

void TestReports::statisticsFilters()
{
    QFETCH(QString, filter);
    QFETCH(QString, quantity);
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    // The first visit belongs to customer 501, the others to the fixture's default customer, so
    // the customer filter finds exactly one portion.
    f.pay(f.visit(f.room101, "2026-06-15 11:00:00", {{f.chicken, 1}}, 501), {.due = 30, .method = f.cash});
    f.pay(f.visit(f.room102, "2026-06-15 11:10:00", {{f.beer, 2}}), {.due = 20, .method = f.cash});
    f.pay(f.visit(f.roomA1, "2026-06-15 11:20:00", {{f.chicken, 4}}), {.due = 120, .method = f.cash});

    TfrmSta form;
    auto *types = control<TComboKeyBox>(&form, "cmbRoomType");
    auto *rooms = control<TComboKeyBox>(&form, "cmbRoom");
    // A filter is a chain of steps separated by '>', and an empty filter has none. A step goes to
    // the box that offers its text; a text found in neither box is taken for a customer's name.
    for (const QString &step : filter.split('>', Qt::SkipEmptyParts)) {
        if (types->findText(step) >= 0) {
            choose(types, step);
        } else if (rooms->findText(step) >= 0) {
            choose(rooms, step);
        } else {
            // The step is queued before the button is clicked because the picker is modal: the
            // click returns once the dialog has been answered. The name is captured by value, so
            // the stored step does not depend on the loop variable.
            session.runner.steps << [step](QDialog &dialog) {
                auto *picker = control<TSumGrid>(&dialog, "SG_SERV");
                clickRow(picker, rowOf(picker, "客户名称", step));
                click(&dialog, "spbOk");
                return dialog.result();
            };
            click(&form, "spbChooseServ");
            QCOMPARE(control<QLineEdit>(&form, "edtServName")->text(), step);
            QCOMPARE(form.ChosenService(), 501);
        }
    }
    if (filter.contains('>')) // one filter at most: the room cleared the room type
        QCOMPARE(types->currentIndex(), -1);
    statistics(&form);
    QCOMPARE(totalOf(&form, "数量"), quantity);
}

// Bill lines and payment rows both name a credited employee. The test sets them to different
// people and expects the report to follow the payment alone.
void TestReports::staffReportFollowsTheMemberCreditedAtCheckout()
{
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    const int bill = f.visit(f.room101, "2026-06-14 18:00:00", {{f.chicken, 2}, {f.beer, 1}});
    // There is no WHERE clause because this visit's lines are the only ones in the table; a visit
    // added above would be changed as well.
    db.exec("UPDATE BILL SET EARN_MANAGER = :writer, EARN_MANAGER_NAME = '孙七'", {{"writer", f.writer}});
    f.pay(bill, {.due = 70, .method = f.cash, .when = "2026-06-14 21:00:00", .roomFee = 0, .earnManager = f.waiter});

    std::unique_ptr<QWidget> form(FormRegistry::create("TfrmEmpSta"));
    QCOMPARE(form->windowTitle(), QStringLiteral("员工报表"));
    auto *staff = control<TComboKeyBox>(form.get(), "cmbStaff");
    QCOMPARE(staff->currentIndex(), -1);
    setDays(form.get(), June14, June14);
    // Without a choice the button must leave the form as it is, not report on all staff together.
    statistics(form.get()); // nobody chosen: nothing happens
    QVERIFY(showsNoLines(form.get()));

    choose(staff, "孙七"); // wrote the orders, was never credited
    statistics(form.get());
    QVERIFY(showsNoLines(form.get()));
    QCOMPARE(figures(form.get()), ZeroFigures);

    choose(staff, "王五");
    statistics(form.get());
    QCOMPARE(linesOf(form.get(), "消费项目"), QStringList({"宫保鸡丁", "啤酒[瓶]"}));
    QCOMPARE(totalOf(form.get(), "单价"), QStringLiteral("70"));
    QCOMPARE(figures(form.get()).last(), QStringLiteral("70"));
}

// Profit is calculated in two ways, depending on whether a group is chosen. Takings cannot be
// divided among groups, so a group's profit is built from its lines instead.
void TestReports::costReportProfit()
{
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    // Chicken: cost 12, price 30, a card rate of 0.9 (discount fee 6) and 5 written by hand.
    const int bill = f.visit(f.room101, "2026-06-14 18:00:00", {{f.chicken, 2, 0, 0.9, 5}, {f.beer, 3}});
    f.pay(bill, {.due = 100, .method = f.cash, .when = "2026-06-14 21:00:00", .cardFee = 6, .roomFee = 20,
                 .service = 2, .billDiscount = 1});

    TfrmCbSta form;
    setDays(&form, June14, June14);
    statistics(&form);
    // Two chickens at 12 and three beers at 4 cost 24 + 12 = 36. The profit over everything is
    // then 100 − 36 = 64, with the room fee and the other settlement amounts already contained in
    // the 100.
    QCOMPARE(totalOf(&form, "成本金额"), QStringLiteral("36.00"));
    // Without a group: the amounts due minus the cost.
    QCOMPARE(figures(&form), QStringList({"6", "20", "2", "1", "64"}));

    auto *groups = control<TComboKeyBox>(&form, "cmbGroup");
    choose(groups, "菜品");
    statistics(&form);
    QCOMPARE(linesOf(&form, "消费类别"), QStringList({"菜品"}));
    // With a group: sales − cost − discount fees + hand-written amounts, no settlement figures.
    QCOMPARE(figures(&form), QStringList({"0", "0", "0", "0", "35"}));
    // The run clears the choice, so the next press covers all groups unless one is chosen again.
    QCOMPARE(groups->currentIndex(), -1);
}

// The report has two modes. For all methods it lists payments with their rooms; for a single
// method it lists the goods sold, chosen by the booked day.
void TestReports::paymentRecordReport()
{
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    const int yesterday = f.visit(f.room101, "2026-06-14 18:00:00", {{f.chicken, 2}});
    f.pay(yesterday, {.due = 60, .method = f.cash, .when = "2026-06-15 09:00:00"});
    const int today = f.visit(f.room102, "2026-06-15 11:00:00", {{f.beer, 4}});
    f.pay(today, {.due = 40, .method = f.card, .when = "2026-06-15 13:00:00"});

    std::unique_ptr<QWidget> form(FormRegistry::create("TfrmCardSta"));
    auto *methods = control<TComboKeyBox>(form.get(), "cmbPayMethod");
    // The entry for all methods is appended after the stored ones and is preselected, but the user
    // still has to press the button to get a list.
    QCOMPARE(methods->Items(), QStringList({"现金", "刷卡", "全部"}));
    QCOMPARE(methods->currentText(), QStringLiteral("全部"));
    QVERIFY(showsNoLines(form.get())); // opening lists nothing
    statistics(form.get());
    // "全部" lists by the day of payment; its figures go by the booked start.
    QCOMPARE(linesOf(form.get(), "名称"), QStringList({"现金", "刷卡"}));
    QCOMPARE(linesOf(form.get(), "使用单位"), QStringList({"101", "102"}));
    // Both payments were made on the 15th, so the list adds up to 60 + 40 = 100. Only the second
    // visit was booked for that day, which is why the figure below is 40.
    QCOMPARE(totalOf(form.get(), "金额"), QStringLiteral("100.00"));
    QCOMPARE(figures(form.get()).last(), QStringLiteral("40"));

    choose(methods, "现金");
    setDays(form.get(), June14, June14);
    statistics(form.get());
    QCOMPARE(linesOf(form.get(), "消费项目"), QStringList({"宫保鸡丁"}));
    QCOMPARE(totalOf(form.get(), "单价"), QStringLiteral("60"));
    QCOMPARE(figures(form.get()).last(), QStringLiteral("60"));
}

// Calls the report queries directly, with no form and so no Session. The limit of 2 cuts off the
// soup, which ranks third with 16.
void TestReports::topSellingItemsRankByGoodsAmount()
{
    TestDatabase db;
    ReportFixture f(db);
    const int soup = f.item(QStringLiteral("酸辣汤"), 8);
    // Beer 50 less a refund of 10, chicken 30, soup 16 (the free bowls count nothing).
    const int bill = f.visit(f.room101, "2026-06-14 18:00:00",
                             {{f.chicken, 1}, {f.beer, 5}, {f.beer, 1, f.refund}, {soup, 2}, {soup, 9, f.free}});
    f.pay(bill, {.due = 86, .method = f.cash});
    // An unpaid visit large enough to come first, 50 × 8 = 400, if its state were ignored. The
    // fixture books visits as paid, so the state is changed afterwards; visit() returns the bill,
    // and the reservation has to be looked up from it.
    const int unpaid = f.visit(f.room102, "2026-06-14 18:00:00", {{soup, 50}});
    f.setPayState(db.value("SELECT DESTINE_ID FROM CONSUME WHERE BILL_ID = :b", {{"b", unpaid}}).toInt(), "JF1");

    TReportInfoObj reports;
    // The 0 stands for no particular item; passing an item's number, as below, narrows the ranking
    // to that item.
    const auto top = reports.TopSellingItems(June14, June14, 0, {}, 2);
    QVERIFY(top);
    QCOMPARE(top->size(), 2);
    QCOMPARE(top->at(0).label, QStringLiteral("啤酒[瓶]"));
    QCOMPARE(top->at(0).value, 40.0);
    QCOMPARE(top->at(1).label, QStringLiteral("宫保鸡丁"));
    QCOMPARE(top->at(1).value, 30.0);
    const auto soupOnly = reports.TopSellingItems(June14, June14, soup, {}, 10);
    QVERIFY(soupOnly);
    QCOMPARE(soupOnly->size(), 1);
    QCOMPARE(soupOnly->first().value, 16.0);
    QVERIFY(db.messages.shown.isEmpty());
}

// Each row gives the page of the summary and the height of its first rule, 32 plus 5 for each line
// on that page. For 60 lines, 11 fall on page 2 and the rule lies at 87; for 3 lines it lies at 47
// on page 1.
void TestReports::paymentRecordPrintoutPages_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("summaryPage");
    QTest::addColumn<double>("summaryRule"); // the summary's first rule
    // 60 lines: 1–49 on the first page, 50–60 on the second from y 31, the summary after them.
    QTest::newRow("60 lines") << 60 << 2 << 32.0 + 5 * 11;
    // 49 lines fill the first page; the summary would cross its bottom and takes the next one.
    QTest::newRow("49 lines") << 49 << 2 << 32.0;
    QTest::newRow("3 lines") << 3 << 1 << 32.0 + 5 * 3;
}

void TestReports::paymentRecordPrintoutPages()
{
    QFETCH(int, lines);
    QFETCH(int, summaryPage);
    QFETCH(double, summaryRule);
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    PrintSetup printing;
    for (int i = 1; i <= lines; ++i) {
        // Every line gets its own room with a two-digit number, so a row can be found on the page
        // by a word that occurs once.
        const int room = f.room(QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')), f.hall);
        // Amounts of 10 due and 1 room fee make the printed sums follow from the number of lines:
        // 60 lines give a total of 600 and a room fee of 60.
        f.pay(f.visit(room, "2026-06-15 11:00:00", {{f.beer, 1}}), {.due = 10, .method = f.cash, .roomFee = 1});
    }
    TfrmCardSta form;
    statistics(&form);
    // Checks the grid before printing, so a missing row on paper points to the printing and not to
    // the query.
    QCOMPARE(linesOf(&form, "使用单位").size(), lines);
    click(&form, "spbPrint");
    QVERIFY(db.messages.shown.isEmpty());
    QCOMPARE(printing.pdf.jobs, 1);

    const PdfText::Document doc = printing.read();
    QVERIFY2(doc.ok(), qPrintable(doc.error));
    // The summary closes the document, so its page number is also the number of pages.
    QCOMPARE(doc.pages, summaryPage);
    QCOMPARE(doc.lineText(1, 7), QStringLiteral("付款明细报表"));
    QCOMPARE(doc.lineText(1, 15), PdfText::normalised("统计日期： 2026-06-15 到 2026-06-15"));
    QCOMPARE(doc.lineText(1, 19), PdfText::normalised("结帐方式：全部"));
    QCOMPARE(doc.lineText(1, 23), QStringLiteral("名称 使用单位 金额 数量"));
    for (int i = 1; i <= lines; ++i) {
        const auto word = doc.first(QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0')));
        QVERIFY2(word, qPrintable(QString::number(i)));
        const int page = i < 50 ? 1 : 2;
        const double top = i < 50 ? 26 + 5 * i : 26 + 5 * (i - 49);
        QVERIFY2(word->page == page && near(word->top, top),
                 qPrintable(QStringLiteral("line %1 on page %2 at %3").arg(i).arg(word->page).arg(word->top)));
        QCOMPARE(doc.lineText(page, top), QStringLiteral("现金 R%1 10.00 1").arg(i, 2, 10, QLatin1Char('0')));
    }
    // The payment summary has no discount-fee or hand-written column: those labels stand alone.
    const auto card = doc.first("持卡折扣费:");
    QVERIFY(card);
    QCOMPARE(card->page, summaryPage);
    // The summary's texts are placed relative to its first rule: 3, 8 and 21 below it. This check
    // of the first label anchors the two lines read after it.
    QVERIFY2(near(card->top, summaryRule + 3), qPrintable(QString::number(card->top)));
    QCOMPARE(doc.lineText(summaryPage, summaryRule + 3),
             QStringLiteral("持卡折扣费:0 房间费:%1 服务费:0").arg(lines));
    QCOMPARE(doc.lineText(summaryPage, summaryRule + 8), QStringLiteral("特殊折扣费:0 拆扣费: 手写金额:"));
    QCOMPARE(doc.lineText(summaryPage, summaryRule + 21), QStringLiteral("合计:%1(元)").arg(10 * lines));
}

// The amount due follows from the lines: two chickens at 60 less half of it, 30, plus 3 written by
// hand, plus a beer at 10, makes 43. The listing prints fee and hand-written amount per line, and
// here the summary fills in both sums.
void TestReports::cashierPrintout()
{
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    PrintSetup printing;
    const int bill = f.visit(f.room101, "2026-06-14 18:00:00", {{f.chicken, 2, 0, 0.5, 3}, {f.beer, 1}});
    f.pay(bill, {.due = 43, .method = f.cash, .when = "2026-06-14 21:00:00", .cardFee = 30, .cashier = f.cashier});

    TfrmSySta form;
    setDays(&form, June14, June14);
    choose(control<TComboKeyBox>(&form, "cmbCashier"), "赵六");
    statistics(&form);
    click(&form, "spbPrint");
    QVERIFY(db.messages.shown.isEmpty());
    const PdfText::Document doc = printing.read();
    QVERIFY2(doc.ok(), qPrintable(doc.error));
    QCOMPARE(doc.pages, 1);
    QCOMPARE(doc.lineText(1, 7), QStringLiteral("收银明细报表"));
    QCOMPARE(doc.lineText(1, 19), PdfText::normalised("收银员工：赵六"));
    QCOMPARE(doc.lineText(1, 23), QStringLiteral("消费项目 单价 数量 类别 折扣费 手写金额"));
    QCOMPARE(doc.lineText(1, 31), QStringLiteral("宫保鸡丁 30.00 2 正常 30.00 3.00"));
    QCOMPARE(doc.lineText(1, 36), QStringLiteral("啤酒[瓶] 10.00 1 正常 0.00 0.00"));
    // The cashier's summary sits two millimetres higher than the payment-record report's.
    const double rule = 30 + 5 * 2;
    QVERIFY(near(doc.first("持卡折扣费:")->top, rule + 3));
    QCOMPARE(doc.lineText(1, rule + 8), QStringLiteral("特殊折扣费:0 拆扣费:30.00 手写金额:3.00"));
    QCOMPARE(doc.lineText(1, rule + 21), QStringLiteral("合计:43(元)"));
}

// Covers two reasons for refusing to print. In both cases the user gets a message and no job is
// counted; in the first the absence of the output file is checked too.
void TestReports::cashierPrintWithoutCashierPrintsNothing()
{
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    PrintSetup printing;
    TfrmSySta form;
    click(&form, "spbPrint");
    QCOMPARE(db.messages.texts(), QStringList({TPrintObj::PrintErrorText}));
    QCOMPARE(printing.pdf.jobs, 0);
    QVERIFY(!QFile::exists(printing.pdf.path));

    // A desk without a printer gets the same message.
    choose(control<TComboKeyBox>(&form, "cmbCashier"), "赵六");
    printing.pdf.noPrinter = true;
    click(&form, "spbPrint");
    // The messages accumulate, so 2 means that the second attempt added exactly one.
    QCOMPARE(db.messages.texts().size(), 2);
    QCOMPARE(printing.pdf.jobs, 0);
}

// The rows say how the expected values are to be selected and written. The column in payment and
// the choice in the box must describe the same person or method, since one narrows the SQL and the
// other the form. The cost report has no goods text to check, so its last entry is empty.
void TestReports::totalsAreTheSumsOfTheLines_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("choiceBox");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("payment"); // the payment column the report narrows by, empty: none
    QTest::addColumn<QString>("goods");   // how the goods amount is written: "rounded", "plain", ""
    QTest::newRow("daily") << "TfrmDaySta" << QString() << QString() << QString() << "rounded";
    QTest::newRow("monthly") << "TfrmMonthSta" << QString() << QString() << QString() << "plain";
    QTest::newRow("statistics") << "TfrmSta" << QString() << QString() << QString() << "plain";
    QTest::newRow("staff") << "TfrmEmpSta" << "cmbStaff" << "王五" << "EARN_MANAGER" << "rounded";
    QTest::newRow("cashier") << "TfrmSySta" << "cmbCashier" << "赵六" << "SY_MAN" << "rounded";
    QTest::newRow("payment method") << "TfrmCardSta" << "cmbPayMethod" << "现金" << "PAY_METHOD" << "rounded";
    QTest::newRow("cost") << "TfrmCbSta" << QString() << QString() << QString() << QString();
}

// A day whose first listed line has no discount and whose later lines carry fees to the cent:
// every total the reports show is what SQL sums from the stored lines and payments.
void TestReports::totalsAreTheSumsOfTheLines()
{
    QFETCH(QString, form);
    QFETCH(QString, choiceBox);
    QFETCH(QString, choice);
    QFETCH(QString, payment);
    QFETCH(QString, goods);
    TestDatabase db;
    ReportFixture f(db);
    Session session(db);
    // The new subgroup belongs to the fixture's dishes, so prawns and fish count towards that
    // group in the cost report. The local name hides nothing needed later, because the group is
    // reached through the fixture.
    const int dishes = f.subgroup(f.dishes, QStringLiteral("海鲜"));
    const int prawns = f.item(QStringLiteral("白灼虾"), 88, QStringLiteral("是"), dishes, 40); // listed first
    const int fish = f.item(QStringLiteral("清蒸鱼"), 47, QStringLiteral("是"), dishes, 18.5);
    // Evening, credited to 王五, taken by 赵六 in cash; the midday party by others, by card.
    const int evening = f.visit(f.room101, "2026-06-14 18:00:00",
                                {{prawns, 1}, {f.chicken, 1, 0, 0.75}, {fish, 1, 0, 0.5, 12.5}, {f.beer, 3, 0, 0.85},
                                 {fish, 0.5, 0, 0.9, 0.25}, {f.beer, 1, f.free}, {f.chicken, 1, f.refund},
                                 {fish, 0.35}, {fish, 0.35}}); // a cost of 6.475 each, shown 6.48
    f.pay(evening, {.due = 301, .method = f.cash, .when = "2026-06-14 21:00:00", .cardFee = 6.5, .roomFee = 20.5,
                    .service = 27.36, .billDiscount = 3.5, .earnManager = f.waiter, .cashier = f.cashier});
    const int midday = f.visit(f.room102, "2026-06-14 12:00:00", {{prawns, 2}, {fish, 1, 0, 0.65, 3.75}});
    f.pay(midday, {.due = 190.45, .method = f.card, .when = "2026-06-14 13:30:00", .cardFee = 1.25, .roomFee = 10,
                   .service = 4.5, .billDiscount = 0.5, .earnManager = f.writer, .cashier = f.writer});

    std::unique_ptr<QWidget> report(FormRegistry::create(form));
    QVERIFY(report);
    // The monthly report has no date edits. It stands on June, the newest month, which holds
    // exactly these two visits.
    if (report->findChild<QDateEdit *>("dtpBegin"))
        setDays(report.get(), June14, June14);
    if (!choiceBox.isEmpty())
        choose(control<TComboKeyBox>(report.get(), choiceBox), choice);
    statistics(report.get());
    QVERIFY(db.messages.shown.isEmpty());
    QVERIFY(!showsNoLines(report.get()));
    QCOMPARE(linesOf(report.get(), "折扣费").first(), QStringLiteral("0.00"));

    // The lines and payments the report selects, summed here.
    SqlParams params{{"first", "2026-06-14 00:00:00"}, {"last", "2026-06-14 23:59:59"}};
    QString narrowed;
    if (!payment.isEmpty()) {
        // A column name cannot be bound as a parameter, so it is put into the text, while its
        // value is bound. The parameter is added together with the condition, so a statement never
        // receives one it does not mention.
        narrowed = QStringLiteral(" AND P.%1 = :narrow").arg(payment);
        params.insert(QStringLiteral("narrow"), payment == "PAY_METHOD" ? f.cash : payment == "SY_MAN" ? f.cashier : f.waiter);
    }
    // Captures by reference, so later changes to narrowed and params take effect in the next call;
    // the loop over the groups depends on that. The left joins keep lines that have no matching
    // method or item. A bill has one payment row here, so no line is counted twice.
    const auto lineSum = [&](const QString &expression) {
        return db.value(QStringLiteral("SELECT SUM(%1) FROM BILL B JOIN CONSUME C ON C.BILL_ID = B.BILL_ID "
                                       "JOIN DESTINE D ON D.DESTINE_ID = C.DESTINE_ID "
                                       "JOIN PAY_BILL P ON P.BILL_ID = B.BILL_ID "
                                       "LEFT JOIN DO_METHOD M ON M.DO_METHOD = B.DO_METHOD "
                                       "LEFT JOIN RESOURCE R ON R.RESOURCE_ID = B.RESOURCE_ID "
                                       "WHERE D.PAY_STATE = 'JF4' AND D.PREPARE_TIME BETWEEN :first AND :last")
                            .arg(expression) + narrowed, params).toDouble();
    };
    // Leaves out the bill lines on purpose: joined to them, a payment would be added once per
    // line, nine times for the evening bill.
    const auto paymentSum = [&](const char *column) {
        return db.value(QStringLiteral("SELECT SUM(P.%1) FROM PAY_BILL P JOIN CONSUME C ON C.BILL_ID = P.BILL_ID "
                                       "JOIN DESTINE D ON D.DESTINE_ID = C.DESTINE_ID "
                                       "WHERE D.PAY_STATE = 'JF4' AND D.PREPARE_TIME BETWEEN :first AND :last")
                            .arg(QLatin1String(column)) + narrowed, params).toDouble();
    };
    const auto money = [](double value) { return QString::asprintf("%.2f", value); };
    // Rounds ties to even like the forms do: the evening's room fee of 20.5 is expected as 20, and
    // its bill discount of 3.5 as 4.
    const auto whole = [](double value) { return QString::number(std::nearbyint(value), 'f', 0); };
    // A rate of 0 means no discount. Without the CASE the factor 1 − 0 would turn the full price
    // of such a line into a fee. For the evening this gives 7.5 + 23.5 + 4.5 + 2.35 = 37.85.
    const double fees = lineSum("CASE WHEN B.FEE_CHARGE <> 0 THEN B.UNIT_CHARGE * B.RESOURCE_NUM * (1 - B.FEE_CHARGE) "
                                "ELSE 0 END");
    QVERIFY(fees > 0 && fees != std::round(fees * 10) / 10); // fees to the cent, not the tenth
    QCOMPARE(totalOf(report.get(), "折扣费"), money(fees));
    QCOMPARE(totalOf(report.get(), "手写金额"), money(lineSum("B.SERV_CHARGE")));
    QCOMPARE(totalOf(report.get(), "数量"), QString::number(lineSum("B.RESOURCE_NUM")));
    // The sign comes from the method's pay type: charged lines add, refunds subtract, and the
    // rest, such as free lines, count 0.
    const double goodsAmount = lineSum("CASE WHEN M.PAY_TYPE = '0' THEN B.UNIT_CHARGE * B.RESOURCE_NUM "
                                       "WHEN M.PAY_TYPE = '2' THEN -B.UNIT_CHARGE * B.RESOURCE_NUM ELSE 0 END");
    if (goods == "rounded")
        QCOMPARE(totalOf(report.get(), "单价"), whole(goodsAmount));
    else if (goods == "plain")
        QCOMPARE(totalOf(report.get(), "单价").toDouble(), std::round(goodsAmount * 100) / 100);

    if (form == "TfrmSta")
        return; // no figure row
    QStringList sums;
    // Same order as FigureNames without its last entry, which is added below because the cost
    // report puts its profit there.
    for (const char *column : {"CARD_FEE_CHARGE", "ROOM_CHARGE", "PEC_CHARGE", "PEC_FEE_CHARGE"})
        sums << whole(paymentSum(column));
    if (form == "TfrmCbSta") {
        // Counts free and refunded portions too, since they used up goods: 120.70 for the evening
        // and 98.50 at midday, 219.20 in all. The profit is then 491.45 − 219.20 = 272.25, shown
        // as 272.
        const double cost = lineSum("R.CB_CHARGE * B.RESOURCE_NUM");
        QCOMPARE(totalOf(report.get(), "成本金额"), money(cost));
        QCOMPARE(totalOf(report.get(), "销售金额"), money(lineSum("B.UNIT_CHARGE * B.RESOURCE_NUM")));
        sums << whole(paymentSum("DUE_CHARGE") - cost);
        // The chart's bars are the groups' sums, not their cells' texts added up.
        const QStringList groups = control<TReportChart>(report.get(), "chtSta")->shownLabels();
        QCOMPARE(groups, QStringList({"菜品", "酒水"}));
        // The two small fish portions cost 6.475 each, 12.95 together, while their displayed 6.48
        // would add up to 12.96. Comparing with SQL sums of the stored values shows which of the
        // two the bars use.
        const QList<QList<double>> bars = chartValues(report.get());
        for (int g = 0; g < groups.size(); ++g) {
            params.insert(QStringLiteral("group"), groups[g]);
            // EXISTS tests whether the item's subgroup belongs to the group without adding rows,
            // so the sums cannot be multiplied as they could by a further join.
            const QString ofGroup = QStringLiteral(" AND EXISTS (SELECT 1 FROM RESOUCE_GROUP_NEXT N JOIN RESOURCE_GROUP G "
                                                   "ON G.RESOURCE_GROUP_ID = N.RESOURCE_GROUP_ID WHERE "
                                                   "N.RESOURCE_GROUP_NEXT_ID = R.RESOURCE_GROUP_ID AND G.GROUP_NAME = :group)");
            // Takes the place of the payment condition, which is empty for the cost report, so
            // nothing is lost. The drinks come to a cost of 4 × 4 = 16, the free bottle included.
            narrowed = ofGroup;
            QCOMPARE(bars.at(0).at(g), lineSum("R.CB_CHARGE * B.RESOURCE_NUM"));
            QCOMPARE(bars.at(1).at(g), lineSum("B.UNIT_CHARGE * B.RESOURCE_NUM"));
        }
        // The group condition refers to the item table, which paymentSum does not join, so it must
        // not stay in place for a later call.
        narrowed.clear();
    } else {
        sums << whole(paymentSum("DUE_CHARGE"));
    }
    QCOMPARE(figures(report.get()), sums);
}

// Creates the QApplication that the widgets need and runs the slots. The moc include after it is
// required because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestReports)

#include "tst_reports.moc"
