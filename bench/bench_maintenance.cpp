// The customer workbook: export of 60,001 customers to .xlsx and its import (read and check the
// whole workbook, then replace the customer files in one transaction), on a database of its own
// with 60,001 customers whose every column is filled.
//   bench_maintenance [benchmark flags]
// Budgets: export <= 3 s; import <= 5 s.
#include "DataClassUnit.h"

#include "AppState.h"
#include "DataBaseClassUnit.h"
#include "RecordingMessages.h"
#include "RecordingProcessStarter.h"
#include "ScriptedFileChooser.h"
#include "UnitDataConnPool.h"
#include "f_Public.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int Customers = 60001;

// Holds both the SQLite database and the workbook. It is declared before dataModule, so at program
// end the directory is removed only after the data module is gone.
std::unique_ptr<QTemporaryDir> folder;
std::unique_ptr<TDataConnPool> dataModule;
ScriptedFileChooser files;
RecordingProcessStarter processes;

// The one path shared by all three benchmarks: the export writes it, the other two read it back.
// They run in the order they are registered, so a filter that leaves out the export leaves the
// reading ones without a workbook.
QString workbookFile()
{
    return folder->filePath(QStringLiteral("customers.xlsx"));
}

bool makeDatabase()
{
    folder = std::make_unique<QTemporaryDir>();
    dataModule = std::make_unique<TDataConnPool>(folder->path());
    if (!ProvisionDatabase(*dataModule, QStringLiteral("1")) || !dataModule->ADOConnMain().open())
        return false;
    TPublic sql;
    // Customers as the front desk keeps them: names, phones, addresses, work units, days.
    return sql.ExecSQL(QStringLiteral(
        "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < :last) "
        "INSERT INTO SERVICE (SERV_ID, SERV_NAME, SEX, BIRTHDAY, PEC_ONE_DAY, PEC_TWO_DAY, PEC_THREE_DAY, ADDRESS, "
        "WORK_UNIT, WORK_FUNCTION, FAVOURITE, CARD_ID, CARD_NBR, RECOMMEND_ID, RECOMMEND_NAME, MANAGER_ID, "
        "CREATE_DATE, STATE_TIME, STATE, DEPICTION, POST_NBR, CAR_NBR, SERV_NBR, SERV_NBR2, SERV_NBR3) "
        "SELECT I, substr('王李张刘陈杨黄赵吴周', I % 10 + 1, 1) || substr('伟芳娜敏静丽强磊军洋', I / 10 % 10 + 1, 1) "
        "|| substr('华明英杰涛平辉刚桂兰', I / 100 % 10 + 1, 1), CAST(I % 2 AS TEXT), "
        "'19' || (50 + I % 50) || '-' || printf('%02d', I % 12 + 1) || '-' || printf('%02d', I % 28 + 1) || ' 00:00:00', "
        "'结婚纪念日 05-01', '', '', '北京市朝阳区建国路' || I || '号', '第' || (I % 50) || '中学', '教师', '清淡，不吃辣', "
        "I % 4, 'VIP-' || printf('%06d', I), I % 7, '张经理', 1, '2024-03-04 10:11:12', '2025-06-01 09:00:00', "
        "'G0A', '老客户', '100020', '京A' || printf('%05d', I), '139' || printf('%08d', I), "
        "CASE WHEN I % 3 = 0 THEN '010-' || printf('%08d', I) ELSE '' END, '' FROM N"),
        {{QStringLiteral("last"), Customers}});
}

void BM_ExportCustomers(benchmark::State &state)
{
    TDataObj data(files, processes);
    int written = 0;
    QString error;
    for (auto _ : state) {
        if (!data.WriteCustomerWorkbook(workbookFile(), &written, &error))
            state.SkipWithError(qPrintable(error));
    }
    state.counters["customers"] = written;
}
// One export per repetition, three repetitions, each overwriting the same workbook.
BENCHMARK(BM_ExportCustomers)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_ReadCustomerWorkbook(benchmark::State &state)
{
    TDataObj data(files, processes);
    QList<TService> customers;
    QString error;
    for (auto _ : state) {
        if (!data.ReadCustomerWorkbook(workbookFile(), customers, &error))
            state.SkipWithError(qPrintable(error));
    }
    // Equals Customers when the whole workbook came back; a smaller figure means rows were lost on
    // the way.
    state.counters["customers"] = double(customers.size());
}
BENCHMARK(BM_ReadCustomerWorkbook)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The whole import once the file is chosen: read and check, then delete and insert in one
// transaction, committed.
void BM_ImportCustomers(benchmark::State &state)
{
    TDataObj data(files, processes);
    QList<TService> customers;
    QString error;
    for (auto _ : state) {
        if (!data.ReadCustomerWorkbook(workbookFile(), customers, &error)) {
            state.SkipWithError(qPrintable(error));
            // SkipWithError does not leave a range-for loop by itself. Without the break,
            // ReplaceCustomers would run with the list of a failed read.
            break;
        }
        // Begun after the reading, so a workbook that fails its checks never reaches the
        // transaction. The commit is tried only when ReplaceCustomers succeeded.
        TransactionGuard guard;
        if (!data.ReplaceCustomers(customers) || !guard.commit())
            state.SkipWithError("replacing the customers failed");
    }
    state.counters["customers"] = double(customers.size());
}
BENCHMARK(BM_ImportCustomers)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RecordingMessages quiet;
    // The application state keeps only the address, so quiet must outlive everything that may show
    // a box.
    appState().messages = &quiet;
    if (!makeDatabase()) {
        fprintf(stderr, "bench_maintenance: cannot make the database: %s\n",
                qPrintable(quiet.texts().join(QLatin1Char('|'))));
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closes the connection while the application object still exists, and before the boxes are
    // counted, so one shown on closing also fails the run.
    dataModule.reset();
    if (!quiet.shown.isEmpty())
        fprintf(stderr, "bench_maintenance: %d error boxes, first: %s\n", int(quiet.shown.size()),
                qPrintable(quiet.shown.first().text));
    // Exit codes: 2 when the database could not be made, 1 when a box was shown, otherwise 0. A
    // skipped benchmark alone does not change the code.
    return quiet.shown.isEmpty() ? 0 : 1;
}
