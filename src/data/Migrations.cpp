#include "Migrations.h"

#include "Dialect.h"
#include "StatementCache.h"
#include "UnitDataConnPool.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

// Migrations report their failures as text for one message at start-up instead of the query
// layer's box per statement, so they run their statements on the connection directly.

namespace {

const QString Unreadable = QStringLiteral("无法读取数据库的版本号，程序不能使用这个数据库。");
const QString Newer = QStringLiteral("数据库的版本是 %1，比本程序能使用的版本 %2 新。\n"
                                     "数据库没有任何改动，请使用新版本的程序。");
const QString StepFailed = QStringLiteral("数据库从版本 %1 升级到版本 %2 失败，数据库仍是版本 %1。\n%3");

bool fail(QString *error, const QString &message)
{
    qWarning("schema: %s", qPrintable(message));
    if (error)
        *error = message;
    return false;
}

int readVersion(DbConnection &connection, bool *ok, QString *why)
{
    *ok = false;
    if (!connection.ensureOpen()) {
        *why = connection.lastError();
        return 0;
    }
    QSqlQuery query(connection.database());
    if (!query.exec(QStringLiteral("SELECT VERSION FROM SCHEMA_VERSION"))) {
        *why = query.lastError().text();
        return 0;
    }
    if (!query.next()) {
        *why = QStringLiteral("SCHEMA_VERSION has no row");
        return 0;
    }
    const int version = query.value(QStringLiteral("VERSION")).toInt(ok);
    if (query.next()) {
        *why = QStringLiteral("SCHEMA_VERSION has more than one row");
        *ok = false;
    }
    return *ok ? version : 0;
}

enum class Step { Done, DoneElsewhere, Failed };

Step runStep(DbConnection &connection, int to, QString *why)
{
    const QStringList statements = splitBatch(connection.dialect().migrationScript(to));
    if (statements.isEmpty()) {
        *why = QStringLiteral("no migration script %1").arg(to);
        return Step::Failed;
    }
    TransactionGuard guard(connection);
    if (!guard.active()) {
        *why = connection.lastError();
        return Step::Failed;
    }
    QSqlQuery query(connection.database());
    // The transaction holds the write lock; the version read before it may be stale, so the step
    // moves the version only from where it expects it: of two front desks starting at once only
    // one runs the step, the other finds the version moved and leaves it.
    query.prepare(QStringLiteral("UPDATE SCHEMA_VERSION SET VERSION = :to WHERE VERSION = :from"));
    query.bindValue(QStringLiteral(":to"), to);
    query.bindValue(QStringLiteral(":from"), to - 1);
    if (!query.exec()) {
        *why = query.lastError().text();
        return Step::Failed;
    }
    if (query.numRowsAffected() != 1)
        return Step::DoneElsewhere;
    for (const QString &statement : statements) {
        if (!query.exec(statement)) {
            *why = query.lastError().text();
            return Step::Failed;
        }
    }
    if (!guard.commit()) {
        *why = connection.lastError();
        return Step::Failed;
    }
    // Statements the connection keeps were prepared for the schema before.
    if (StatementCache *kept = connection.statements())
        kept->clear();
    return Step::Done;
}

} // namespace

int ReadSchemaVersion(DbConnection &connection, bool *ok)
{
    bool read = false;
    QString why;
    const int version = readVersion(connection, &read, &why);
    if (!read)
        qWarning("schema: cannot read the version: %s", qPrintable(why));
    if (ok)
        *ok = read;
    return version;
}

bool UpgradeSchema(DbConnection &connection, QString *error)
{
    return UpgradeSchema(connection, CurrentSchemaVersion, error);
}

bool UpgradeSchema(DbConnection &connection, int targetVersion, QString *error)
{
    int previous = -1;
    for (;;) {
        bool ok = false;
        const int version = ReadSchemaVersion(connection, &ok);
        if (!ok)
            return fail(error, Unreadable);
        if (version > CurrentSchemaVersion)
            return fail(error, Newer.arg(version).arg(CurrentSchemaVersion));
        if (version >= targetVersion)
            return true;
        // Moved by someone else, yet not moved: the version row is not what it seems.
        if (version == previous)
            return fail(error, Unreadable);
        QString why;
        const Step step = runStep(connection, version + 1, &why);
        if (step == Step::Failed)
            return fail(error, StepFailed.arg(version).arg(version + 1).arg(why));
        previous = step == Step::DoneElsewhere ? version : -1;
    }
}

bool CheckSchema(DbConnection &connection, QString *error)
{
    bool ok = false;
    int version = 0;
    {
        DbConnection look(connection.server(), QStringLiteral("SchemaCheck"));
        look.setDatabaseFile(connection.databasePath());
        look.setAccess(Dialect::Access::ReadOnly);
        version = ReadSchemaVersion(look, &ok);
    }
    if (!ok)
        return fail(error, Unreadable);
    if (version > CurrentSchemaVersion)
        return fail(error, Newer.arg(version).arg(CurrentSchemaVersion));
    return version == CurrentSchemaVersion || UpgradeSchema(connection, error);
}
