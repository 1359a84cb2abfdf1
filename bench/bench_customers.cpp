// The customer file's search on a sample database made by talvori-sample: by a first telephone
// number and by the first characters of a name, into the summing grid the form shows.
//   bench_customers DATA_DIR [benchmark flags]
// Budget: <= 50 ms each on 100,000 customers.
#include "ServiceClassUnit.h"
#include "SumGrid.h"

#include "AppState.h"
#include "BenchProgram.h"
#include "DataBaseClassUnit.h"
#include "UnitDataConnPool.h"
#include "f_Public.h"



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
    for (auto _ : state)
        services.SearchServices(search, grid);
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
    for (auto _ : state)
        services.SearchServices(search, grid);
    state.counters["rows"] = grid.model()->rowCount();
    state.counters["customers"] = customerCount;
}
BENCHMARK(BM_SearchByNamePrefix)->ArgName("chars")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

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
