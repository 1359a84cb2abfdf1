#pragma once

#include "SqlParams.h"

#include <QSqlQuery>
#include <QString>

#include <memory>

class DbConnection;

// The statement object each record class owns. No error leaves it: a failed statement shows
// the error box and the caller sees an empty result or false.
class TPublic {
public:
    TPublic();
    explicit TPublic(DbConnection &connection);

    // Runs a SELECT; the caller then reads Query(). On failure Query() is left closed.
    bool OpenQuery(const QString &sql, const SqlParams &params = {});
    // Runs a statement or a batch (statements separated by lines holding only ";").
    bool ExecSQL(const QString &sql, const SqlParams &params = {});
    // A query of the caller's own, opened (closed after a failure).
    std::unique_ptr<QSqlQuery> OpenNewQuery(const QString &sql, const SqlParams &params = {});
    void ResetQuery();

    QSqlQuery &Query() { return query; }

    // Reading every row of a large result once is faster without the query caching it.
    void setForwardOnly(bool forwardOnly) { forward = forwardOnly; }

    // The first column of the first row, or an invalid value when there is none.
    QVariant scalar(const QString &sql, const SqlParams &params = {});

private:
    bool run(QSqlQuery &target, const QString &sql, const SqlParams &params);
    void fail(QSqlQuery &target, const QString &message, const QString &sql);

    DbConnection &conn;
    QSqlQuery query;
    bool forward = false;
};
