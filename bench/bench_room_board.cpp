// The room status board's refresh on the five-year sample database (talvori-sample with
// --today 2026-06-15): mark today's booked rooms and read every room's state for the slot, as the
// board does every 5 seconds; the same through the board itself, tiles included; and the
// front-desk day list and the booking slot check. Budget: board refresh <= 5 ms.
//   bench_room_board DATA_DIR [benchmark flags]
#include "DestineClassUnit.h"
#include "RecordingGrid.h"
#include "frmRoomListNewUnit.h"

#include "AppState.h"
#include "DataBaseClassUnit.h"
#include "FixedClock.h"
#include "RecordingMessages.h"
#include "UnitDataConnPool.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

const QDate SampleToday(2026, 6, 15);
FixedClock benchClock(QDateTime(SampleToday, QTime(12, 0)));

void setHour(const benchmark::State &state)
{
    benchClock.set(QDateTime(SampleToday, QTime(int(state.range(0)), 0)));
}

void BM_RoomUseStateRefresh(benchmark::State &state)
{
    setHour(state);
    const QString slot = DestineSlot::codeOfHour(int(state.range(0)));
    RecordingGrid grid;
    QString label;
    for (auto _ : state) {
        TDestineInfoObj destines;
        destines.MarkDestinedRooms();
        destines.ShowRoomUseState(grid, QString(), label, slot, SampleToday, QStringLiteral("1"));
    }
    state.counters["rooms"] = double(grid.rows.size());
}
BENCHMARK(BM_RoomUseStateRefresh)->Arg(12)->Arg(18)->Unit(benchmark::kMillisecond);

void BM_BoardTimerRefresh(benchmark::State &state)
{
    setHour(state);
    TfrmRoomListNew board;
    board.resize(1280, 800);
    board.OpenRoomBoard(QStringLiteral("1"));
    for (auto _ : state)
        board.timeUpdateRoomTimer();
}
BENCHMARK(BM_BoardTimerRefresh)->Arg(12)->Arg(18)->Unit(benchmark::kMillisecond);

void BM_DestineListToday(benchmark::State &state)
{
    setHour(state);
    RecordingGrid grid;
    QString label;
    for (auto _ : state) {
        TDestineInfoObj destines;
        destines.ShowDestineList(grid, QString(), label, QString(), SampleToday);
    }
    state.counters["rows"] = double(grid.rows.size());
}
BENCHMARK(BM_DestineListToday)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_CheckDestineSlot(benchmark::State &state)
{
    setHour(state);
    TDestineInfoObj destines;
    for (auto _ : state)
        benchmark::DoNotOptimize(destines.CheckDestineSlot(QStringLiteral("1"), QStringLiteral("room"),
                                                           QDateTime(SampleToday.addDays(1), QTime(18, 0))));
}
BENCHMARK(BM_CheckDestineSlot)->Arg(12)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: bench_room_board DATA_DIR [benchmark flags]\n");
        return 2;
    }
    RecordingMessages messages;
    appState().messages = &messages;
    appState().clock = &benchClock;
    TDataConnPool dataModule(QString::fromLocal8Bit(argv[1]));
    dataModule.ADOConnMain().setCatalog(DatabaseServer::MainDatabase);
    if (!dataModule.ADOConnMain().open()) {
        fprintf(stderr, "cannot open the database in %s\n", argv[1]);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!messages.shown.isEmpty()) {
        fprintf(stderr, "messages were shown: %s\n", qPrintable(messages.texts().join(QLatin1Char('|'))));
        return 1;
    }
    return 0;
}
