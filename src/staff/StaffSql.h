#pragma once

#include "SqlParams.h"

#include <QList>
#include <QString>
#include <QStringList>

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

} // namespace StaffSql
