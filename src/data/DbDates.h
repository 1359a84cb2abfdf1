#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Dates are stored as text "yyyy-MM-dd HH:mm:ss", so text order is time order. Day and month
// conditions are written as ranges on the column with these limits, never as a function of the
// column, so indexes apply.
namespace DbDates {

inline QString dateTime(const QDateTime &when) { return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
inline QString dayStart(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }
inline QString dayEnd(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"); }
inline QString monthStart(const QDate &anyDayOfMonth) { return dayStart(QDate(anyDayOfMonth.year(), anyDayOfMonth.month(), 1)); }
inline QString monthEnd(const QDate &anyDayOfMonth)
{
    const QDate first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
    return dayEnd(first.addMonths(1).addDays(-1));
}
// The value to bind for an optional date and time: its text, or NULL when it is not set.
QVariant dateTimeOrNull(const QDateTime &when);
// The same for a date stored as its day's start.
QVariant dateOrNull(const QDate &day);

// A stored text back to a date and time; date-only texts are accepted too.
QDateTime parse(const QString &text);

} // namespace DbDates
