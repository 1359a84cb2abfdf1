/*
 * Runs SQLite's quick check on a database file and decides when one is due.
 * BackgroundDatabaseCheck calls QuickCheckDatabase() on a worker thread and queues the result to
 * its own thread, where deliver() joins the worker, keeps the result and reports damage.
 * DatabaseCheckSchedule works from files in the data directory: beginRun() looks for marks left
 * behind before it sets its own, and recordSound() writes the day that dailyDue() compares.
 */
#include "DatabaseCheck.h"

#include "AppState.h"
#include "Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

namespace {

// A nonzero return makes SQLite end the running statement as interrupted, which
// QuickCheckDatabase() reports as NotChecked.
int stopRequested(void *flag)
{
    return static_cast<std::atomic<bool> *>(flag)->load() ? 1 : 0;
}

// Shared by all BackgroundDatabaseCheck objects of the process, so a second one does not repeat
// the box.
bool reportedInThisRun = false;

} // namespace

DatabaseCheckResult QuickCheckDatabase(const QString &path, std::atomic<bool> *interrupt)
{
    DatabaseCheckResult result;
    if (!QFileInfo(path).isFile()) {
        result.details = QStringLiteral("%1 does not exist").arg(path);
        return result;
    }
    // The URI form carries mode=ro; its encoding keeps a ? or # in the path from being read as the
    // start of a query or fragment.
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=ro"));
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(uri.toString(QUrl::FullyEncoded).toUtf8().constData(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    sqlite3_busy_timeout(db, 5000);
    // Asked about every 10000 steps of SQLite's virtual machine, so a stop takes effect inside a
    // long check and not just between rows.
    if (interrupt)
        sqlite3_progress_handler(db, 10000, stopRequested, interrupt);
    sqlite3_stmt *statement = nullptr;
    // At most ten findings: the first ones say enough, and a badly damaged file has thousands.
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(10)", -1, &statement, nullptr);
    QStringList findings;
    // A failed open or prepare leaves its code in rc and skips the loop; otherwise it runs until
    // SQLITE_DONE or an error.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            findings.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
    }
    // The low byte of an extended code is its primary code: 779 & 0xff gives 11, SQLITE_CORRUPT.
    const int code = rc & 0xff;
    // Copied before the statement and connection go, because SQLite owns the message text.
    const QString error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    sqlite3_close(db);

    if (rc == SQLITE_DONE) {
        // A sound file yields exactly one row, "ok"; any other list counts as damage.
        const bool sound = findings == QStringList{QStringLiteral("ok")};
        result.outcome = sound ? DatabaseCheckResult::Sound : DatabaseCheckResult::Damaged;
        result.details = sound ? QString() : findings.join(QLatin1Char('\n'));
    } else if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
        result.outcome = DatabaseCheckResult::Damaged;
        result.details = error;
    } else {
        result.details = error; // busy, interrupted, gone: nothing is known about the file
    }
    return result;
}

QString databaseDamageText(const QString &path, const QString &details)
{
    return QStringLiteral("数据库文件已损坏！\n文件：%1\n继续录入可能丢失更多数据。请用“数据还原”恢复最近的备份。\n\n%2")
        .arg(path, details);
}

BackgroundDatabaseCheck::BackgroundDatabaseCheck(QObject *parent)
    : QObject(parent)
{
}

BackgroundDatabaseCheck::~BackgroundDatabaseCheck()
{
    // The worker posts its result to this object, so it must have ended before the object goes.
    if (thread) {
        stop->store(true);
        thread->wait();
        delete thread;
    }
}

bool BackgroundDatabaseCheck::running() const
{
    return thread != nullptr;
}

bool BackgroundDatabaseCheck::damageReported()
{
    return reportedInThisRun;
}

void BackgroundDatabaseCheck::forgetDamageReport()
{
    reportedInThisRun = false;
}

// Ignored while a check is running; thread stays set until deliver() has taken the result.
void BackgroundDatabaseCheck::start(const QString &path)
{
    // A database server checks its own files.
    if (thread || path.isEmpty())
        return;
    stop = std::make_shared<std::atomic<bool>>(false);
    // The result comes back through this object's thread; when the object is gone first, the
    // queued delivery is dropped with it.
    thread = QThread::create([this, path, flag = stop] {
        const DatabaseCheckResult result = QuickCheckDatabase(path, flag.get());
        QMetaObject::invokeMethod(this, [this, path, result] { deliver(path, result); }, Qt::QueuedConnection);
    });
    thread->start(QThread::LowPriority);
}

void BackgroundDatabaseCheck::deliver(const QString &path, const DatabaseCheckResult &result)
{
    // Queuing this call is the worker's last act, so the wait is short; a QThread must have
    // finished before it is deleted.
    thread->wait();
    delete thread;
    // Cleared before the box and the signal, so a slot on finished() can start the next check.
    thread = nullptr;
    last = result;
    if (result.outcome == DatabaseCheckResult::NotChecked)
        qWarning("database check of %s did not run: %s", qPrintable(path), qPrintable(result.details));
    if (result.outcome == DatabaseCheckResult::Damaged && !reportedInThisRun) {
        reportedInThisRun = true;
        appMessages().warn(databaseDamageText(path, result.details), QStringLiteral("警告"));
    }
    emit finished();
}

namespace {

// Must match the names beginRun() builds, or marks left behind would go unseen.
const QString MarkPattern = QStringLiteral("talvori-run-*.lock");
const QString SoundDayFile = QStringLiteral("talvori-checked.day");

} // namespace

DatabaseCheckSchedule::DatabaseCheckSchedule(const QString &dataDirectory)
    : directory(dataDirectory)
{
}

DatabaseCheckSchedule::~DatabaseCheckSchedule() = default; // the lock file goes with it

DatabaseCheckSchedule::Due DatabaseCheckSchedule::beginRun(const QDate &today)
{
    const QDir dir(directory);
    bool uncleanEnd = false;
    // A mark is locked by its run for as long as the run lives; one that can be taken is left
    // by a run that is gone.
    for (const QString &name : dir.entryList({MarkPattern}, QDir::Files | QDir::Hidden)) {
        QLockFile left(dir.filePath(name));
        // Zero turns off staleness by age, so a long-lived run is not taken for a dead one;
        // whether its process still exists decides.
        left.setStaleLockTime(0);
        if (left.tryLock(0)) {
            uncleanEnd = true;
            left.unlock(); // and removed
        }
    }
    // The process and a number of its own: a test program logs in many times.
    static int runs = 0;
    // The second call in process 4711 makes talvori-run-4711-2.lock.
    mark = std::make_unique<QLockFile>(dir.filePath(
        QStringLiteral("talvori-run-%1-%2.lock").arg(QCoreApplication::applicationPid()).arg(++runs)));
    mark->setStaleLockTime(0);
    if (!mark->tryLock(0))
        qWarning("cannot mark this run in %s: the next start cannot tell whether it ended cleanly",
                 qPrintable(directory));
    // Comes before the daily rule: after an unclean end the file is checked even if it was found
    // sound earlier today.
    if (uncleanEnd)
        return Due::AfterUncleanEnd;
    return dailyDue(today) ? Due::Daily : Due::No;
}

// A missing, unreadable or malformed day file counts as due, and so does a day later than today,
// as after the clock was set back.
bool DatabaseCheckSchedule::dailyDue(const QDate &today) const
{
    QFile file(QDir(directory).filePath(SoundDayFile));
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QDate checked = QDate::fromString(QString::fromLatin1(file.readAll()).trimmed(), Qt::ISODate);
    return !checked.isValid() || checked != today;
}

void DatabaseCheckSchedule::recordSound(const QDate &day)
{
    // The new content replaces the old file at commit(), so another desk never reads a
    // half-written day. On failure the old file stays.
    QSaveFile file(QDir(directory).filePath(SoundDayFile));
    if (file.open(QIODevice::WriteOnly)) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(day.toString(Qt::ISODate).toLatin1());
        if (file.commit())
            return;
    }
    qWarning("cannot note the day of the database check in %s", qPrintable(directory));
}

// -1 means that no check is to be scheduled.
int DatabaseCheckSchedule::delayMs(Due due)
{
    switch (due) {
    case Due::No: return -1;
    case Due::AfterUncleanEnd: return SecondsAfterUncleanEnd * 1000;
    // bounded() excludes its upper limit, so the + 1 makes 1200 seconds possible: the result lies
    // between 300000 and 1200000 ms, in whole seconds.
    case Due::Daily: return int(QRandomGenerator::global()->bounded(DailyFromSeconds, DailyToSeconds + 1)) * 1000;
    }
    return -1;
}
