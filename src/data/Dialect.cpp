#include "Dialect.h"

#include "ZhCollation.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <span>

const Dialect &Dialect::current()
{
    static const SqliteDialect sqlite;
    return sqlite;
}

// Resources of a static library must be registered by hand.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace {

QString schemaResource(const QString &name)
{
    static const bool registered = (initSchemaResource(), true);
    Q_UNUSED(registered);
    QFile file(QStringLiteral(":/talvori/schema/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString SqliteDialect::driverName() const
{
    return QStringLiteral("QSQLITE");
}

QString SqliteDialect::connectOptions(Access access) const
{
    return access == Access::ReadOnly ? QStringLiteral("QSQLITE_OPEN_READONLY") : QString();
}

QString SqliteDialect::schemaScript() const
{
    return schemaResource(QStringLiteral("sqlite.sql"));
}

QString SqliteDialect::migrationScript(int version) const
{
    return schemaResource(QStringLiteral("sqlite-%1.sql").arg(version));
}

QStringList SqliteDialect::emptyTableStatements(const QString &table) const
{
    // The table name comes from the program's own list of tables, never from input.
    return {QStringLiteral("DELETE FROM %1").arg(table),
            QStringLiteral("DELETE FROM sqlite_sequence WHERE name = '%1'").arg(table)};
}

bool SqliteDialect::prepareConnection(QSqlDatabase &db, Access access, QString *error) const
{
    static const char *const pragmas[] = {
        // WAL keeps readers and the writer apart; FULL sync so a committed bill survives a power
        // cut. The journal mode is written into the file: a read-only connection leaves it alone.
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=FULL",
        "PRAGMA foreign_keys=OFF",
        "PRAGMA busy_timeout=5000",
        // Reports walk years of bill lines: keep more of the file in memory than the 2 MB default,
        // and read it through the memory map instead of a system call per page.
        "PRAGMA cache_size=-65536",
        "PRAGMA mmap_size=268435456",
    };
    QSqlQuery query(db);
    for (const char *pragma : access == Access::ReadOnly ? std::span(pragmas).subspan(1) : std::span(pragmas)) {
        if (!query.exec(QString::fromLatin1(pragma))) {
            if (error)
                *error = query.lastError().text();
            return false;
        }
    }
    return installZhOrder(db, error);
}

bool SqliteDialect::installZhOrder(QSqlDatabase &db, QString *error) const
{
    return registerZhCollation(db, error);
}

QStringList splitBatch(const QString &batch)
{
    static const QRegularExpression separator(QStringLiteral("^\\s*;\\s*$"),
                                              QRegularExpression::MultilineOption);
    QStringList statements;
    for (const QString &part : batch.split(separator)) {
        const QString statement = part.trimmed();
        if (!statement.isEmpty())
            statements.append(statement);
    }
    return statements;
}
