#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QLockFile;
class QThread;

// SQLite's quick check of a whole database file, on a read-only connection of its own, so it
// can run beside the program's connection (and on another thread).
struct DatabaseCheckResult {
    enum Outcome { Sound, Damaged, NotChecked };
    Outcome outcome = NotChecked;
    QString details; // SQLite's own findings (Damaged) or why the check could not run
};

// The same check the program runs after login; call it before writing a backup, which must
// never copy a damaged database over a good older one. interrupt, when given, lets another
// thread stop the check early (NotChecked then).
DatabaseCheckResult QuickCheckDatabase(const QString &path, std::atomic<bool> *interrupt = nullptr);

// The box for a damaged database: a Chinese sentence with what to do, SQLite's text below.
QString databaseDamageText(const QString &path, const QString &details);

// Runs QuickCheckDatabase on a thread of its own and, back on the thread that started it,
// reports a damaged database once (the box of databaseDamageText) and emits finished.
class BackgroundDatabaseCheck : public QObject {
    Q_OBJECT
public:
    explicit BackgroundDatabaseCheck(QObject *parent = nullptr);
    // Stops a running check and waits for its thread.
    ~BackgroundDatabaseCheck() override;

    void start(const QString &path);
    bool running() const;
    DatabaseCheckResult result() const { return last; }

    // True once a damaged database has been reported in this run.
    static bool damageReported();
    // Lets a test program see the report again.
    static void forgetDamageReport();

signals:
    void finished();

private:
    void deliver(const QString &path, const DatabaseCheckResult &result);

    QThread *thread = nullptr;
    std::shared_ptr<std::atomic<bool>> stop;
    DatabaseCheckResult last;
};

// When the check is worth its cost. Reading the whole file takes seconds of CPU on years of
// data, and a file goes bad in a crash or a failing disk, not by being opened: so it is read
// after a run of the program that did not end cleanly (its mark was left behind) and otherwise
// at most once a day. The daily one waits minutes after the login, so it never falls on a
// shift change's busiest second, when every desk logs in.
//
// Every run marks itself with a lock file in the data directory, removed when the run ends
// cleanly (the object goes); a mark whose process is gone is an unclean end. The day of the
// last check that found the file sound is kept beside it, for every desk of the directory.
class DatabaseCheckSchedule {
public:
    enum class Due { No, AfterUncleanEnd, Daily };

    // The wait before a due check: after an unclean end the board comes first; the daily check
    // is spread over a quarter of an hour, so desks that log in together do not check together.
    static constexpr int SecondsAfterUncleanEnd = 5;
    static constexpr int DailyFromSeconds = 5 * 60;
    static constexpr int DailyToSeconds = 20 * 60;

    explicit DatabaseCheckSchedule(const QString &dataDirectory);
    ~DatabaseCheckSchedule();
    DatabaseCheckSchedule(const DatabaseCheckSchedule &) = delete;
    DatabaseCheckSchedule &operator=(const DatabaseCheckSchedule &) = delete;

    // Marks this run and looks for the marks of runs that ended without removing theirs (they
    // are taken away: this run checks for them). Returns what is due on day today.
    Due beginRun(const QDate &today);
    // Whether a daily check is still due on day today (another desk may have checked meanwhile).
    bool dailyDue(const QDate &today) const;
    // A check that found the file sound on day `day`: none is due again before the next day.
    void recordSound(const QDate &day);

    // Milliseconds to wait before a due check (a random point of the daily window).
    static int delayMs(Due due);

    QString dataDirectory() const { return directory; }

private:
    QString directory;
    std::unique_ptr<QLockFile> mark;
};
