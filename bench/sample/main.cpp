/*
 * Turns the command line into a SampleOptions and has a sample database built from it, either in a
 * directory (sqlite) or on a server (postgresql). Checks run from the single values to the
 * combinations of options, and the first problem ends the program before anything is built. With
 * --refresh, a sample that still fits the moment ends the run early as a success. Otherwise the
 * options go to makeSampleDatabase or makeSampleServerDatabase, which report back through counts
 * and error. Progress and errors go to stderr, the closing result line to stdout.
 */
#include "SampleDatabase.h"

#include "DatabaseServer.h"
#include "Settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

// Returns the exit code as well as printing, so that main can leave with "return fail(...)" in one
// step.
int fail(const QString &message)
{
    QTextStream(stderr) << "talvori-sample: " << message << '\n';
    return 2;
}

// The locale is fixed to English so the grouping doesn't depend on the machine: 100000 is always
// shown as 100,000.
QString thousands(qint64 value)
{
    return QLocale(QLocale::English).toString(value);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("talvori-sample"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALVORI_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates a Talvori database full of realistic sample data in a data directory.\n"
        "Start Talvori on it with: talvori --data-dir DIR"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption years("years", QStringLiteral("Years of daily history, 1 to %1 (default 5).")
                                                .arg(SampleLimits::MaxYears), "N", "5");
    const QCommandLineOption rooms("rooms", QStringLiteral("Number of rooms, 1 to %1 (default 60).")
                                                .arg(SampleLimits::MaxRooms), "N", "60");
    const QCommandLineOption customers("customers", QStringLiteral("Number of customers, 1 to %1 (default 100000).")
                                                        .arg(SampleLimits::MaxCustomers), "N", "100000");
    const QCommandLineOption seed("seed", "Random seed (default 1).", "N", "1");
    const QCommandLineOption now("now", "The moment the data is made for, \"yyyy-MM-dd HH:mm\" (default: now). "
                                        "Earlier slots are paid, parties of the slot running then are eating "
                                        "or expected, later ones booked.", "TIME");
    const QCommandLineOption output("output", "Data directory to create the database in (required for sqlite; "
                                              "must not hold a database yet).", "DIR");
    const QCommandLineOption engine("engine", "sqlite (default) or postgresql: the database named by Talvori.ini's "
                                              "[database] settings and PGHOST, PGPORT, PGDATABASE, PGUSER (empty or "
                                              "missing; no --output).", "ENGINE", "sqlite");
    const QCommandLineOption refresh("refresh", "DIR may hold a sample made by this program already: one made for "
                                                "the same day and meal slot as the moment is kept, one made for "
                                                "another is made anew (a database that is not a sample is never "
                                                "replaced).");
    const QCommandLineOption quiet("quiet", "No progress lines on stderr.");
    parser.addOptions({years, rooms, customers, seed, now, output, engine, refresh, quiet});
    // Ends the program itself for --help, --version and options it doesn't know, so the code below
    // sees only a command line that parsed.
    parser.process(app);

    SampleOptions options;
    // Text that isn't a whole number, such as "5.5", or one too big for 64 bits gives false and
    // leaves 0 in the target, so the caller must stop then. Ranges aren't looked at here: "-3"
    // passes.
    auto number = [&](const QCommandLineOption &option, qint64 *into) {
        bool valid = false;
        *into = parser.value(option).toLongLong(&valid);
        return valid;
    };
    if (!number(years, &options.years) || !number(rooms, &options.rooms) || !number(customers, &options.customers))
        return fail(QStringLiteral("--years, --rooms and --customers take whole numbers"));
    bool seedValid = false;
    // Parsed apart from the other numbers because the seed is unsigned: it may use the full 64
    // bits, while a minus sign makes it invalid.
    options.seed = parser.value(seed).toULongLong(&seedValid);
    if (!seedValid)
        return fail(QStringLiteral("--seed takes a whole number of 0 or more"));
    if (parser.isSet(now)) {
        options.now = QDateTime::fromString(parser.value(now), QStringLiteral("yyyy-MM-dd HH:mm"));
        if (!options.now.isValid())
            return fail(QStringLiteral("--now takes a time \"yyyy-MM-dd HH:mm\", e.g. \"2026-06-15 19:00\""));
    } else {
        const QDateTime current = QDateTime::currentDateTime();
        // Seconds are dropped so the current time has the same precision as a --now value:
        // 19:00:42 becomes 19:00.
        options.now = QDateTime(current.date(), QTime(current.time().hour(), current.time().minute()));
    }
    const QString problem = checkSampleOptions(options);
    if (!problem.isEmpty())
        return fail(problem);
    DatabaseEngine chosen = DatabaseEngine::Sqlite;
    if (!TalvoriSettings::parseEngine(parser.value(engine), &chosen))
        return fail(QStringLiteral("--engine takes sqlite or postgresql"));
    const bool onServer = chosen == DatabaseEngine::Postgres;
    // isSet is true only for options really given, not for defaults. Past these three checks,
    // sqlite has an --output, and postgresql has neither --output nor --refresh.
    if (onServer && parser.isSet(output))
        return fail(QStringLiteral("--output is for sqlite; a server database comes from the settings and PG* variables"));
    if (!onServer && !parser.isSet(output))
        return fail(QStringLiteral("--output DIR is required"));
    if (onServer && parser.isSet(refresh))
        return fail(QStringLiteral("--refresh is for sqlite (a sample in --output DIR)"));
    const ExistingSample existing = parser.isSet(refresh) ? ExistingSample::ReplaceIfStale : ExistingSample::Refuse;
    // Only the moment is compared. The years, rooms, customers and seed play no part, so a sample
    // made with other values of these is kept too. Keeping it counts as success (0) and prints
    // nothing on stdout.
    if (existing == ExistingSample::ReplaceIfStale && sampleIsCurrent(sampleMadeFor(parser.value(output)), options.now)) {
        if (!parser.isSet(quiet))
            QTextStream(stderr) << "talvori-sample: the sample in " << parser.value(output) << " was made for "
                                << sampleMadeFor(parser.value(output)).toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                << ", the same day and meal slot: kept\n";
        return 0;
    }
    // Not set for postgresql, where only the sqlite branches below would read it.
    const QString directory = parser.value(output);
    ServerSettings server;
    if (onServer) {
        // --engine decides the engine, whatever the settings' engine line says.
        server = TalvoriSettings::serverSettings();
        server.engine = DatabaseEngine::Postgres;
    }

    const bool talk = !parser.isSet(quiet);
    if (talk) {
        // Worked out only when it will be shown. The size is in decimal megabytes, rounded down:
        // 2,999,999 bytes show as 2 MB.
        const SampleEstimate estimate = estimateSample(options);
        QTextStream(stderr) << "talvori-sample: " << options.years << " years, " << options.rooms << " rooms, "
                            << thousands(options.customers) << " customers, up to "
                            << options.now.toString(QStringLiteral("yyyy-MM-dd HH:mm")) << ": about "
                            << thousands(estimate.reservations) << " reservations, "
                            << thousands(estimate.billLines) << " bill lines, "
                            << thousands(estimate.bytes / 1'000'000) << " MB\n";
        // Stays empty with --quiet, which SampleOptions takes as no progress. The stream lives for
        // one line only and flushes when it is destroyed, so each line appears at once.
        options.progress = [](const QString &line) { QTextStream(stderr) << "talvori-sample: " << line << '\n'; };
    }

    QElapsedTimer timer;
    // Started after the checks and the estimate, so the time reported is that of making the
    // database.
    timer.start();
    SampleCounts counts;
    QString error;
    // Only the sqlite call takes the rule for an existing sample, as --refresh was turned down for
    // a server above.
    const bool made = onServer ? makeSampleServerDatabase(server, options, &counts, &error)
                               : makeSampleDatabase(directory, options, &counts, &error, existing);
    if (!made)
        return fail(error);
    const QString where = onServer ? DatabaseServer(server).describe(DatabaseServer::MainDatabase)
                                   : DatabaseServer(directory).databasePath(DatabaseServer::MainDatabase);
    // Dividing by 1000.0 rather than 1000 keeps the fraction: 12345 ms is shown as 12.345 s.
    QTextStream(stdout) << "talvori-sample: " << counts.reservations << " reservations, " << counts.billLines
                        << " bill lines, " << counts.payments << " payments in " << where << " ("
                        << timer.elapsed() / 1000.0 << " s)\n";
    return 0;
}
