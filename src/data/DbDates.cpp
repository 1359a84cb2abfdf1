/*
 * Converts between optional Qt dates and their stored text; an invalid date becomes a NULL of
 * string type.
 */
#include "DbDates.h"

namespace DbDates {

QVariant dateTimeOrNull(const QDateTime &when)
{
    return when.isValid() ? QVariant(dateTime(when)) : QVariant(QMetaType(QMetaType::QString));
}

QVariant dateOrNull(const QDate &day)
{
    return day.isValid() ? QVariant(dayStart(day)) : QVariant(QMetaType(QMetaType::QString));
}

QDateTime parse(const QString &text)
{
    const QString t = text.trimmed();
    QDateTime when = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!when.isValid())
        when = QDateTime::fromString(t, Qt::ISODate);
    // Text with an unreadable time keeps its day: "2024-03-05 xx" gives midnight of 2024-03-05. An
    // unreadable day gives an invalid result.
    if (!when.isValid())
        when = QDateTime(QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return when;
}

} // namespace DbDates
