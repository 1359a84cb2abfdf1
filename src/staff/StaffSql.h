#pragma once

#include "SqlParams.h"
#include "f_Public.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace StaffSql {

// The placeholders of an IN list (":id0,:id1,…"), each id bound in params under its own name.
inline QString bindIds(const QList<int> &ids, SqlParams &params, const QString &prefix = QStringLiteral("id"))
{
    QStringList placeholders;
    for (int i = 0; i < ids.size(); ++i) {
        const QString name = prefix + QString::number(i);
        placeholders.append(QLatin1Char(':') + name);
        params.insert(name, ids.at(i));
    }
    return placeholders.join(QLatin1Char(','));
}

// Runs an INSERT … RETURNING key and reads the new key (RETURNING hands it back on every engine).
inline std::optional<int> insertReturningKey(TPublic &sql, const QString &statement, const SqlParams &params)
{
    if (!sql.OpenQuery(statement, params))
        return std::nullopt;
    QSqlQuery &row = sql.Query();
    const std::optional<int> key = row.next() ? std::optional<int>(row.value(0).toInt()) : std::nullopt;
    row.finish();
    return key;
}

} // namespace StaffSql
