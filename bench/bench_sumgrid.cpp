// Fills a TSumGrid from a query of 100,000 rows x 20 columns and sorts it, as the customer list
// does with five years of customers. Budget: fill <= 500 ms, sort <= 300 ms.
#include "SumGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int Rows = 100000;
// Constructor and database() both look the connection up by this name, so no QSqlDatabase is kept
// as a member that would still be alive when the destructor removes the connection.
const QString Connection = QStringLiteral("bench");

// 8 text, 6 integer and 6 floating-point columns, in the mix a customer list has.
const char *const CreateTable =
    "CREATE TABLE LIST (T1 TEXT, T2 TEXT, T3 TEXT, T4 TEXT, T5 TEXT, T6 TEXT, T7 TEXT, T8 TEXT,"
    " I1 INTEGER, I2 INTEGER, I3 INTEGER, I4 INTEGER, I5 INTEGER, I6 INTEGER,"
    " R1 REAL, R2 REAL, R3 REAL, R4 REAL, R5 REAL, R6 REAL)";

// I1, the row number counted from 1, comes second, so sorting on grid column 2 restores the
// generated order. The six REAL fields come last and land in grid columns 15 to 20.
const char *const SelectList =
    "SELECT T1 姓名, I1 档案编号, T2 性别, T3 电话, T4 地址, T5 单位, T6 职务, T7 喜好, T8 备注,"
    " I2 卡号, I3 客源, I4 次数, I5 人数, I6 房间, R1 消费, R2 折扣, R3 房费, R4 服务费, R5 实收, R6 欠款 FROM LIST";

QString chineseName(QRandomGenerator &random)
{
    static const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘");
    static const QString given = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华玉萍红娥玲芬燕");
    QString name(surnames.at(random.bounded(surnames.size())));
    // bounded(2) gives 0 or 1, so a name has one surname character and one or two given ones.
    const int length = 1 + random.bounded(2);
    for (int i = 0; i < length; ++i)
        name += given.at(random.bounded(given.size()));
    return name;
}

class ListDatabase {
public:
    ListDatabase()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Connection);
        db.setDatabaseName(dir.filePath(QStringLiteral("list.db")));
        if (!db.open())
            qFatal("cannot open the benchmark database");
        QSqlQuery q(db);
        q.exec(QString::fromUtf8(CreateTable));
        // One transaction holds all 100,000 inserts; without it SQLite would commit each row on
        // its own and setup would take far longer.
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO LIST VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        // The fixed seed gives the same rows on every run, so timings from different runs compare
        // the same data.
        QRandomGenerator random(20260615);
        for (int row = 0; row < Rows; ++row) {
            q.addBindValue(chineseName(random));
            q.addBindValue(random.bounded(2) ? QStringLiteral("男") : QStringLiteral("女"));
            // Padding to eight digits keeps every number eleven long: 4711 becomes 13900004711.
            q.addBindValue(QStringLiteral("139%1").arg(random.bounded(100000000), 8, 10, QLatin1Char('0')));
            q.addBindValue(QStringLiteral("幸福路%1号").arg(random.bounded(1000)));
            q.addBindValue(QStringLiteral("公司%1").arg(random.bounded(5000)));
            q.addBindValue(QStringLiteral("经理"));
            q.addBindValue(QStringLiteral("清淡"));
            q.addBindValue(row % 7 == 0 ? QString() : QStringLiteral("老客户"));
            // Unique and rising with the insert order, which is what the sort benchmarks rely on
            // to undo a sort.
            q.addBindValue(row + 1);
            for (int i = 0; i < 5; ++i)
                q.addBindValue(random.bounded(1000));
            for (int i = 0; i < 6; ++i)
                q.addBindValue(random.bounded(1000000) / 100.0);
            if (!q.exec())
                qFatal("insert failed: %s", qPrintable(q.lastError().text()));
        }
        db.commit();
    }

    // The destructor body runs before the members are destroyed, so the connection is removed
    // while the temporary directory with its file still exists.
    ~ListDatabase() { QSqlDatabase::removeDatabase(Connection); }

    QSqlDatabase database() const { return QSqlDatabase::database(Connection); }

private:
    QTemporaryDir dir;
};

// Benchmark functions receive nothing but their State, so main lends them its database through
// this pointer, which is valid only while the benchmarks run.
ListDatabase *listDatabase = nullptr;

void fillGrid(TSumGrid &grid, bool forwardOnly = true)
{
    QSqlQuery query(listDatabase->database());
    // Must be set before exec, since the driver decides about caching rows when the query runs.
    query.setForwardOnly(forwardOnly);
    if (!query.exec(QString::fromUtf8(SelectList)))
        qFatal("select failed: %s", qPrintable(query.lastError().text()));
    grid.ShowDataSet(query, AllRows, {1}, {15, 16, 17, 18, 19, 20}, {15, 16, 17, 18, 19, 20}, {}, {});
}

void BM_FillGrid(benchmark::State &state)
{
    TSumGrid grid;
    grid.resize(1000, 600);
    grid.setStretchCol(true);
    for (auto _ : state)
        fillGrid(grid);
    // Checked after the loop, outside the timing: one row beyond the data rows, and one column
    // beyond the 20 fields.
    if (grid.RowCount() != Rows + 1 || grid.ColCount() != 21)
        state.SkipWithError("the grid did not show every row and column");
}

// The same from a scrollable query (TPublic's default), which caches every row it reads.
void BM_FillGridScrollable(benchmark::State &state)
{
    TSumGrid grid;
    grid.resize(1000, 600);
    for (auto _ : state)
        fillGrid(grid, false);
}

// The database's share of a fill: the same query read value by value, nothing shown.
void BM_ReadQueryOnly(benchmark::State &state)
{
    for (auto _ : state) {
        QSqlQuery query(listDatabase->database());
        query.setForwardOnly(true);
        query.exec(QString::fromUtf8(SelectList));
        qsizetype characters = 0;
        while (query.next()) {
            for (int i = 0; i < 20; ++i)
                characters += query.value(i).toString().size();
        }
        // Using the sum keeps the compiler from dropping the reads being measured.
        benchmark::DoNotOptimize(characters);
    }
}

// Sorts by the name column (pinyin); between runs the rows are put back in record order.
void BM_SortTextColumn(benchmark::State &state)
{
    TSumGrid grid;
    fillGrid(grid);
    bool ascending = true;
    for (auto _ : state) {
        // Putting the rows back is itself a sort, so it stays out of the timing; without it, later
        // runs would start from rows already ordered by name.
        state.PauseTiming();
        grid.SortColumn(2, true); // 档案编号: back to the generated order
        state.ResumeTiming();
        if (!grid.SortColumn(1, ascending))
            state.SkipWithError("sort failed");
        // The direction flips each time, so six iterations time three ascending and three
        // descending sorts.
        ascending = !ascending;
    }
}

void BM_SortNumberColumn(benchmark::State &state)
{
    TSumGrid grid;
    fillGrid(grid);
    for (auto _ : state) {
        state.PauseTiming();
        grid.SortColumn(2, true);
        state.ResumeTiming();
        if (!grid.SortColumn(15, false))
            state.SkipWithError("sort failed");
    }
}

BENCHMARK(BM_ReadQueryOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FillGrid)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FillGridScrollable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortTextColumn)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_SortNumberColumn)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks the platform plugin when constructed. A platform
    // already chosen in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Declared after the application, which Qt's SQL drivers need, and therefore destroyed before
    // it.
    ListDatabase database;
    listDatabase = &database;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    listDatabase = nullptr;
    return 0;
}
