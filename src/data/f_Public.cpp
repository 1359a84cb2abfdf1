/*
 * Runs SQL text on the connection with values bound by name, and turns a failure into a logged
 * error, with a box unless the object is quiet. Most calls go through run(), which answers with
 * its result and the error text, and on failure through fail(), which reports and drops the query;
 * ExecSQLRepeated() prepares by itself to keep one statement for many sets of values. The readers
 * value(), intValue() and exists() build on OpenQuery() and share the object's one query, so
 * calling them discards a result still being read from it.
 */
#include "f_Public.h"

#include "Dialect.h"
#include "UnitDataConnPool.h"

#include "AppState.h"
#include "Messages.h"

#include <QSqlError>

namespace {

const QString QueryFailed = QStringLiteral("您输入的SQL语句查询出错！");
const QString StatementFailed = QStringLiteral("您输入的SQL语句出错！");

} // namespace

TPublic::TPublic()
    : TPublic(mainConnection())
{
}

TPublic::TPublic(DbConnection &connection)
    : conn(connection)
{
}

void TPublic::ResetQuery()
{
    // The assignment drops the previous result. A reference taken from Query() stays valid but now
    // sees the new, empty query.
    query = QSqlQuery(conn.database());
}

bool TPublic::run(QSqlQuery &target, const QString &sql, const SqlParams &params)
{
    error.clear();
    if (!conn.ensureOpen()) {
        error = conn.lastError();
        return false;
    }
    target = QSqlQuery(conn.database());
    // Has to come before prepare() or exec(), because Qt applies the cursor mode when the
    // statement is prepared or run.
    target.setForwardOnly(forward);
    const QString statement = conn.dialect().adaptStatement(sql);
    // A statement without values runs as it is: PostgreSQL prepares only queries and writes, not
    // the schema's statements.
    if (placeholderNames(statement).isEmpty()) {
        if (!target.exec(statement)) {
            error = target.lastError().text();
            return false;
        }
        return true;
    }
    if (!target.prepare(statement)) {
        error = target.lastError().text();
        return false;
    }
    QStringList missing;
    if (!bindParams(target, statement, params, &missing)) {
        error = QStringLiteral("缺少参数的值: ") + missing.join(QStringLiteral(", "));
        return false;
    }
    if (!target.exec()) {
        error = target.lastError().text();
        return false;
    }
    return true;
}

// Shows the statement's error box and leaves the failed query closed and empty.
void TPublic::fail(QSqlQuery &target, const QString &message, const QString &sql)
{
    // When the failure left no text of its own, the connection's last error is used instead.
    if (error.trimmed().isEmpty())
        error = conn.lastError();
    qWarning("SQL error: %s\n%s", qPrintable(error), qPrintable(sql));
    target = QSqlQuery(conn.database());
    if (quiet)
        return;
    QString text = message + QLatin1Char('\n') + sql;
    if (!error.trimmed().isEmpty())
        text += QLatin1Char('\n') + error.trimmed();
    appMessages().error(text, QStringLiteral("错误"));
}

bool TPublic::OpenQuery(const QString &sql, const SqlParams &params)
{
    ResetQuery();
    if (run(query, sql, params))
        return true;
    fail(query, QueryFailed, sql);
    return false;
}

bool TPublic::ExecSQL(const QString &sql, const SqlParams &params)
{
    ResetQuery();
    // Each statement of the batch gets the same params, and the first failure ends the batch.
    // Statements already run are undone only if the caller holds a transaction, and the box shows
    // the whole batch, not just the failing part.
    for (const QString &statement : splitBatch(sql)) {
        if (!run(query, statement, params)) {
            fail(query, StatementFailed, sql);
            return false;
        }
    }
    return true;
}

bool TPublic::ExecSQLRepeated(const QString &sql, qsizetype count,
                              const std::function<SqlParams(qsizetype)> &paramsOf)
{
    ResetQuery();
    error.clear();
    if (!conn.ensureOpen()) {
        error = conn.lastError();
        fail(query, StatementFailed, sql);
        return false;
    }
    if (!query.prepare(sql)) {
        error = query.lastError().text();
        fail(query, StatementFailed, sql);
        return false;
    }
    const QStringList names = placeholderNames(sql);
    for (qsizetype i = 0; i < count; ++i) {
        const SqlParams params = paramsOf(i);
        // Bound values survive from one round to the next. If set 1 gave a name and set 2 lacks
        // it, the query would still hold the value of set 1, so a missing name has to stop the run
        // before exec().
        QStringList missing;
        for (const QString &name : names) {
            const auto found = params.constFind(name);
            if (found == params.constEnd())
                missing.append(name);
            else
                query.bindValue(QLatin1Char(':') + name, *found);
        }
        if (!missing.isEmpty())
            error = QStringLiteral("缺少参数的值: ") + missing.join(QStringLiteral(", "));
        else if (!query.exec())
            error = query.lastError().text();
        if (!error.isEmpty()) {
            fail(query, StatementFailed, sql);
            return false;
        }
    }
    return true;
}

std::unique_ptr<QSqlQuery> TPublic::OpenNewQuery(const QString &sql, const SqlParams &params)
{
    auto newQuery = std::make_unique<QSqlQuery>(conn.database());
    if (!run(*newQuery, sql, params))
        fail(*newQuery, QueryFailed, sql);
    return newQuery;
}

std::optional<QVariant> TPublic::value(const QString &sql, const SqlParams &params)
{
    if (!OpenQuery(sql, params))
        return std::nullopt;
    // No row gives an invalid QVariant, distinct from the nullopt of a failure. The value is taken
    // before finish() gives up the result.
    const QVariant first = query.next() ? query.value(0) : QVariant();
    query.finish();
    return first;
}

std::optional<int> TPublic::intValue(const QString &sql, const SqlParams &params)
{
    const std::optional<QVariant> read = value(sql, params);
    if (!read)
        return std::nullopt;
    // An invalid QVariant is null too, so no row and an SQL NULL both end as 0, such as a SUM over
    // an empty table.
    return read->isNull() ? 0 : read->toInt();
}

std::optional<bool> TPublic::exists(const QString &sql, const SqlParams &params)
{
    if (!OpenQuery(sql, params))
        return std::nullopt;
    const bool any = query.next();
    query.finish();
    return any;
}
