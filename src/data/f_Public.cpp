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
    query = QSqlQuery(conn.database());
}

bool TPublic::run(QSqlQuery &target, const QString &sql, const SqlParams &params)
{
    if (!conn.ensureOpen())
        return false;
    target = QSqlQuery(conn.database());
    target.setForwardOnly(forward);
    if (!target.prepare(sql))
        return false;
    bindParams(target, sql, params);
    return target.exec();
}

// Shows the statement's error box and leaves the failed query closed and empty.
void TPublic::fail(QSqlQuery &target, const QString &message, const QString &sql)
{
    const QSqlError error = target.lastError().isValid() ? target.lastError() : conn.database().lastError();
    qWarning("SQL error: %s", qPrintable(error.text().isEmpty() ? conn.lastError() : error.text()));
    target = QSqlQuery(conn.database());
    appMessages().error(message + QLatin1Char('\n') + sql, QStringLiteral("错误"));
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
    for (const QString &statement : splitBatch(sql)) {
        if (!run(query, statement, params)) {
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

QVariant TPublic::scalar(const QString &sql, const SqlParams &params)
{
    if (OpenQuery(sql, params) && query.next())
        return query.value(0);
    return QVariant();
}
