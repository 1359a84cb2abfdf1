// The customer file (TfrmSevice) on a sample database made by talvori-sample, 100,000 customers:
// the form opened until its first screen is painted, with the memory it took; and the list
// scrolled page by page to its end, each page painted.
//   bench_customer_file DATA_DIR|postgresql:NAME [benchmark flags]
// Goals: first screen <= 100 ms, <= 20 MB more memory; scrolling to the end smooth.
#include "SumGrid.h"
#include "frmServiceUnit.h"

#include "BenchProgram.h"

#include <QScrollBar>

#include <malloc.h>

namespace {

// The memory the program's allocations hold now, in MB (heap and mapped blocks).
double heldMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

void BM_CustomerFileFirstScreen(benchmark::State &state)
{
    const RoundTrips trips;
    double grown = 0;
    int rows = 0;
    for (auto _ : state) {
        const double before = heldMegabytes();
        TfrmSevice form;
        form.resize(1280, 800);
        form.show();
        QCoreApplication::processEvents(); // laid out, as on the screen
        form.repaint();
        grown = std::max(grown, heldMegabytes() - before);
        rows = form.findChild<TSumGrid *>(QStringLiteral("SG_SERV"))->RowCount() - 1;
        state.PauseTiming();
        form.close();
        state.ResumeTiming();
    }
    trips.report(state);
    state.counters["customers"] = rows;
    state.counters["moreMB"] = grown;
}
BENCHMARK(BM_CustomerFileFirstScreen)->Unit(benchmark::kMillisecond);

// One page down and its repaint, over the whole list; the time is per page.
void BM_CustomerFileScrollToEnd(benchmark::State &state)
{
    TfrmSevice form;
    form.resize(1280, 800);
    form.show();
    QCoreApplication::processEvents();
    form.repaint();
    auto *grid = form.findChild<TSumGrid *>(QStringLiteral("SG_SERV"));
    QScrollBar *bar = grid->verticalScrollBar();
    int pages = 0;
    for (auto _ : state) {
        if (bar->value() >= bar->maximum()) {
            state.PauseTiming();
            bar->setValue(0);
            grid->repaint();
            state.ResumeTiming();
        }
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        grid->repaint();
        ++pages;
    }
    state.counters["pages"] = pages;
    state.counters["pagesInList"] = double(bar->maximum()) / qMax(1, bar->pageStep());
    state.counters["windowsHeld"] = grid->WindowsHeld();
}
BENCHMARK(BM_CustomerFileScrollToEnd)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchProgram program(argc, argv, "DATA_DIR|postgresql:NAME");
    if (!program.openSample())
        return 2;
    BenchQueryPool pool(program.dataModule());
    return program.run();
}
