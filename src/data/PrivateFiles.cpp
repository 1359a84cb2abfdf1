/*
 * Creates files and folders that only the running user can open, and cleans up side files whose
 * writers died. The link between the two is a lock: a SideFileNote writes the side file's path
 * into a note in the data directory and keeps it locked until it is destroyed, while
 * RemoveLeftovers tries the same lock and treats a note it can lock as abandoned. The kernel drops
 * the lock when a process ends, so a killed writer needs no cleanup code of its own.
 */
#include "PrivateFiles.h"

#include "DatabaseServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {

namespace {

const QString NotePrefix = QStringLiteral("side-");
const QString NoteSuffix = QStringLiteral(".note");

void removeWithCompanions(const QString &path)
{
    // The empty suffix removes the file itself. Results are ignored because the companions often
    // do not exist.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

bool CreateFile(const QString &path, QString *why)
{
    // O_EXCL refuses a path that exists already, and passing 0600 here leaves no moment with wider
    // permissions.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (why)
            *why = QStringLiteral("cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    ::close(fd);
    return true;
}

bool MakeDirectory(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    if (path.trimmed().isEmpty() || info.exists())
        return false;
    const QString absolute = info.absoluteFilePath();
    // Only the last folder gets 0700; parents made here get the process's usual mode.
    if (!QDir().mkpath(QFileInfo(absolute).absolutePath()))
        return false;
    // Made with 0700 from the start; another program making it meanwhile is no failure.
    return ::mkdir(QFile::encodeName(absolute).constData(), 0700) == 0 || QFileInfo(absolute).isDir();
}

SideFileNote::SideFileNote(const QString &dataDirectory, const QString &sideFile)
{
    if (dataDirectory.isEmpty() || !MakeDirectory(dataDirectory))
        return;
    note = QDir(dataDirectory).filePath(NotePrefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + NoteSuffix);
    fd = ::open(QFile::encodeName(note).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // Held while the writer works: a note nobody holds belongs to a writer that has gone.
    const QByteArray path = QFile::encodeName(QFileInfo(sideFile).absoluteFilePath());
    if (::flock(fd, LOCK_EX) != 0 || ::write(fd, path.constData(), size_t(path.size())) != path.size()) {
        ::close(fd);
        // Tells the destructor that there is no note to remove.
        fd = -1;
        QFile::remove(note);
    }
}

SideFileNote::~SideFileNote()
{
    if (fd < 0)
        return;
    // Removed before the lock is released: the other way round, RemoveLeftovers could lock the
    // note in between and delete the file it names.
    QFile::remove(note);
    ::close(fd);
}

void RemoveLeftovers(const DatabaseServer &server)
{
    const QDir directory(server.dataDirectory());
    // An empty path must stop here, since QDir would take it as the current directory.
    if (server.dataDirectory().isEmpty() || !directory.exists())
        return;
    const QStringList notes =
        directory.entryList({NotePrefix + QStringLiteral("*") + NoteSuffix}, QDir::Files | QDir::Hidden);
    for (const QString &name : notes) {
        const QString note = directory.filePath(name);
        const int fd = ::open(QFile::encodeName(note).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        // LOCK_NB skips a note whose writer is still at work instead of waiting for it.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            char buffer[4096];
            const ssize_t read = ::read(fd, buffer, sizeof buffer);
            if (read > 0) {
                const QString sideFile = QFile::decodeName(QByteArray(buffer, int(read)));
                removeWithCompanions(sideFile);
                qInfo("removed %s, left by a backup or export that did not finish", qPrintable(sideFile));
            }
            QFile::remove(note);
        }
        ::close(fd);
    }
    // This copy has no note; its fixed suffix must match the one restoreFromFile uses.
    if (server.engine() == DatabaseEngine::Sqlite) {
        // The copy a restore builds before it replaces the database.
        const QString copy = server.databasePath(DatabaseServer::MainDatabase) + QStringLiteral(".restoring");
        if (QFileInfo::exists(copy)) {
            removeWithCompanions(copy);
            qInfo("removed %s, left by a restore that did not finish", qPrintable(copy));
        }
    }
}

QString ExposedDatabase(const DatabaseServer &server)
{
    if (server.engine() != DatabaseEngine::Sqlite)
        return QString();
    const QString file = server.databasePath(DatabaseServer::MainDatabase);
    struct stat info {};
    // Only the read bit for others counts: 0644 is reported, 0640 is not.
    if (::stat(QFile::encodeName(file).constData(), &info) != 0 || !(info.st_mode & S_IROTH))
        return QString();
    return QStringLiteral("数据库文件 %1 这台电脑上的每个用户都能读取（其中有客户资料、账单和密码散列）。\n"
                          "请只允许运行本程序的用户读取它，例如：chmod 600 %1")
        .arg(file);
}

} // namespace PrivateFiles
