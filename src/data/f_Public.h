#pragma once

#include "SqlParams.h"
#include "StatementCache.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class DbConnection;

// The one way this program runs a statement. Values are bound by name from typed values
// (SqlParams); a placeholder without a value fails the statement. No error leaves it: a failed
// statement shows one error box (the action's sentence, the statement, the database's own text
// below) and the caller sees false, an empty result or std::nullopt.
// A statement text is prepared once per connection and kept (StatementCache): later calls only
// bind and run it.
class TPublic {
public:
    TPublic();
    explicit TPublic(DbConnection &connection);

    // Runs a SELECT; the caller then reads Query(). On failure Query() is left closed.
    bool OpenQuery(const QString &sql, const SqlParams &params = {});
    // Runs a statement or a batch (statements separated by lines holding only ";").
    bool ExecSQL(const QString &sql, const SqlParams &params = {});
    // Runs one statement count times, with the values paramsOf(i) gives for i = 0 .. count - 1:
    // prepared once, then bound and run for each set (bulk writes such as an import). Stops at
    // the first failure, shows its box and returns false.
    bool ExecSQLRepeated(const QString &sql, qsizetype count, const std::function<SqlParams(qsizetype)> &paramsOf);
    // A query of the caller's own, opened (closed after a failure).
    std::unique_ptr<QSqlQuery> OpenNewQuery(const QString &sql, const SqlParams &params = {});
    void ResetQuery();

    QSqlQuery &Query() { return lease.query(); }
    const QSqlQuery &Query() const { return lease.query(); }

    // Reading every row of a large result once is faster without the query caching it.
    void setForwardOnly(bool forwardOnly) { options.forwardOnly = forwardOnly; }
    // How the server plans the statements that follow (StatementCache.h); unset: by their text.
    void setPlan(std::optional<StatementPlan> plan) { options.plan = plan; }
    // A quiet statement shows no box (the failure is logged); for callers that show a message of
    // their own, such as the login window.
    void setQuiet(bool isQuiet) { quiet = isQuiet; }

    // The first column of the first row: std::nullopt when the statement failed, an invalid
    // QVariant when it returned no row, the (possibly NULL) value otherwise.
    std::optional<QVariant> value(const QString &sql, const SqlParams &params = {});
    // The same as an int: nullopt when the statement failed; a missing row or NULL reads as 0.
    std::optional<int> intValue(const QString &sql, const SqlParams &params = {});
    // Whether the query returns any row; nullopt when it failed.
    std::optional<bool> exists(const QString &sql, const SqlParams &params = {});

    // The text of the last failure (empty after a success).
    QString lastError() const { return error; }

private:
    bool run(StatementLease &target, const QString &sql, const SqlParams &params, bool ownQuery = false);
    void fail(StatementLease &target, const QString &message, const QString &sql);

    DbConnection &conn;
    StatementLease lease;
    QString error;
    StatementOptions options;
    bool quiet = false;
};
