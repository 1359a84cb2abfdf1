/*
 * Checks a request for a sample, builds the database and puts it in place, either in a data
 * directory or on a server. Both ways check the options and then the target, set the application's
 * clock to the sample's now, and let provisionAndFill create the database and run the generator.
 * The directory way also checks the free space and works in a side folder, while the server way
 * fills its target directly. The clock is shared application state, so it stays replaced until the
 * function returns.
 */
#include "SampleDatabase.h"

#include "DataBaseClassUnit.h"
#include "DatabaseServer.h"
#include "Settings.h"
#include "StartupCheck.h"
#include "UnitDataConnPool.h"

#include "AppState.h"
#include "FixedClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

QString outOfRange(const char *option, qint64 value, qint64 maximum)
{
    return QStringLiteral("%1 must be a whole number from 1 to %2 (got %3)")
        .arg(QLatin1String(option)).arg(maximum).arg(value);
}

// Provisioning dates the first administrator's rights "now": the sample's now.
class SampleClock {
public:
    explicit SampleClock(const QDateTime &now)
        : fixed(now)
        , previous(appState().clock)
    {
        // The application now points into this object, so it must outlive whatever reads the
        // clock. Both callers declare it before their data module, which is therefore destroyed
        // first.
        appState().clock = &fixed;
    }
    ~SampleClock() { appState().clock = previous; }

private:
    FixedClock fixed;
    Clock *previous;
};

// Provisions the data module's database as a first start does, then fills it; the data
// module's connection is closed again when it has.
bool provisionAndFill(TDataConnPool &dataModule, const SampleOptions &options, SampleCounts *counts, QString *why)
{
    if (!ProvisionDatabase(dataModule, TalvoriSettings::initialAdminPassword())) {
        *why = QStringLiteral("cannot create the database %1")
                   .arg(dataModule.server().describe(DatabaseServer::MainDatabase));
        return false;
    }
    DbConnection &connection = dataModule.ADOConnMain();
    if (!connection.open()) {
        *why = connection.lastError();
        return false;
    }
    SampleGenerator generator(connection.database(), options);
    if (!generator.run(why))
        return false;
    // Counts are optional, and are written only after the generator has succeeded.
    if (counts)
        *counts = generator.counts();
    connection.close();
    return true;
}

} // namespace

QString checkSampleOptions(const SampleOptions &options)
{
    if (options.years < 1 || options.years > SampleLimits::MaxYears)
        return outOfRange("--years", options.years, SampleLimits::MaxYears);
    if (options.rooms < 1 || options.rooms > SampleLimits::MaxRooms)
        return outOfRange("--rooms", options.rooms, SampleLimits::MaxRooms);
    if (options.customers < 1 || options.customers > SampleLimits::MaxCustomers)
        return outOfRange("--customers", options.customers, SampleLimits::MaxCustomers);
    if (!options.now.isValid())
        return QStringLiteral("--now must be a time yyyy-MM-dd HH:mm");
    return QString();
}

SampleEstimate estimateSample(const SampleOptions &options)
{
    // Nearly every room is taken at midday and in the evening; a week of bookings lies ahead;
    // a bill has ten lines on average. Bytes per row as measured on the 5-year sample.
    const QDate today = options.now.date();
    // Both end days count. Five years back from 2026-06-15 gives 1827 days, so 30 rooms make 30 *
    // 1827 * 1.98 = 108523 meals and 1085230 bill lines. The 1.98 is the midday share 0.98 plus
    // the evening's 1.0 in the generator's planSlot.
    const qint64 days = today.addYears(-int(options.years)).daysTo(today) + 1;
    SampleEstimate estimate;
    const qint64 eaten = qint64(options.rooms * days * 1.98);
    estimate.reservations = eaten + qint64(options.rooms * 7 * 2 * 0.15);
    estimate.billLines = eaten * 10;
    estimate.bytes = estimate.billLines * 150 + estimate.reservations * 330 + qint64(options.customers) * 400;
    return estimate;
}

QString sampleBuildingDirectory(const QString &dataDirectory)
{
    return QDir(dataDirectory).filePath(DatabaseServer::MainDatabase + QStringLiteral(".sample-building"));
}

bool makeSampleDatabase(const QString &dataDirectory, const SampleOptions &options, SampleCounts *counts,
                        QString *error)
{
    // Returns false so that callers can leave with "return fail(...)"; a null error pointer just
    // drops the message.
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString wrong = checkSampleOptions(options);
    if (!wrong.isEmpty())
        return fail(wrong);
    if (const StartupProblem problem = checkDataDirectory(dataDirectory))
        return fail(QStringLiteral("cannot use %1: %2").arg(dataDirectory, problem.reason));
    const DatabaseServer target(dataDirectory);
    // Checked before anything is written, so a refusal leaves the directory as it was.
    if (QFileInfo::exists(target.databasePath(DatabaseServer::MainDatabase)))
        return fail(QStringLiteral("%1 already holds a database; choose another directory").arg(dataDirectory));
    const SampleEstimate estimate = estimateSample(options);
    const QStorageInfo disk(dataDirectory);
    // Where the disk cannot be queried the check is skipped rather than failed. The shift by 20
    // turns bytes into megabytes for the message.
    if (disk.isValid() && disk.bytesAvailable() < estimate.bytes)
        return fail(QStringLiteral("%1 has %2 MB free; the sample needs about %3 MB")
                        .arg(dataDirectory).arg(disk.bytesAvailable() >> 20).arg(estimate.bytes >> 20));

    // What a stopped run left behind goes first.
    const QString building = sampleBuildingDirectory(dataDirectory);
    // Removing a folder that does not exist counts as success, so a first run passes here too.
    if (!QDir(building).removeRecursively() || !QDir().mkpath(building))
        return fail(QStringLiteral("cannot make a fresh %1").arg(building));
    const SampleClock clock(options.now);
    const DatabaseServer side(building);
    {
        // Lives in its own block so that it is destroyed before the file is checked and moved
        // below.
        TDataConnPool dataModule(building);
        QString why;
        if (!provisionAndFill(dataModule, options, counts, &why))
            return fail(why);
    }
    // Closing the last connection folds the log into the file; only the file moves.
    const QString built = side.databasePath(DatabaseServer::MainDatabase);
    // A log still lying there may hold committed rows that are not yet in the main file, and
    // moving that file alone would lose them.
    if (QFileInfo::exists(built + QStringLiteral("-wal")))
        return fail(QStringLiteral("%1 is still in use").arg(built));
    // QFile::rename does not overwrite, so a database that has appeared at the target in the
    // meantime is kept and the call fails.
    if (!QFile::rename(built, target.databasePath(DatabaseServer::MainDatabase)))
        return fail(QStringLiteral("cannot move %1 into %2").arg(built, dataDirectory));
    // The result is ignored because the sample is already in place.
    QDir(building).removeRecursively();
    return true;
}

bool makeSampleServerDatabase(const ServerSettings &settings, const SampleOptions &options, SampleCounts *counts,
                              QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString wrong = checkSampleOptions(options);
    if (!wrong.isEmpty())
        return fail(wrong);
    const DatabaseServer server(settings);
    if (const StartupProblem problem = checkServerDatabase(server))
        return fail(startupProblemText(problem));
    if (server.databaseExists(DatabaseServer::MainDatabase))
        return fail(QStringLiteral("%1 already holds tables; choose an empty database")
                        .arg(server.describe(DatabaseServer::MainDatabase)));
    const SampleClock clock(options.now);
    TDataConnPool dataModule(settings);
    QString why;
    // fail runs only when filling did not succeed; it stores the reason and returns false, which
    // becomes the result.
    return provisionAndFill(dataModule, options, counts, &why) || fail(why);
}
