// From the login to the room board on a sample database made by talvori-sample, through the
// real main window: the time from the press of "登录" in the login window (the password checked,
// the main window shown, the board made and filled) until the board's tiles are painted. The
// sample's last day with open bills is "today", at noon.
//   bench_login DATA_DIR|postgresql:NAME [benchmark flags]
// Goal: <= 250 ms.
#include "UnitMain.h"

#include "AppState.h"
#include "BenchProgram.h"
#include "FixedClock.h"
#include "ScriptedModalRunner.h"
#include "f_Public.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

namespace {

FixedClock benchClock;

void BM_LoginToBoard(benchmark::State &state)
{
    int opened = 0;
    for (auto _ : state) {
        ScriptedModalRunner runner;
        appState().modalRunner = &runner;
        QElapsedTimer clock;
        runner.steps = {[&clock](QDialog &dialog) {
            dialog.findChild<QLineEdit *>(QStringLiteral("EditUser"))->setText(QStringLiteral("0"));
            dialog.findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(QStringLiteral("1"));
            clock.start();
            dialog.findChild<QPushButton *>(QStringLiteral("SB_In"))->click();
            return dialog.result();
        }};
        TfrmMain main;
        if (!main.FormShow()) {
            state.SkipWithError("the login failed");
            break;
        }
        QElapsedTimer waited;
        waited.start();
        while (main.CurrentWorkFormClass() != TfrmMain::RoomBoardClass && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        main.repaint();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        opened += main.CurrentWorkFormClass() == TfrmMain::RoomBoardClass;
        appState().modalRunner = nullptr;
    }
    state.counters["boardOpened"] = benchmark::Counter(opened, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoginToBoard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    BenchProgram program(argc, argv, "DATA_DIR|postgresql:NAME");
    appState().clock = &benchClock;
    if (!program.openSample())
        return 2;
    const QDate today = QDate::fromString(TPublic().value(QStringLiteral(
        "SELECT MAX(PREPARE_TIME) FROM DESTINE WHERE PAY_STATE = 'JF1'")).value_or(QVariant()).toString().left(10),
        Qt::ISODate);
    if (!today.isValid())
        return program.fail(QStringLiteral("no open bills in the sample"));
    benchClock.set(QDateTime(today, QTime(12, 0)));
    return program.run();
}
