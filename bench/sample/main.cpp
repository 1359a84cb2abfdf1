#include "SampleGenerator.h"

#include "DataBaseClassUnit.h"
#include "Settings.h"
#include "UnitDataConnPool.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "talvori-sample: " << message << '\n';
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("talvori-sample"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates a Talvori database full of realistic sample data in a new data directory.\n"
        "Start Talvori on it with: talvori --data-dir DIR"));
    parser.addHelpOption();
    const QCommandLineOption years("years", "Years of daily history (default 5).", "N", "5");
    const QCommandLineOption rooms("rooms", "Number of rooms (default 60).", "N", "60");
    const QCommandLineOption customers("customers", "Number of customers (default 100000).", "N", "100000");
    const QCommandLineOption seed("seed", "Random seed (default 1).", "N", "1");
    const QCommandLineOption today("today", "The day the history ends, yyyy-MM-dd (default: today).", "DATE");
    const QCommandLineOption output("output", "Data directory to create the database in (required).", "DIR");
    parser.addOptions({years, rooms, customers, seed, today, output});
    parser.process(app);

    SampleOptions options;
    bool ok = true;
    auto number = [&](const QCommandLineOption &option, int minimum) {
        bool valid = false;
        const int value = parser.value(option).toInt(&valid);
        ok = ok && valid && value >= minimum;
        return value;
    };
    options.years = number(years, 1);
    options.rooms = number(rooms, 1);
    options.customers = number(customers, 1);
    bool seedValid = false;
    options.seed = parser.value(seed).toULongLong(&seedValid);
    if (!ok || !seedValid)
        return fail(QStringLiteral("--years, --rooms, --customers and --seed take positive whole numbers"));
    options.today = parser.isSet(today) ? QDate::fromString(parser.value(today), Qt::ISODate) : QDate::currentDate();
    if (!options.today.isValid())
        return fail(QStringLiteral("--today takes a date yyyy-MM-dd"));
    if (!parser.isSet(output))
        return fail(QStringLiteral("--output DIR is required"));

    const QString directory = parser.value(output);
    if (DatabaseServer(directory).databaseExists(DatabaseServer::MainDatabase))
        return fail(QStringLiteral("%1 already holds a database; choose an empty directory").arg(directory));

    QElapsedTimer timer;
    timer.start();
    TDataConnPool dataModule(directory);
    if (!ProvisionDatabase(dataModule, TalvoriSettings::initialAdminPassword()))
        return fail(QStringLiteral("cannot create the database in %1").arg(directory));
    DbConnection &connection = dataModule.ADOConnMain();
    if (!connection.open())
        return fail(connection.lastError());

    SampleGenerator generator(connection.database(), options);
    QString error;
    if (!generator.run(&error))
        return fail(error);
    connection.close();
    const SampleCounts counts = generator.counts();
    QTextStream(stdout) << "talvori-sample: " << counts.reservations << " reservations, " << counts.billLines
                        << " bill lines, " << counts.payments << " payments in "
                        << dataModule.server().databasePath(DatabaseServer::MainDatabase) << " ("
                        << timer.elapsed() / 1000.0 << " s)\n";
    return 0;
}
