// The customer file's search on a sample database made by talvori-sample: by a first telephone
// number and by the first characters of a name, into the summing grid the form shows; and the
// coming days of every customer (birthdays and special days) in a range of dates, into the
// coming-days window's grid, with the count of today's that the room board shows.
//   bench_customers DATA_DIR [benchmark flags]
// Budget: <= 50 ms each on 100,000 customers.
#include "ServDayClassUnit.h"
#include "ResultTable.h"
#include "ServiceClassUnit.h"
#include "SumGrid.h"

#include "AppState.h"
#include "BenchProgram.h"
#include "DataBaseClassUnit.h"
#include "UnitDataConnPool.h"
#include "f_Public.h"

#include "Clock.h"

#include <memory>

namespace {

QString samplePhone;   // a customer's first number
QString sampleSurname; // the surname of that customer
int customerCount = 0;

bool findSampleCustomer()
{
    TPublic sql;
    customerCount = sql.intValue(QStringLiteral("SELECT COUNT(*) FROM SERVICE")).value_or(0);
    if (!sql.OpenQuery(QStringLiteral("SELECT SERV_NBR, SERV_NAME FROM SERVICE WHERE SERV_ID = :id"),
                       {{QStringLiteral("id"), customerCount / 2}})
        || !sql.Query().next())
        return false;
    samplePhone = sql.Query().value(0).toString();
    sampleSurname = sql.Query().value(1).toString().left(1);
    return !samplePhone.isEmpty();
}

void BM_SearchByPhone(benchmark::State &state)
{
    TSumGrid grid;
    grid.resize(1000, 700);
    TServiceInfoObj services;
    TServiceSearch search;
    search.phone1 = samplePhone;
    const RoundTrips trips;
    for (auto _ : state)
        services.SearchServices(search, grid);
    trips.report(state);
    state.counters["rows"] = grid.model()->rowCount();
    state.counters["customers"] = customerCount;
}
BENCHMARK(BM_SearchByPhone)->Unit(benchmark::kMillisecond);

// One character is the surname; two narrow it to a few dozen customers.
void BM_SearchByNamePrefix(benchmark::State &state)
{
    TSumGrid grid;
    grid.resize(1000, 700);
    TServiceInfoObj services;
    TServiceSearch search;
    search.name = state.range(0) == 1 ? sampleSurname : sampleSurname + QStringLiteral("伟");
    const RoundTrips trips;
    for (auto _ : state)
        services.SearchServices(search, grid);
    trips.report(state);
    state.counters["rows"] = grid.model()->rowCount();
    state.counters["customers"] = customerCount;
}
BENCHMARK(BM_SearchByNamePrefix)->ArgName("chars")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A day of the sample's with customers' days (the sample gives days up to the 28th), in the
// year of the clock.
QDate sampleDay()
{
    return QDate(appClock().today().year(), 6, 15);
}

// The window's first list: today and the next 7 days; then a month.
void BM_ComingDays(benchmark::State &state)
{
    TSumGrid grid;
    grid.resize(1000, 700);
    TServDayInfoObj days;
    const QDate today = sampleDay();
    for (auto _ : state)
        days.ListComingDays(grid, today, today, today.addDays(state.range(0) - 1));
    state.counters["rows"] = grid.isEmpty() ? 0 : grid.RowCount() - 1;
    state.counters["customers"] = customerCount;
}
BENCHMARK(BM_ComingDays)->ArgName("days")->Arg(8)->Arg(31)->Unit(benchmark::kMillisecond);

// The statement alone, its rows read into a plain table.
void BM_ComingDaysQuery(benchmark::State &state)
{
    ResultTable table;
    TServDayInfoObj days;
    const QDate today = sampleDay();
    for (auto _ : state)
        days.ListComingDays(table, today, today, today.addDays(7));
    state.counters["rows"] = double(table.rows.size());
}
BENCHMARK(BM_ComingDaysQuery)->Unit(benchmark::kMillisecond);

void BM_CountDaysOfToday(benchmark::State &state)
{
    TServDayInfoObj days;
    const QDate today = sampleDay();
    std::optional<int> count;
    for (auto _ : state)
        count = days.CountDaysOn(today);
    state.counters["days"] = count.value_or(-1);
}
BENCHMARK(BM_CountDaysOfToday)->Unit(benchmark::kMillisecond);

// The customer picker opened without a condition: every customer, in pinyin order of the names.
void BM_PickerEveryCustomer(benchmark::State &state)
{
    TSumGrid grid;
    grid.resize(1000, 700);
    grid.show();
    TServiceInfoObj services;
    const RoundTrips trips;
    for (auto _ : state) {
        services.ListPickerServices(grid, QString(), QString());
        grid.repaint();
    }
    trips.report(state);
    state.counters["rows"] = grid.RowCount() - 1;
}
BENCHMARK(BM_PickerEveryCustomer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchProgram program(argc, argv, "DATA_DIR");
    if (!program.openSample())
        return 2;
    if (!findSampleCustomer())
        return program.fail(QStringLiteral("no customers in the sample"));
    return program.run();
}
