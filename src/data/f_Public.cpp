/*
 * Runs SQL text with named values through the connection's statement cache and turns a failure
 * into a log line, a closed query and, unless quiet, one message box. OpenQuery and the ExecSQL
 * methods share one lease, so a new statement replaces the result that Query() was showing;
 * OpenNewQuery takes a lease of its own and hands its query over. The typed readers go through
 * OpenQuery and finish the lease once they have looked at the first row.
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
    lease.reset(QSqlQuery(conn.database()));
}

bool TPublic::run(StatementLease &target, const QString &sql, const SqlParams &params, bool ownQuery)
{
    // Cleared before the connection is tried, so lastError() speaks of the latest run alone.
    error.clear();
    if (!conn.ensureOpen()) {
        error = conn.lastError();
        return false;
    }
    // ownQuery is set on a copy, so it does not stick to the statements that follow.
    StatementOptions how = options;
    how.ownQuery = ownQuery;
    return conn.statements()->run(sql, params, how, target, &error);
}

// Shows the statement's error box and leaves the failed query closed and empty.
void TPublic::fail(StatementLease &target, const QString &message, const QString &sql)
{
    if (error.trimmed().isEmpty())
        error = conn.lastError();
    qWarning("SQL error: %s\n%s", qPrintable(error), qPrintable(sql));
    target.reset(QSqlQuery(conn.database()));
    if (quiet)
        return;
    QString text = message + QLatin1Char('\n') + sql;
    if (!error.trimmed().isEmpty())
        text += QLatin1Char('\n') + error.trimmed();
    appMessages().error(text, QStringLiteral("错误"));
}

bool TPublic::OpenQuery(const QString &sql, const SqlParams &params)
{
    if (run(lease, sql, params))
        return true;
    fail(lease, QueryFailed, sql);
    return false;
}

bool TPublic::ExecSQL(const QString &sql, const SqlParams &params)
{
    lease.release();
    // The batch stops at its first failing statement. Those before it have already run, and only a
    // transaction of the caller can take them back; the box shows the whole batch.
    for (const QString &statement : splitBatch(sql)) {
        if (!run(lease, statement, params)) {
            fail(lease, StatementFailed, sql);
            return false;
        }
    }
    return true;
}

bool TPublic::ExecSQLRepeated(const QString &sql, qsizetype count,
                              const std::function<SqlParams(qsizetype)> &paramsOf)
{
    lease.release();
    for (qsizetype i = 0; i < count; ++i) {
        if (!run(lease, sql, paramsOf(i))) {
            fail(lease, StatementFailed, sql);
            return false;
        }
    }
    return true;
}

std::unique_ptr<QSqlQuery> TPublic::OpenNewQuery(const QString &sql, const SqlParams &params)
{
    StatementLease own;
    if (!run(own, sql, params, true))
        fail(own, QueryFailed, sql);
    return std::make_unique<QSqlQuery>(own.takeOwn());
}

std::optional<QVariant> TPublic::value(const QString &sql, const SqlParams &params)
{
    if (!OpenQuery(sql, params))
        return std::nullopt;
    QSqlQuery &query = Query();
    // The value is taken out before finish() gives the result up.
    const QVariant first = query.next() ? query.value(0) : QVariant();
    lease.finish();
    return first;
}

std::optional<int> TPublic::intValue(const QString &sql, const SqlParams &params)
{
    const std::optional<QVariant> read = value(sql, params);
    if (!read)
        return std::nullopt;
    // toInt() also gives 0 for text that is not a number.
    return read->isNull() ? 0 : read->toInt();
}

std::optional<bool> TPublic::exists(const QString &sql, const SqlParams &params)
{
    if (!OpenQuery(sql, params))
        return std::nullopt;
    const bool any = Query().next();
    lease.finish();
    return any;
}
