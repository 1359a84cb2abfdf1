#pragma once

#include <QString>

#include <chrono>

// A lock on the data directory (the file "talvori.lock" in it). Every running talvori holds it
// shared, so any number of front desks work on one directory at once; the restore program takes
// it exclusively, so it never replaces a database that a running talvori has open, and no
// talvori starts in the middle of a restore. The operating system drops the lock when its
// process ends, however it ends.
class DataDirectoryLock {
public:
    enum class Mode { Shared, Exclusive };

    static inline const QString FileName = QStringLiteral("talvori.lock");

    explicit DataDirectoryLock(QString directory);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock &) = delete;
    DataDirectoryLock &operator=(const DataDirectoryLock &) = delete;

    enum class Result { Locked, Held, Unavailable };
    // Takes the lock, trying again for up to `wait` while another process holds it the other
    // way. Held: someone else still holds it; Unavailable: the lock file cannot be made (the
    // directory cannot be created or written; *error says why).
    Result lock(Mode mode, std::chrono::milliseconds wait, QString *error = nullptr);
    void unlock();
    bool isLocked() const { return fd >= 0; }

    QString filePath() const;

private:
    QString dir;
    int fd = -1;
};
