// The front desk's hot paths on a sample database made by talvori-sample: start-up to a ready
// connection, customer lookup by phone and the customer's history figures, the daily and
// monthly report work (sold lines into a grid, charge computation, payment sums), and the whole
// customer list into the summing grid.
//   bench_hotpaths DATA_DIR [benchmark flags]
// Budgets: lookup and history <= 5 ms; daily report <= 50 ms; monthly <= 300 ms;
// customer list <= 500 ms; start-up <= 1 s.
#include "ConsumeClassUnit.h"
#include "PayBillClassUnit.h"
#include "ServiceClassUnit.h"
#include "SumGrid.h"

#include "AppState.h"
#include "BenchProgram.h"
#include "DataBaseClassUnit.h"
#include "UnitDataConnPool.h"
#include "f_Public.h"



#include <memory>

namespace {

QString databaseArgument;

struct Sample {
    QDate lastDay;      // the last day with paid history
    QString phone;      // a customer's first phone number
    int servId = 0;     // that customer, with several paid visits
};
Sample sample;

bool findSampleFacts()
{
    TPublic sql;
    sample.lastDay = QDate::fromString(
        sql.value(QStringLiteral("SELECT MAX(CREATE_DATE) FROM PAY_BILL")).value_or(QVariant()).toString().left(10), Qt::ISODate);
    sql.OpenQuery(QStringLiteral(
        "SELECT S.SERV_ID, S.SERV_NBR FROM SERVICE S WHERE S.SERV_ID = "
        "(SELECT SERV_ID FROM CONSUME GROUP BY SERV_ID ORDER BY COUNT(*) DESC LIMIT 1)"));
    if (!sql.Query().next())
        return false;
    sample.servId = sql.Query().value(0).toInt();
    sample.phone = sql.Query().value(1).toString();
    return sample.lastDay.isValid();
}

void BM_StartupToReadyConnection(benchmark::State &state)
{
    for (auto _ : state) {
        TDataConnPool module(serverSettingsNamedBy(databaseArgument));
        benchmark::DoNotOptimize(ProvisionDatabase(module, QStringLiteral("1")));
        TPublic sql(module.ADOConnMain());
        benchmark::DoNotOptimize(sql.intValue(QStringLiteral("SELECT COUNT(*) FROM VIP_MANAGER_TAB")));
    }
}
BENCHMARK(BM_StartupToReadyConnection)->Unit(benchmark::kMillisecond);

void BM_CustomerLookupByPhone(benchmark::State &state)
{
    TServiceInfoObj services;
    TService customer;
    const RoundTrips trips;
    for (auto _ : state)
        services.GetServiceByPhone(sample.phone, customer);
    trips.report(state);
    state.counters["found"] = customer.SERV_ID == sample.servId;
}
BENCHMARK(BM_CustomerLookupByPhone)->Unit(benchmark::kMillisecond);

void BM_CustomerHistoryFigures(benchmark::State &state)
{
    TPayBillInfoObj payments;
    int visits = 0;
    const RoundTrips trips;
    for (auto _ : state) {
        visits = payments.GetCustomerFigures(sample.servId).value().visits;
    }
    trips.report(state);
    state.counters["visits"] = visits;
}
BENCHMARK(BM_CustomerHistoryFigures)->Unit(benchmark::kMillisecond);

void BM_DailyReport(benchmark::State &state)
{
    TSumGrid grid;
    TBillInfoObj bills;
    TBillAccountInfoObj accounts;
    TPayBillInfoObj payments;
    const QDate day = sample.lastDay.addDays(-1);
    const RoundTrips trips;
    for (auto _ : state) {
        bills.ListSoldLines(grid, day, day);
        benchmark::DoNotOptimize(accounts.ComputeChargesInRange(day, day).value());
        benchmark::DoNotOptimize(payments.SumPayments(PaymentSumMode::Days, day, day, QString()).value());
    }
    trips.report(state);
    state.counters["lines"] = grid.model()->rowCount();
}
BENCHMARK(BM_DailyReport)->Unit(benchmark::kMillisecond);

// The monthly report's work: its sold lines into the grid, its goods amount, its payment sums.
struct MonthlyReport {
    TSumGrid grid;
    TBillInfoObj bills;
    TBillAccountInfoObj accounts;
    TPayBillInfoObj payments;
    const QString month = sample.lastDay.addMonths(-1).toString(QStringLiteral("yyyy-MM"));

    void soldLines() { bills.ListSoldLinesOfMonth(grid, month); }
    // As the report forms list them: the shown columns only.
    void shownSoldLines()
    {
        bills.setShownColumnsOnly(true);
        bills.ListSoldLinesOfMonth(grid, month);
        bills.setShownColumnsOnly(false);
    }
    void goods() { benchmark::DoNotOptimize(accounts.ComputeChargesOfMonth(month).value()); }
    void paymentSums() { benchmark::DoNotOptimize(payments.SumPayments(PaymentSumMode::Month, QDate(), QDate(), month).value()); }
};

void BM_MonthlyReport(benchmark::State &state)
{
    MonthlyReport report;
    const RoundTrips trips;
    for (auto _ : state) {
        report.soldLines();
        report.goods();
        report.paymentSums();
    }
    trips.report(state);
    state.counters["lines"] = report.grid.model()->rowCount();
}
BENCHMARK(BM_MonthlyReport)->Unit(benchmark::kMillisecond);

// The same three parts on their own, to see where the time goes.
void BM_MonthlyReportParts(benchmark::State &state)
{
    MonthlyReport report;
    const RoundTrips trips;
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0: report.soldLines(); break;
        case 1: report.goods(); break;
        case 2: report.paymentSums(); break;
        default: report.shownSoldLines();
        }
    }
    trips.report(state);
}
BENCHMARK(BM_MonthlyReportParts)->ArgName("soldLines0charges1payments2shownSoldLines3")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_CustomerListIntoGrid(benchmark::State &state)
{
    TSumGrid grid;
    grid.resize(1200, 700);
    TServiceInfoObj services;
    const RoundTrips trips;
    for (auto _ : state)
        services.ListServices(grid);
    trips.report(state);
    state.counters["rows"] = grid.model()->rowCount();
}
BENCHMARK(BM_CustomerListIntoGrid)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    BenchProgram program(argc, argv, "DATA_DIR|postgresql:NAME");
    if (!program.openSample())
        return 2;
    if (!findSampleFacts())
        return program.fail(QStringLiteral("no paid history in the sample"));
    databaseArgument = program.databaseArgument();
    return program.run();
}
