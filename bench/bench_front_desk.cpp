// The front desk on the sample database (made by talvori-sample; its last day, with open bills and
// bookings, is taken as today): the reservation list's 3-second refresh through the form itself,
// tiles included, and the ordering window's save of one line (its transaction, the relisting of
// the bill and the fields made ready for the next entry).
// Budgets: list refresh <= 5 ms, ordering save <= 20 ms.
//   bench_front_desk DATA_DIR [benchmark flags]
#include "frmConsumeUnit.h"
#include "frmDestineListUnit.h"

#include "AppState.h"
#include "BenchProgram.h"
#include "DataBaseClassUnit.h"
#include "FixedClock.h"
#include "UnitDataConnPool.h"
#include "f_Public.h"
#include "uDAL.h"


#include <QTreeWidget>

namespace {

QDate SampleToday;
FixedClock benchClock;
RecordingMessages &messages = benchMessages();

// The first value of a statement of the benchmark's own.
QVariant firstValue(const QString &sql)
{
    TPublic query;
    return query.value(sql).value_or(QVariant());
}

void BM_DestineListRefresh(benchmark::State &state)
{
    benchClock.set(QDateTime(SampleToday, QTime(int(state.range(0)), 0)));
    TfrmDestineList list;
    list.resize(1280, 800);
    list.OpenDestineList(QStringLiteral("1"));
    const RoundTrips trips;
    for (auto _ : state)
        list.Timer1Timer();
    trips.report(state);
}
BENCHMARK(BM_DestineListRefresh)->Arg(12)->Arg(18)->Unit(benchmark::kMillisecond);

void BM_OrderingSave(benchmark::State &state)
{
    benchClock.set(QDateTime(SampleToday, QTime(12, 0)));
    const int destineId = firstValue(QStringLiteral(
        "SELECT MAX(D.DESTINE_ID) FROM DESTINE D JOIN CONSUME C ON C.DESTINE_ID = D.DESTINE_ID "
        "WHERE D.PAY_STATE = 'JF1'")).toInt();
    TfrmConsume ordering;
    ordering.LoadDestine(destineId, QStringLiteral("客人"));
    // An item of the menu tree, chosen as a click chooses it.
    auto *tree = ordering.findChild<QTreeWidget *>(QStringLiteral("tvResource"));
    QTreeWidgetItem *item = tree->topLevelItem(0)->child(0)->child(0);
    tree->setCurrentItem(item);
    item->setSelected(true);
    ordering.tvResourceClick();
    for (auto _ : state) {
        ordering.spbOkClick();
        // The line goes again, so every save finds the bill as the first one did.
        state.PauseTiming();
        TPublic().ExecSQL(QStringLiteral("DELETE FROM BILL WHERE ROW_ID = (SELECT MAX(ROW_ID) FROM BILL)"));
        state.ResumeTiming();
    }
    state.counters["lines"] = double(firstValue(QStringLiteral(
        "SELECT COUNT(*) FROM BILL B JOIN CONSUME C ON C.BILL_ID = B.BILL_ID WHERE C.DESTINE_ID = ")
        + QString::number(destineId)).toInt());
    // Each save says so; nothing else may have been shown.
    messages.shown.removeIf([](const MessageBox &box) { return box.text == QStringLiteral("保存成功！"); });
}
BENCHMARK(BM_OrderingSave)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchProgram program(argc, argv, "DATA_DIR");
    appState().clock = &benchClock;
    appState().UserId = QStringLiteral("1");
    if (!program.openSample())
        return 2;
    // After login the forms borrow their queries from the pool.
    BenchQueryPool pool(program.dataModule());
    // The sample's "today" is the day of its open bills.
    SampleToday = QDate::fromString(
        firstValue(QStringLiteral("SELECT MAX(PREPARE_TIME) FROM DESTINE WHERE PAY_STATE = 'JF1'")).toString().left(10),
        Qt::ISODate);
    if (!SampleToday.isValid())
        return program.fail(QStringLiteral("no open bills in the sample"));
    return program.run();
}
