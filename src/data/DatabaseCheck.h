#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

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
