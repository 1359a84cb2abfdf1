/*
 * Finds the :name placeholders in an SQL text and binds a value to each from the given parameters.
 * bindParams() takes its names from placeholderNames(), so parameters the text does not use are
 * passed over; the query must already be prepared with the same text.
 */
#include "SqlParams.h"

#include <QSqlQuery>

QStringList placeholderNames(const QString &sql)
{
    QStringList names;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            // A doubled quote, as in 'it''s :x', closes and at once reopens the literal, so :x
            // stays text.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            continue;
        }
        // "::" is a cast in some dialects, not a placeholder.
        if (c != QLatin1Char(':') || (i > 0 && sql[i - 1] == QLatin1Char(':')))
            continue;
        qsizetype end = i + 1;
        while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == QLatin1Char('_')))
            ++end;
        if (end > i + 1) {
            const QString name = sql.mid(i + 1, end - i - 1);
            if (!names.contains(name))
                names.append(name);
            i = end - 1;
        }
    }
    return names;
}

bool bindParams(QSqlQuery &query, const QString &sql, const SqlParams &params, QStringList *missing)
{
    bool complete = true;
    for (const QString &name : placeholderNames(sql)) {
        const auto found = params.constFind(name);
        if (found == params.constEnd()) {
            // Goes on after a gap, so that *missing ends up with every unbound name.
            complete = false;
            if (missing)
                missing->append(name);
            continue;
        }
        query.bindValue(QLatin1Char(':') + name, *found);
    }
    return complete;
}
