// The daily and monthly business reports as a person sees them, on a sample database made by
// talvori-sample: the form's "统计" (sold lines into the grid, goods amount, payment sums and the
// chart's figures) and the repaint that shows the grid and the chart.
//   bench_reports DATA_DIR [benchmark flags]
// Budgets: daily report <= 50 ms; monthly report <= 300 ms.
#include "ReportChart.h"
#include "SumGrid.h"
#include "frmDayStaUnit.h"
#include "frmMonthStaUnit.h"

#include "AppState.h"
#include "BenchProgram.h"
#include "FixedClock.h"
#include "UnitDataConnPool.h"
#include "f_Public.h"
#include "uDAL.h"


#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

#include <memory>

namespace {

QDate lastDay; // the last day with paid history

bool findLastDay()
{
    lastDay = QDate::fromString(TPublic()
                                    .value(QStringLiteral("SELECT MAX(CREATE_DATE) FROM PAY_BILL"))
                                    .value_or(QVariant())
                                    .toString()
                                    .left(10),
                                Qt::ISODate);
    return lastDay.isValid();
}

// One "统计" and the repaint after it, as the user waits for them.
void runStatistics(QWidget &form, benchmark::State &state)
{
    auto *button = form.findChild<QPushButton *>(QStringLiteral("spbSta"));
    const RoundTrips trips;
    for (auto _ : state) {
        button->click();
        form.repaint();
    }
    trips.report(state);
    auto *grid = form.findChild<TSumGrid *>(QStringLiteral("SG_Sta"));
    state.counters["lines"] = grid->RowCount() - 2;
    state.counters["chartValues"] = form.findChild<TReportChart *>()->shownValues().value(0).size();
}

void BM_DailyReportForm(benchmark::State &state)
{
    TfrmDaySta form;
    form.resize(1200, 800);
    form.show();
    const QDate day = lastDay.addDays(-1);
    form.findChild<QDateEdit *>(QStringLiteral("dtpBegin"))->setDate(day);
    form.findChild<QDateEdit *>(QStringLiteral("dtpEnd"))->setDate(day);
    runStatistics(form, state);
}
BENCHMARK(BM_DailyReportForm)->Unit(benchmark::kMillisecond);

void BM_MonthlyReportForm(benchmark::State &state)
{
    TfrmMonthSta form;
    form.resize(1200, 800);
    form.show();
    // The last full month: the newest is the sample's current, half-gone one.
    auto *months = form.findChild<QComboBox *>(QStringLiteral("cmbMonth"));
    months->setCurrentIndex(months->findText(lastDay.addMonths(-1).toString(QStringLiteral("yyyy-MM"))));
    runStatistics(form, state);
}
BENCHMARK(BM_MonthlyReportForm)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchProgram program(argc, argv, "DATA_DIR");
    if (!program.openSample())
        return 2;
    if (!findLastDay())
        return program.fail(QStringLiteral("no paid history in the sample"));
    // The forms open on "today": the sample's last day.
    FixedClock clock(QDateTime(lastDay, QTime(12, 0)));
    appState().clock = &clock;
    BenchQueryPool pool(program.dataModule());
    return program.run();
}
