#include "Dialect.h"

#include "ZhCollation.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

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

QString SqliteDialect::schemaScript() const
{
    static const bool registered = (initSchemaResource(), true);
    Q_UNUSED(registered);
    QFile file(QStringLiteral(":/talvori/schema/sqlite.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QStringList SqliteDialect::emptyTableStatements(const QString &table) const
{
    // The table name comes from the program's own list of tables, never from input.
    return {QStringLiteral("DELETE FROM %1").arg(table),
            QStringLiteral("DELETE FROM sqlite_sequence WHERE name = '%1'").arg(table)};
}

bool SqliteDialect::prepareConnection(QSqlDatabase &db, QString *error) const
{
    // WAL keeps readers and the writer apart; FULL sync so a committed bill survives a power cut.
    static const char *const pragmas[] = {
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
    for (const char *pragma : pragmas) {
        if (!query.exec(QString::fromLatin1(pragma))) {
            if (error)
                *error = query.lastError().text();
            return false;
        }
    }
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
