#pragma once

#include "DatabaseServer.h"
#include "SampleGenerator.h"

#include <QString>

// Bounds that keep a mistyped number from filling the disk for hours.
namespace SampleLimits {
constexpr int MaxYears = 30;
constexpr int MaxRooms = 500;
constexpr int MaxCustomers = 2000000;
}

// What a sample of these options will hold and take, roughly, to tell before it starts.
struct SampleEstimate {
    qint64 reservations = 0;
    qint64 billLines = 0;
    qint64 bytes = 0;
};

// The first thing wrong with the options as a sentence; empty when they are fine.
QString checkSampleOptions(const SampleOptions &options);
SampleEstimate estimateSample(const SampleOptions &options);

// Where a sample is built until it is complete: a folder beside the database, replaced by the
// next run when a run was stopped part-way.
QString sampleBuildingDirectory(const QString &dataDirectory);

// What a sample database in a data directory was made for: a file beside it, written when the
// sample is complete. A database without one is not a sample, and never replaced.
QString sampleStampPath(const QString &dataDirectory);
// The moment the sample in dataDirectory was made for; invalid when it holds no sample.
QDateTime sampleMadeFor(const QString &dataDirectory);
// Whether a sample made for `madeFor` still shows `now`: the same day and meal slot (midday up
// to 15:59, evening from 16:00).
bool sampleIsCurrent(const QDateTime &madeFor, const QDateTime &now);

// What makeSampleDatabase does when the data directory already holds a database.
enum class ExistingSample {
    Refuse,          // any database there: refused
    ReplaceIfStale,  // a sample of the same day and slot is kept; one of another is made anew
                     // (a database that is not a sample is still refused)
};
// Whether makeSampleDatabase made a new sample or kept the current one.
enum class SampleOutcome { Made, Kept };

// Makes the sample database of dataDirectory. It is built in the side folder and moved into
// place only once complete, so the data directory never holds a half-made sample. Refuses a
// data directory that already has a database.
bool makeSampleDatabase(const QString &dataDirectory, const SampleOptions &options, SampleCounts *counts,
                        QString *error, ExistingSample existing = ExistingSample::Refuse,
                        SampleOutcome *outcome = nullptr);

// Makes the sample in the program's (empty or missing) database on a PostgreSQL server; the
// same options give the same rows as on SQLite. Refuses a database that already holds tables.
// A run stopped part-way leaves the years made so far: drop the database and run it again.
bool makeSampleServerDatabase(const ServerSettings &server, const SampleOptions &options, SampleCounts *counts,
                              QString *error);
