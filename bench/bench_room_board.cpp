// The room status board's refresh on the five-year sample database (made by talvori-sample; its
// last day, with open bills and bookings, is taken as today): mark today's booked rooms and read
// every room's state for the slot, as the board does every 5 seconds; the same through the board
// itself, tiles included; and the front-desk day list and the booking slot check.
// Budgets: board refresh and front-desk list refresh <= 5 ms each.
//   bench_room_board DATA_DIR [benchmark flags]
#include "DestineClassUnit.h"
#include "RecordingGrid.h"
#include "frmRoomListNewUnit.h"

#include "AppState.h"
#include "BenchProgram.h"
#include "DataBaseClassUnit.h"
#include "FixedClock.h"
#include "UnitDataConnPool.h"
#include "f_Public.h"



#include <memory>

namespace {

QDate SampleToday;
FixedClock benchClock;

void setHour(const benchmark::State &state)
{
    benchClock.set(QDateTime(SampleToday, QTime(int(state.range(0)), 0)));
}

void BM_RoomUseStateRefresh(benchmark::State &state)
{
    setHour(state);
    const MealSlot slot = DestineSlot::ofHour(int(state.range(0)));
    RecordingGrid grid;
    const RoundTrips trips;
    for (auto _ : state) {
        TDestineInfoObj destines;
        destines.MarkDestinedRooms();
        destines.ShowRoomUseState(grid, 0, slot, SampleToday, RoomTypeFilter::AllTypes);
    }
    trips.report(state);
    state.counters["rooms"] = double(grid.rows.size());
}
BENCHMARK(BM_RoomUseStateRefresh)->Arg(12)->Arg(18)->Unit(benchmark::kMillisecond);

void BM_BoardTimerRefresh(benchmark::State &state)
{
    setHour(state);
    TfrmRoomListNew board;
    board.resize(1280, 800);
    board.OpenRoomBoard(QStringLiteral("1"));
    const RoundTrips trips;
    for (auto _ : state)
        board.timeUpdateRoomTimer();
    trips.report(state);
}
BENCHMARK(BM_BoardTimerRefresh)->Arg(12)->Arg(18)->Unit(benchmark::kMillisecond);

void BM_DestineListToday(benchmark::State &state)
{
    setHour(state);
    RecordingGrid grid;
    const RoundTrips trips;
    for (auto _ : state) {
        TDestineInfoObj destines;
        destines.ShowDestineList(grid, 0, MealSlot::WholeDay, SampleToday);
    }
    trips.report(state);
    state.counters["rows"] = double(grid.rows.size());
}
BENCHMARK(BM_DestineListToday)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_CheckDestineSlot(benchmark::State &state)
{
    setHour(state);
    TDestineInfoObj destines;
    const RoundTrips trips;
    for (auto _ : state)
        benchmark::DoNotOptimize(destines.CheckDestineSlot(1, QStringLiteral("room"),
                                                           QDateTime(SampleToday.addDays(1), QTime(18, 0))));
    trips.report(state);
}
BENCHMARK(BM_CheckDestineSlot)->Arg(12)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    BenchProgram program(argc, argv, "DATA_DIR|postgresql:NAME");
    appState().clock = &benchClock;
    if (!program.openSample())
        return 2;
    // The sample's "today" is the day of its open bills.
    SampleToday = QDate::fromString(TPublic().value(QStringLiteral(
        "SELECT MAX(PREPARE_TIME) FROM DESTINE WHERE PAY_STATE = 'JF1'")).value_or(QVariant()).toString().left(10),
        Qt::ISODate);
    if (!SampleToday.isValid())
        return program.fail(QStringLiteral("no open bills in the sample"));
    return program.run();
}
