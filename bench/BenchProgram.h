#pragma once

#include "AppState.h"
#include "DatabaseServer.h"
#include "DataBaseClassUnit.h"
#include "RecordingMessages.h"
#include "UnitDataConnPool.h"
#include "uDAL.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

// The error boxes of a benchmark program: any shown while benchmarking fails the run.
inline RecordingMessages &benchMessages()
{
    static RecordingMessages messages;
    return messages;
}

// What every benchmark program on a sample database does around its benchmarks: an offscreen
// application, Google Benchmark's flags taken out of the arguments, the database of the first
// argument (an SQLite data directory or postgresql:NAME) opened as the program's data module,
// brought to the current schema as at start-up, and the error boxes turned into the exit code.
class BenchProgram {
public:
    // arguments: what the usage line names before the benchmark flags, e.g. "DATA_DIR".
    BenchProgram(int &argc, char **argv, const char *arguments)
        : offscreen(setOffscreen())
        , app(argc, argv)
        , name(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName())
    {
        benchmark::Initialize(&argc, argv);
        appState().messages = &benchMessages();
        if (argc < 2)
            std::fprintf(stderr,
                         "usage: %s %s [benchmark flags]\n"
                         "  DATA_DIR holds a database made by talvori-sample --output DATA_DIR\n",
                         qPrintable(name), arguments);
        else
            argument = QString::fromLocal8Bit(argv[1]);
    }

    ~BenchProgram()
    {
        module.reset(); // the connection goes before the application object does
        appState() = AppState();
    }

    BenchProgram(const BenchProgram &) = delete;
    BenchProgram &operator=(const BenchProgram &) = delete;

    // Opens the sample; false (the reason printed) when there is no argument or no database.
    bool openSample()
    {
        if (argument.isEmpty())
            return false;
        module = std::make_unique<TDataConnPool>(serverSettingsNamedBy(argument));
        if (!module->server().databaseExists(DatabaseServer::MainDatabase)) {
            fail(QStringLiteral("no sample database in %1").arg(argument));
            return false;
        }
        if (ProvisionDatabase(*module, QStringLiteral("1"))) {
            module->ADOConnMain().setCatalog(DatabaseServer::MainDatabase);
            if (module->ADOConnMain().open())
                return true;
        }
        fail(QStringLiteral("cannot open the database in %1").arg(argument));
        return false;
    }

    TDataConnPool &dataModule() { return *module; }
    QString databaseArgument() const { return argument; }

    // Prints why the program cannot run; the exit code for it.
    int fail(const QString &why) const
    {
        const QStringList boxes = benchMessages().texts();
        std::fprintf(stderr, "%s: %s%s\n", qPrintable(name), qPrintable(why),
                     boxes.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + boxes.join(QLatin1Char('|')) + u')'));
        return 1;
    }

    // Runs the benchmarks the flags select; 1 when an error box was shown meanwhile.
    int run() const
    {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        const QList<MessageBox> &shown = benchMessages().shown;
        if (shown.isEmpty())
            return 0;
        std::fprintf(stderr, "%s: %d error boxes, first: %s\n", qPrintable(name), int(shown.size()),
                     qPrintable(shown.first().text));
        return 1;
    }

private:
    static bool setOffscreen()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return true;
    }

    bool offscreen;
    QApplication app;
    QString name;
    QString argument;
    std::unique_ptr<TDataConnPool> module;
};

// Counts the round trips to the database (statements and transaction commands sent) of a
// benchmark's iterations and reports them per iteration as the counter "roundTrips": a server
// on another PC pays its network's delay for each. On a PostgreSQL server on this machine it
// also reports the CPU time the server's process for the connection spent per iteration
// ("serverCpuMs", from /proc), which a busy machine disturbs far less than the time on the clock.
class RoundTrips {
public:
    RoundTrips()
    {
        if (mainConnection().dialect().engine() == DatabaseEngine::Postgres) {
            TPublic sql;
            schedstat = QStringLiteral("/proc/%1/schedstat")
                            .arg(sql.intValue(QStringLiteral("SELECT pg_backend_pid()")).value_or(0));
            serverStart = serverNanoseconds();
        }
        start = mainConnection().roundTrips();
    }
    void report(benchmark::State &state) const
    {
        state.counters["roundTrips"] = benchmark::Counter(double(mainConnection().roundTrips() - start),
                                                          benchmark::Counter::kAvgIterations);
        if (serverStart >= 0)
            state.counters["serverCpuMs"] = benchmark::Counter(double(serverNanoseconds() - serverStart) / 1e6,
                                                               benchmark::Counter::kAvgIterations);
    }

private:
    // Nanoseconds on a CPU of the server's process; -1 when it cannot be read (another machine).
    qint64 serverNanoseconds() const
    {
        QFile file(schedstat);
        if (schedstat.isEmpty() || !file.open(QIODevice::ReadOnly))
            return -1;
        bool ok = false;
        const qint64 ns = file.readLine().split(' ').value(0).toLongLong(&ok);
        return ok ? ns : -1;
    }

    quint64 start = 0;
    QString schedstat;
    qint64 serverStart = -1;
};

// The forms' query pool on the program's connection, for the benchmarks that open forms.
class BenchQueryPool {
public:
    explicit BenchQueryPool(TDataConnPool &module)
        : pool(module.ADOConnMain())
    {
        setDBPool(&pool);
    }
    ~BenchQueryPool() { setDBPool(nullptr); }
    BenchQueryPool(const BenchQueryPool &) = delete;
    BenchQueryPool &operator=(const BenchQueryPool &) = delete;

private:
    TDBPool pool;
};
