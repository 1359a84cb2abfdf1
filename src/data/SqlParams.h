#pragma once

#include <QStringList>
#include <QVariantMap>

class QSqlQuery;

// Values of a statement's ":name" placeholders. Every value from the user or from stored data
// enters SQL this way, never as statement text.
using SqlParams = QVariantMap;

// The placeholder names of a statement, in order of first appearance (quoted text is skipped).
QStringList placeholderNames(const QString &sql);

// Binds every placeholder of the prepared statement from params; a placeholder without a value
// gets missingValue.
void bindParams(QSqlQuery &query, const QString &sql, const SqlParams &params,
                const QVariant &missingValue = QVariant());
