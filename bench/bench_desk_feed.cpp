// Two desks on the five-year sample database: how long a booking (and its cancellation) committed
// at one desk takes to show on the room board of another, each desk a process of its own. The
// board's own 5-second timer is stopped, so what is measured is the change feed alone: from the
// moment the other desk began its unit of work (the booking's check, insert, audit row and
// commit included, so never less than from the commit) to the moment the board's tile shows the
// new state, both read from the machine's monotonic clock; and from the moment the other desk saw
// its commit return. Reported as min / median / max over the rounds.
// Also the processor time the feed costs a desk that only waits (the board open, nothing
// changing), per minute.
//   bench_desk_feed DATA_DIR|postgresql:NAME [benchmark flags]
// Budgets: 300 ms on PostgreSQL, 500 ms on SQLite.
#include "ChangeFeed.h"
#include "DeskFollower.h"
#include "DestineActions.h"
#include "frmRoomListNewUnit.h"

#include "AppState.h"
#include "BenchProgram.h"
#include "FixedClock.h"
#include "RecordingMessages.h"
#include "StateCodes.h"
#include "UnitDataConnPool.h"
#include "f_Public.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The sample is made for this moment (scripts/bench.sh).
const QDateTime SampleNow(QDate(2026, 6, 15), QTime(19, 0));
FixedClock benchClock(SampleNow);

qint64 monotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double processCpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// ---- The other desk: books and cancels on command, answering the moment its commit returned.

int otherDesk(const QString &database)
{
    RecordingMessages messages;
    appState().messages = &messages;
    appState().clock = &benchClock;
    appState().UserId = QStringLiteral("1");
    TDataConnPool module(serverSettingsNamedBy(database));
    if (!module.ADOConnMain().open())
        return 2;
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '));
        DestineActionResult result;
        const qint64 began = monotonicNanoseconds();
        if (words.value(0) == QLatin1String("book") && words.size() == 3) {
            TDestine booking;
            booking.PHONE_TIME = booking.CREATE_DATE = SampleNow;
            booking.PREPARE_TIME = QDateTime::fromString(words[2], Qt::ISODate);
            booking.SERV_NAME = QStringLiteral("另一台的客人");
            booking.SEX = QStringLiteral("0");
            booking.MANAGER_ID = 1;
            booking.ROOM_ID = words[1].toInt();
            TPublic sql;
            if (sql.OpenQuery(QStringLiteral("SELECT ROOM_NAME, ROOM_TYPE_ID FROM ROOM WHERE ROOM_ID = :id"),
                              {{QStringLiteral("id"), booking.ROOM_ID}})
                && sql.Query().next()) {
                booking.ROOM_NAME = sql.Query().value(0).toString();
                booking.ROOM_TYPE_ID = sql.Query().value(1).toInt();
            }
            sql.ResetQuery();
            booking.STATE = StateCode::Valid;
            booking.DESTINE_FLAG = QStringLiteral("0");
            booking.PAY_STATE = StateCode::Booked;
            result = DestineActions::Book(booking);
        } else if (words.value(0) == QLatin1String("cancel") && words.size() == 2) {
            DestineParty party;
            party.destineId = words[1].toInt();
            result = DestineActions::Cancel(party, PayState::Booked);
            result.destineId = party.destineId;
        }
        const qint64 committed = monotonicNanoseconds();
        if (!result.done()) {
            std::cout << "failed " << result.message.text.toStdString() << std::endl;
            continue;
        }
        std::cout << "done " << result.destineId << ' ' << began << ' ' << committed << std::endl;
    }
    return 0;
}

// ---- This desk: the board.

struct Room {
    int id = 0;
    QString name;
};

QDate BoardDay;
Room BoardRoom;
QString DatabaseArgument;

class OtherDeskProcess {
public:
    OtherDeskProcess()
    {
        desk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        desk.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--other-desk"), DatabaseArgument});
        ok = readLine(30000) == "ready";
    }
    ~OtherDeskProcess()
    {
        desk.closeWriteChannel();
        desk.waitForFinished(10000);
    }
    bool ready() const { return ok; }
    // Sends the command; the answer is read later (the board must keep its event loop running).
    void send(const QString &command) { desk.write(command.toUtf8() + '\n'); }
    QByteArray readLine(int timeout)
    {
        QDeadlineTimer deadline(timeout);
        while (!desk.canReadLine())
            if (!desk.waitForReadyRead(int(deadline.remainingTime())))
                return QByteArray();
        return desk.readLine().trimmed();
    }
    QProcess &process() { return desk; }

private:
    QProcess desk;
    bool ok = false;
};

// Runs the event loop for a while.
void waitFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString tileState(TfrmRoomListNew &board)
{
    for (int i = 1; i <= TfrmRoomListNew::TilesPerPage; ++i) {
        const QString text = board.findChild<QTextEdit *>(QStringLiteral("meo%1").arg(i))->toPlainText();
        if (text.section(QLatin1Char('\n'), 1) == BoardRoom.name)
            return text.section(QLatin1Char('\n'), 0, 0);
    }
    return QString();
}

// Runs the board's event loop until its tile of the room shows state; the moment it did, 0 after
// 10 s. The other desk's answer (its commit time) arrives on the way.
qint64 waitForTile(TfrmRoomListNew &board, const QString &state, OtherDeskProcess &other, QByteArray *answer)
{
    QEventLoop loop;
    qint64 shownAt = 0;
    QList<QMetaObject::Connection> watches;
    for (QTextEdit *tile : board.findChildren<QTextEdit *>())
        watches.append(QObject::connect(tile, &QTextEdit::textChanged, &loop, [&] {
            if (shownAt == 0 && tileState(board) == state) {
                shownAt = monotonicNanoseconds();
                if (!answer->isEmpty())
                    loop.quit();
            }
        }));
    watches.append(QObject::connect(&other.process(), &QProcess::readyReadStandardOutput, &loop, [&] {
        if (other.process().canReadLine() && answer->isEmpty()) {
            *answer = other.process().readLine().trimmed();
            if (shownAt != 0 || !answer->startsWith("done"))
                loop.quit();
        }
    }));
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    for (const QMetaObject::Connection &watch : std::as_const(watches))
        QObject::disconnect(watch);
    return shownAt;
}

void BM_OtherDeskChangeToBoard(benchmark::State &state)
{
    TDBPool pool(mainConnection());
    setDBPool(&pool);
    TfrmRoomListNew board;
    board.resize(1280, 800);
    board.OpenRoomBoard(QStringLiteral("0"), BoardDay);
    board.findChild<QTimer *>(QStringLiteral("timeUpdateRoom"))->stop();
    OtherDeskProcess other;
    if (!other.ready()) {
        state.SkipWithError("the other desk did not start");
        setDBPool(nullptr);
        return;
    }
    const QString start = QDateTime(BoardDay, QTime(18, 30)).toString(Qt::ISODate);
    std::vector<double> fromStart, fromCommit;
    int destineId = 0;
    QRandomGenerator random(7);
    for (auto _ : state) {
        // A pause of its own before each change, so that the other desk's commits do not fall in
        // step with this desk's looking (SQLite looks every 200 ms).
        state.PauseTiming();
        waitFor(int(random.bounded(300)));
        state.ResumeTiming();
        // Odd rounds book the room, even rounds cancel that booking again.
        const bool booking = destineId == 0;
        other.send(booking ? QStringLiteral("book %1 %2").arg(BoardRoom.id).arg(start)
                           : QStringLiteral("cancel %1").arg(destineId));
        QByteArray answer;
        const qint64 shownAt = waitForTile(board, booking ? QStringLiteral("预占") : QStringLiteral("空闲"), other, &answer);
        const QList<QByteArray> words = answer.split(' ');
        if (words.value(0) != "done" || shownAt == 0) {
            state.SkipWithError(answer.isEmpty() ? "the board did not follow within 10 s" : answer.constData());
            break;
        }
        destineId = booking ? words.value(1).toInt() : 0;
        // From the start of the other desk's unit of work: never less than from its commit.
        const double seconds = double(shownAt - words.value(2).toLongLong()) / 1e9;
        fromStart.push_back(seconds * 1e3);
        fromCommit.push_back(double(shownAt - words.value(3).toLongLong()) / 1e6);
        state.SetIterationTime(std::max(seconds, 0.0));
    }
    if (destineId != 0) { // leave the sample as it was
        other.send(QStringLiteral("cancel %1").arg(destineId));
        other.readLine(10000);
    }
    const auto report = [&state](std::vector<double> &ms, const std::string &prefix) {
        if (ms.empty())
            return;
        std::sort(ms.begin(), ms.end());
        state.counters[prefix + "min_ms"] = ms.front();
        state.counters[prefix + "median_ms"] = ms[ms.size() / 2];
        state.counters[prefix + "max_ms"] = ms.back();
    };
    report(fromStart, "");
    // The moment the other process saw its commit return: under load it may come after this desk
    // was told (slightly below 0 then).
    report(fromCommit, "after_return_");
    setDBPool(nullptr);
}
BENCHMARK(BM_OtherDeskChangeToBoard)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// A desk that only waits: the board open, its own timers stopped, nothing committed anywhere;
// following the other desks (1), not following (0), or not following with a bare timer of the
// SQLite feed's rate running (2: what the event loop's wake-ups alone cost). The processor time
// of the whole process per minute of waiting.
void BM_IdleDeskFeed(benchmark::State &state)
{
    TDBPool pool(mainConnection());
    setDBPool(&pool);
    TfrmRoomListNew board;
    board.OpenRoomBoard(QStringLiteral("0"), BoardDay);
    board.findChild<QTimer *>(QStringLiteral("timeUpdateRoom"))->stop();
    board.findChild<QTimer *>(QStringLiteral("timeInfo"))->stop();
    if (state.range(1) != 1)
        delete board.findChild<DeskFollower *>();
    QTimer bare;
    bare.setInterval(200);
    QObject::connect(&bare, &QTimer::timeout, [] {});
    if (state.range(1) == 2)
        bare.start();
    const int waitMs = int(state.range(0));
    double cpu = 0;
    for (auto _ : state) {
        const double before = processCpuMilliseconds();
        waitFor(waitMs);
        cpu = processCpuMilliseconds() - before;
        state.SetIterationTime(cpu / 1e3);
    }
    state.counters["listening"] = deskChanges().listening() ? 1 : 0;
    state.counters["cpu_ms_per_minute"] = cpu * 60000.0 / waitMs;
    setDBPool(nullptr);
}
BENCHMARK(BM_IdleDeskFeed)->Args({20000, 1})->Args({20000, 0})->Args({20000, 2})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// One look for other desks' changes (on SQLite: reading the data version), as the feed takes it
// a few times a second while a window follows.
void BM_LookForChanges(benchmark::State &state)
{
    QObject window;
    deskChanges().follow(&window, [](const DeskChange &) {});
    for (auto _ : state)
        deskChanges().checkNow();
}
BENCHMARK(BM_LookForChanges)->Unit(benchmark::kMicrosecond);

// The first room with nothing booked on the day, in the evening; the day the board shows: a
// month after the sample's present, when only a few later bookings exist.
bool chooseRoom()
{
    BoardDay = SampleNow.date().addDays(30);
    TPublic sql;
    if (!sql.OpenQuery(QStringLiteral("SELECT ROOM_ID, ROOM_NAME FROM ROOM R WHERE R.STATE = 'G0A' AND NOT EXISTS "
                                      "(SELECT 1 FROM DESTINE D WHERE D.ROOM_ID = R.ROOM_ID AND D.PREPARE_TIME BETWEEN :from AND :to) "
                                      "ORDER BY R.ROOM_ID"),
                       {{QStringLiteral("from"), BoardDay.toString(Qt::ISODate) + QStringLiteral(" 00:00:00")},
                        {QStringLiteral("to"), BoardDay.toString(Qt::ISODate) + QStringLiteral(" 23:59:59")}})
        || !sql.Query().next())
        return false;
    BoardRoom = {sql.Query().value(0).toInt(), sql.Query().value(1).toString().trimmed()};
    sql.ResetQuery();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--other-desk") {
        QCoreApplication app(argc, argv);
        return otherDesk(QString::fromLocal8Bit(argv[2]));
    }
    BenchProgram program(argc, argv, "DATA_DIR|postgresql:NAME");
    appState().clock = &benchClock;
    appState().UserId = QStringLiteral("1");
    if (!program.openSample())
        return 2;
    DatabaseArgument = program.databaseArgument();
    if (!chooseRoom())
        return program.fail(QStringLiteral("no free room a month after the sample's present"));
    return program.run();
}
