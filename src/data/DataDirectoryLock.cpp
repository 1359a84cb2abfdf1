/*
 * Holds a flock() on the lock file through the open descriptor fd, which is -1 while nothing is
 * held. lock() polls without blocking until it gets the lock, meets an error or runs out of time.
 */
#include "DataDirectoryLock.h"

#include "PrivateFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DataDirectoryLock::DataDirectoryLock(QString directory)
    : dir(std::move(directory))
{
}

DataDirectoryLock::~DataDirectoryLock()
{
    unlock();
}

QString DataDirectoryLock::filePath() const
{
    return QDir(dir).filePath(FileName);
}

DataDirectoryLock::Result DataDirectoryLock::lock(Mode mode, std::chrono::milliseconds wait, QString *error)
{
    // Two descriptors of one process conflict too, so a held shared lock would block this object's
    // own exclusive request.
    unlock();
    auto unavailable = [error](const QString &why) {
        if (error)
            *error = why;
        return Result::Unavailable;
    };
    if (dir.trimmed().isEmpty() || !PrivateFiles::MakeDirectory(dir))
        return unavailable(QStringLiteral("cannot create the data directory %1").arg(dir));
    // Close-on-exec: a program this one starts (the restore program) must not inherit the lock.
    const int file = ::open(QFile::encodeName(filePath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0)
        return unavailable(QStringLiteral("cannot open %1: %2").arg(filePath(), QString::fromLocal8Bit(std::strerror(errno))));

    const int operation = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(file, operation) == 0) {
            fd = file;
            return Result::Locked;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            // Copied first, since close() may overwrite errno.
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            ::close(file);
            return unavailable(QStringLiteral("cannot lock %1: %2").arg(filePath(), why));
        }
        // Tested after a try, so a wait of 0 still makes one attempt; 120 ms gives tries at about
        // 0, 50, 100 and 150 ms.
        if (waited.elapsed() >= wait.count())
            break;
        QThread::msleep(50);
    }
    ::close(file);
    if (error)
        *error = QStringLiteral("%1 is held by another program").arg(filePath());
    return Result::Held;
}

// The file stays: deleting it could let two processes lock different files under one name.
void DataDirectoryLock::unlock()
{
    if (fd < 0)
        return;
    ::flock(fd, LOCK_UN);
    ::close(fd);
    fd = -1;
}
