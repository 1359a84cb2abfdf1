#include "SampleDatabase.h"

#include "DataBaseClassUnit.h"
#include "DataDirectoryLock.h"
#include "DatabaseServer.h"
#include "PrivateFiles.h"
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
    {
        // Its prepared statements go before the connection closes: a server frees them then.
        SampleGenerator generator(connection.database(), options);
        if (!generator.run(why))
            return false;
        if (counts)
            *counts = generator.counts();
    }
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
    // a bill has ten lines on average.
    const QDate today = options.now.date();
    const qint64 days = today.addYears(-int(options.years)).daysTo(today) + 1;
    SampleEstimate estimate;
    const qint64 eaten = qint64(options.rooms * days * 1.98);
    estimate.reservations = eaten + qint64(options.rooms * 7 * 2 * 0.15);
    estimate.billLines = eaten * 10;
    // Bytes as measured on samples of 1 to 5 years, 10 to 200 rooms and 5,000 to 100,000
    // customers: a bill line with its share of the reservation, bill and payment rows and their
    // indexes; a customer; the menu, staff and settings.
    estimate.bytes = estimate.billLines * 218 + qint64(options.customers) * 227 + 3'300'000;
    return estimate;
}

QString sampleBuildingDirectory(const QString &dataDirectory)
{
    return QDir(dataDirectory).filePath(DatabaseServer::MainDatabase + QStringLiteral(".sample-building"));
}

QString sampleStampPath(const QString &dataDirectory)
{
    return QDir(dataDirectory).filePath(DatabaseServer::MainDatabase + QStringLiteral(".sample"));
}

QDateTime sampleMadeFor(const QString &dataDirectory)
{
    QFile stamp(sampleStampPath(dataDirectory));
    if (!stamp.open(QIODevice::ReadOnly))
        return {};
    return QDateTime::fromString(QString::fromUtf8(stamp.readLine()).trimmed(), QStringLiteral("yyyy-MM-dd HH:mm"));
}

bool sampleIsCurrent(const QDateTime &madeFor, const QDateTime &now)
{
    const auto evening = [](const QDateTime &moment) { return moment.time().hour() >= 16; };
    return madeFor.isValid() && madeFor.date() == now.date() && evening(madeFor) == evening(now);
}

bool makeSampleDatabase(const QString &dataDirectory, const SampleOptions &options, SampleCounts *counts,
                        QString *error, ExistingSample existing, SampleOutcome *outcome)
{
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
    const QString database = target.databasePath(DatabaseServer::MainDatabase);
    const bool replacing = QFileInfo::exists(database);
    if (replacing) {
        const QDateTime madeFor = sampleMadeFor(dataDirectory);
        if (existing == ExistingSample::Refuse || !madeFor.isValid())
            return fail(QStringLiteral("%1 already holds a database; choose another directory").arg(dataDirectory));
        if (sampleIsCurrent(madeFor, options.now)) {
            if (outcome)
                *outcome = SampleOutcome::Kept;
            return true;
        }
    }
    // Nobody may have the sample open while it is replaced (talvori holds the lock shared).
    DataDirectoryLock lock(dataDirectory);
    QString lockError;
    if (replacing && lock.lock(DataDirectoryLock::Mode::Exclusive, std::chrono::seconds(0), &lockError)
            != DataDirectoryLock::Result::Locked)
        return fail(QStringLiteral("%1 is open in Talvori; close it first").arg(dataDirectory)
                    + (lockError.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(lockError)));
    const SampleEstimate estimate = estimateSample(options);
    const QStorageInfo disk(dataDirectory);
    if (disk.isValid() && disk.bytesAvailable() < estimate.bytes)
        return fail(QStringLiteral("%1 has %2 MB free; the sample needs about %3 MB")
                        .arg(dataDirectory).arg(disk.bytesAvailable() / 1000000).arg(estimate.bytes / 1000000));

    // What a stopped run left behind goes first.
    const QString building = sampleBuildingDirectory(dataDirectory);
    if (!QDir(building).removeRecursively() || !PrivateFiles::MakeDirectory(building))
        return fail(QStringLiteral("cannot make a fresh %1").arg(building));
    const SampleClock clock(options.now);
    const DatabaseServer side(building);
    {
        TDataConnPool dataModule(building);
        QString why;
        if (!provisionAndFill(dataModule, options, counts, &why))
            return fail(why);
    }
    // Closing the last connection folds the log into the file; only the file moves.
    const QString built = side.databasePath(DatabaseServer::MainDatabase);
    if (QFileInfo::exists(built + QStringLiteral("-wal")))
        return fail(QStringLiteral("%1 is still in use").arg(built));
    if (replacing) {
        // The old sample's log must not be applied to the new file.
        QFile::remove(sampleStampPath(dataDirectory));
        for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QString()}) {
            if (QFileInfo::exists(database + suffix) && !QFile::remove(database + suffix))
                return fail(QStringLiteral("cannot remove the old sample %1").arg(database + suffix));
        }
    }
    if (!QFile::rename(built, database))
        return fail(QStringLiteral("cannot move %1 into %2").arg(built, dataDirectory));
    QDir(building).removeRecursively();
    // Every file of the data directory is the user's only, as the database is.
    QFile::remove(sampleStampPath(dataDirectory));
    QFile stamp(sampleStampPath(dataDirectory));
    if (!PrivateFiles::CreateFile(stamp.fileName()) || !stamp.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || stamp.write((options.now.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + QLatin1Char('\n')).toUtf8()) < 0)
        return fail(QStringLiteral("cannot write %1").arg(stamp.fileName()));
    if (outcome)
        *outcome = SampleOutcome::Made;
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
