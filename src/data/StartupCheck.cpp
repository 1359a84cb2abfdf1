/*
 * Finds out before the program starts whether the data directory can be written and whether the
 * main database, an SQLite file or one on a PostgreSQL server, is this program's own. Each check
 * stops at its first finding and returns it as a StartupProblem, which converts to false when
 * nothing is wrong. The file check goes from cheap to costly: access, header, length, then the
 * table list read through SQLite. The server check uses a scratch connection and the same list of
 * own tables. CheckDataDirectoryAndDatabase takes one finding from the dialect and hands it back
 * or shows it.
 */
#include "StartupCheck.h"

#include "PrivateFiles.h"

#include "DatabaseServer.h"
#include "Dialect.h"
#include "ScratchConnection.h"

#include "Messages.h"
#include "AppState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <sqlite3.h>

namespace {

StartupProblem problem(StartupProblem::Kind kind, const QString &path, const QString &reason,
                       const QString &detail = QString())
{
    StartupProblem found;
    found.kind = kind;
    found.path = path;
    found.reason = reason;
    found.detail = detail;
    return found;
}

// Why nothing could be created in an existing folder: the disk, the rights, or (rarely) neither.
QString whyNotWritable(const QString &folder, const QString &what)
{
    // A read-only disk is asked about first, because changing the folder's rights would not help
    // there.
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.isReadOnly())
        return QStringLiteral("%1：%2 所在的磁盘是只读的。").arg(what, folder);
    if (!QFileInfo(folder).isWritable())
        return QStringLiteral("%1：没有在 %2 中写入的权限。").arg(what, folder);
    return what + QStringLiteral("。");
}

// The nearest folder (or file) on the way to path that already exists.
QString nearestExisting(const QString &path)
{
    // The path is made absolute and cleaned first, so that a trailing slash or ".." does not upset
    // the climb. With only /srv present, /srv/a/b goes to /srv/a and then stops at /srv.
    QString current = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(current)) {
        const QString parent = QFileInfo(current).path();
        // A root is its own parent; without this test the loop would never end when even the root
        // does not exist, such as a missing drive.
        if (parent == current)
            break;
        current = parent;
    }
    return current;
}

// Puts the number together byte by byte, highest first, so the result does not depend on the
// machine's byte order: 0x10 0x00 gives 4096. The quint8 cast keeps bytes from 0x80 up from being
// sign-extended. The caller makes sure that offset + size lies within bytes.
quint32 bigEndian(const QByteArray &bytes, int offset, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
}

// The tables no database of this program is without; a file lacking them belongs to something else.
const char *const OwnTables[] = {"VIP_MANAGER_TAB", "ROOM", "DESTINE", "SERVICE", "BILL"};

// The first of our tables the list lacks (names compared in upper case); empty when none.
QString missingOwnTable(const QStringList &tables)
{
    for (const char *table : OwnTables) {
        if (!tables.contains(QLatin1String(table), Qt::CaseInsensitive))
            return QLatin1String(table);
    }
    return QString();
}

// Reads the table list without writing anything: with no log beside it the file is complete on
// its own and is opened as immutable (no lock or shared-memory file is made); with one, SQLite
// must read the log too and opens the file read-only.
StartupProblem readTableList(const QString &path, bool hasLog)
{
    // Going through QUrl escapes characters such as ? and # in a file name, which SQLite would
    // otherwise take for the start of the URI's query or fragment.
    QUrl uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    uri.setQuery(hasLog ? QStringLiteral("mode=ro") : QStringLiteral("immutable=1"));
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(uri.toString(QUrl::FullyEncoded).toUtf8().constData(), &db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    QStringList tables;
    sqlite3_stmt *statement = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement, nullptr);
    // SQLITE_OK can only come from a successful prepare, so a failed open or prepare skips the
    // loop. After that each step gives a row, SQLITE_DONE at the end, or an error that stops the
    // reading.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            tables.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
    }
    // The message belongs to the connection, so it is copied before the statement and the
    // connection are closed.
    const QString error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    // The statement goes first, since sqlite3_close refuses a connection that still has one.
    // Finalizing a null statement does nothing, and the handle is closed even when opening failed.
    sqlite3_finalize(statement);
    sqlite3_close(db);

    // A read error is reported before the names are compared; a list that broke off halfway would
    // otherwise make a damaged file look like a foreign one.
    if (!error.isEmpty())
        return problem(StartupProblem::DatabaseDamaged, path, QStringLiteral("文件已损坏，SQLite 读不出其中的表。"), error);
    const QString missing = missingOwnTable(tables);
    if (!missing.isEmpty())
        return problem(StartupProblem::DatabaseForeign, path,
                       QStringLiteral("这是一个 SQLite 数据库，但其中没有本程序的数据表（例如 %1），"
                                      "应是别的程序的数据库。")
                           .arg(missing));
    return {};
}

// Marks a finding as concerning a server database, which makes startupProblemText choose the
// wording about databases instead of files.
StartupProblem onServer(StartupProblem found)
{
    found.onServer = true;
    return found;
}

} // namespace

StartupProblem checkDataDirectory(const QString &directory)
{
    if (directory.trimmed().isEmpty())
        return problem(StartupProblem::DirectoryUnusable, directory, QStringLiteral("没有设置数据目录。"));
    const QFileInfo info(directory);
    if (info.exists() && !info.isDir())
        return problem(StartupProblem::DirectoryUnusable, directory,
                       QStringLiteral("这是一个文件，不是文件夹。"));
    if (!info.exists()) {
        // Looked up before anything is created: it shows whether a file blocks the path, and it is
        // the folder whose disk and rights explain a failure.
        const QString existing = nearestExisting(directory);
        if (!QFileInfo(existing).isDir())
            return problem(StartupProblem::DirectoryUnusable, directory,
                           QStringLiteral("无法创建这个文件夹：路径中的 %1 是一个文件，不是文件夹。").arg(existing));
        if (!PrivateFiles::MakeDirectory(directory))
            return problem(StartupProblem::DirectoryUnusable, directory,
                           whyNotWritable(existing, QStringLiteral("无法创建这个文件夹")));
    }
    // Creating a real file is the proof that counts, whatever the permission bits say. Qt replaces
    // the XXXXXX with a unique name and removes the file when probe goes out of scope.
    QTemporaryFile probe(QDir(directory).filePath(QStringLiteral(".write-test-XXXXXX")));
    if (!probe.open())
        return problem(StartupProblem::DirectoryUnusable, directory,
                       whyNotWritable(directory, QStringLiteral("不能在这个文件夹中写入文件")), probe.errorString());
    return {};
}

StartupProblem checkDatabaseFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    if (!info.isFile())
        return problem(StartupProblem::DatabaseNoAccess, path, QStringLiteral("这不是一个普通文件（也许是文件夹）。"));
    if (!info.isReadable() || !info.isWritable())
        return problem(StartupProblem::DatabaseNoAccess, path, QStringLiteral("没有读写这个文件的权限。"));
    // Tested ahead of the header, so that an empty file gets its own kind instead of being called
    // foreign.
    if (info.size() == 0)
        return problem(StartupProblem::DatabaseEmpty, path, QStringLiteral("文件是空的（0 字节），不是数据库。"));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return problem(StartupProblem::DatabaseNoAccess, path, QStringLiteral("无法读取这个文件。"), file.errorString());
    const QByteArray header = file.read(100);
    file.close();
    // The length is given explicitly because the signature's sixteenth byte is the zero at its
    // end, which a plain C string would lose.
    static const QByteArray magic("SQLite format 3\0", 16);
    // Requiring all 100 bytes also keeps the bigEndian reads below, up to offset 95, inside the
    // header.
    if (header.size() < 100 || !header.startsWith(magic))
        return problem(StartupProblem::DatabaseForeign, path, QStringLiteral("这不是一个 SQLite 数据库文件。"));

    // The header's page size and, when its own counter says it is current, the page count.
    quint32 pageSize = bigEndian(header, 16, 2);
    // 65536 does not fit into the two-byte field, so the format stores it as 1.
    if (pageSize == 1)
        pageSize = 65536;
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 5000 & 4999
    // is not. The lower limit also rules out zero, by which the length check divides.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return problem(StartupProblem::DatabaseDamaged, path, QStringLiteral("文件头已损坏（页大小 %1 无效）。").arg(pageSize));
    // A log beside the file may still hold pages a checkpoint was copying when the program
    // stopped; SQLite completes the file from it, so its length proves nothing then.
    const bool hasLog = QFileInfo(path + QStringLiteral("-wal")).size() > 0;
    if (!hasLog) {
        const quint32 pages = bigEndian(header, 28, 4);
        const bool countCurrent = pages > 0 && bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
        // Widened to 64 bits before multiplying, since page count times page size can exceed 32
        // bits. Zero means the count is not usable, which leaves only the whole-pages test.
        const qint64 expected = countCurrent ? qint64(pages) * pageSize : 0;
        // With 4096-byte pages and a current count of 5, 20480 bytes are expected. A file of 10000
        // bytes fails both tests and the message names 20480; without a usable count it names
        // 12288, the next whole page. A file longer than expected passes if it ends on a page
        // boundary.
        if (info.size() % pageSize != 0 || info.size() < expected)
            return problem(StartupProblem::DatabaseTruncated, path,
                           QStringLiteral("文件不完整（被截断）：按文件头应有 %1 字节，实际只有 %2 字节。")
                               .arg(qMax(expected, (info.size() / pageSize + 1) * pageSize))
                               .arg(info.size()));
    }
    return readTableList(path, hasLog);
}

StartupProblem checkServerDatabase(const DatabaseServer &server)
{
    // The description is for the messages; the name below is what the connection and the lookup
    // use.
    const QString database = server.describe(DatabaseServer::MainDatabase);
    const QString name = server.databasePath(DatabaseServer::MainDatabase);
    ScratchConnection connection(server, name);
    QString why;
    if (!connection.open(&why)) {
        // Refused by the database, or by the whole server? A database that is not there yet is
        // provisioning's to create.
        bool exists = false;
        QString serverWhy;
        // Asks the server itself whether it knows the database. If that fails too, the server
        // counts as unreachable, and the text shown is still that of the first attempt.
        if (!PostgresDialect().databaseOnServer(server, name, &exists, &serverWhy))
            return onServer(problem(StartupProblem::ServerUnreachable, database,
                                    QStringLiteral("服务器没有应答，或者拒绝了连接。"), why));
        if (!exists)
            return {};
        return onServer(problem(StartupProblem::DatabaseNoAccess, database,
                                QStringLiteral("服务器拒绝打开这个数据库。"), why));
    }
    QSqlQuery query(connection.database());
    if (!query.exec(QStringLiteral("SHOW server_encoding")) || !query.next())
        return onServer(problem(StartupProblem::DatabaseNoAccess, database,
                                QStringLiteral("读不出数据库的设置。"), query.lastError().text()));
    const QString encoding = query.value(0).toString();
    // Checked even for a database without tables, because provisioning would otherwise build in
    // one that cannot hold Chinese text.
    if (encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) != 0)
        return onServer(problem(StartupProblem::DatabaseForeign, database,
                                QStringLiteral("数据库的字符编码是 %1，不是 UTF8，存不下中文；"
                                               "请新建一个 UTF8 编码的数据库（或让程序自己创建）。")
                                    .arg(encoding)));
    if (!query.exec(server.dialect().tableListStatement()))
        return onServer(problem(StartupProblem::DatabaseNoAccess, database,
                                QStringLiteral("读不出数据库中的表。"), query.lastError().text()));
    QStringList tables;
    while (query.next())
        tables.append(query.value(0).toString());
    const QString missing = missingOwnTable(tables);
    // A database without tables passes, unlike a file without them. One holding only ORDERS is
    // refused, naming ORDERS and VIP_MANAGER_TAB; so is one that has just some of our tables.
    if (!tables.isEmpty() && !missing.isEmpty())
        return onServer(problem(StartupProblem::DatabaseForeign, database,
                                QStringLiteral("数据库中已有别的数据表（例如 %1），却没有本程序的数据表（例如 %2），"
                                               "应是别的程序的数据库。")
                                    .arg(tables.first(), missing)));
    return {};
}

QString startupProblemText(const StartupProblem &problem)
{
    // The texts are filled by the arg call that takes several strings at once, so a % sequence
    // inside a path is not taken for a further placeholder.
    QString text;
    if (problem.kind == StartupProblem::ServerUnreachable) {
        text = QStringLiteral("无法连接数据库服务器！\n数据库：%1\n原因：%2\n"
                              "请检查服务器是否在运行，以及 Talvori.ini 中 [database] 的 host、port、name、user "
                              "（未设置时取环境变量 PGHOST、PGPORT、PGDATABASE、PGUSER）；"
                              "密码放在 ~/.pgpass 或环境变量 PGPASSWORD 中。")
                   .arg(problem.path, problem.reason);
    } else if (problem.kind == StartupProblem::DirectoryUnusable) {
        text = QStringLiteral("数据目录不可用！\n目录：%1\n原因：%2\n"
                              "请在 Talvori.ini 的 dataDirectory 或命令行参数 --data-dir 中指定一个可以写入的文件夹。")
                   .arg(problem.path, problem.reason);
    } else {
        QString advice;
        switch (problem.kind) {
        case StartupProblem::DatabaseTruncated:
        case StartupProblem::DatabaseDamaged:
            advice = QStringLiteral("请用“数据还原”恢复最近的备份。");
            break;
        case StartupProblem::DatabaseNoAccess:
            advice = QStringLiteral("请检查这个文件和它的权限。");
            break;
        default:
            advice = QStringLiteral("请检查数据目录是否选对。");
            break;
        }
        // On a server the advice chosen above is replaced, since it speaks of files and the data
        // directory.
        if (problem.onServer)
            text = QStringLiteral("数据库加载失败！\n数据库：%1\n原因：%2\n程序没有改动这个数据库。%3")
                       .arg(problem.path, problem.reason,
                            problem.kind == StartupProblem::DatabaseNoAccess
                                ? QStringLiteral("请检查这个用户在数据库上的权限。")
                                : QStringLiteral("请检查 Talvori.ini 中的数据库名称（name）或 PGDATABASE 是否选对。"));
        else
            text = QStringLiteral("数据库加载失败！\n文件：%1\n原因：%2\n程序没有改动这个文件。%3")
                       .arg(problem.path, problem.reason, advice);
    }
    if (!problem.detail.isEmpty())
        text += QStringLiteral("\n\n") + problem.detail;
    return text;
}

bool CheckDataDirectoryAndDatabase(const DatabaseServer &server)
{
    // Without a place to hand it to, an unreachable server gets a box like any other problem.
    return CheckDataDirectoryAndDatabase(server, nullptr);
}

bool CheckDataDirectoryAndDatabase(const DatabaseServer &server, StartupProblem *unreachable)
{
    const StartupProblem found = server.dialect().checkBeforeStart(server);
    // Written on every call, so a finding left from an earlier attempt is cleared once the server
    // answers.
    if (unreachable)
        *unreachable = found.kind == StartupProblem::ServerUnreachable ? found : StartupProblem{};
    if (!found)
        return true;
    // False without a box: the caller must look at *unreachable to tell this from a problem the
    // user has already been shown.
    if (unreachable && *unreachable)
        return false;
    // The captions are the ones provisioning uses for a missing server and an unloadable database.
    const bool serverMissing = found.kind == StartupProblem::DirectoryUnusable
        || found.kind == StartupProblem::ServerUnreachable;
    appMessages().warn(startupProblemText(found), serverMissing ? QStringLiteral("提醒") : QStringLiteral("警告"));
    return false;
}
