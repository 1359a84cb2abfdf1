#pragma once

#include <QStringList>
#include <QVariantMap>

class QSqlQuery;

// Values of a statement's ":name" placeholders. Every value from the user or from stored data
// enters SQL this way, never as statement text.
using SqlParams = QVariantMap;

// The placeholder names of a statement, in order of first appearance (quoted text is skipped).
QStringList placeholderNames(const QString &sql);

// Binds every placeholder of the prepared statement from params. A placeholder without a value
// binds nothing and is returned in missing: a misspelt name must fail the statement rather than
// store NULL. Callers that mean NULL pass QVariant() for the name. Names in params that the
// statement does not use are ignored (a batch shares one set of values).
bool bindParams(QSqlQuery &query, const QString &sql, const SqlParams &params,
                QStringList *missing = nullptr);
