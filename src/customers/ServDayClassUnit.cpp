#include "ServDayClassUnit.h"

#include "BillingSql.h"
#include "ResultGrid.h"
#include "StateCodes.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>

namespace {

// A customer's four days: the word a list shows for it, the key column, what the list shows of it.
struct DayColumn {
    const char *word;
    const char *keyColumn;
    const char *shown;
};
constexpr DayColumn DayColumns[] = {
    {"生日", "BIRTH_MONTH_DAY", "SUBSTR(S.BIRTHDAY, 1, 10)"},
    {"纪念日1", "PEC_ONE_MONTH_DAY", "S.PEC_ONE_DAY"},
    {"纪念日2", "PEC_TWO_MONTH_DAY", "S.PEC_TWO_DAY"},
    {"纪念日3", "PEC_THREE_MONTH_DAY", "S.PEC_THREE_DAY"},
};

QString monthDayOf(const QDate &date)
{
    return date.toString(QStringLiteral("MM-dd"));
}

// "WITH R(K, ON_DAY, DAYS_LEFT) AS (VALUES ...)": the range's keys as a table, each with the date
// it falls on and the days from today to it, so that each customer key column is joined through
// its index, one key at a time. The values are bound; their number gives the statement's shape.
QString rangeTable(const QList<TServDayInfoObj::RangeDay> &days, const QDate &today, SqlParams &params)
{
    QStringList rows;
    for (qsizetype i = 0; i < days.size(); ++i) {
        const QString n = QString::number(i);
        rows.append(QStringLiteral("(CAST(:k%1 AS TEXT), CAST(:d%1 AS TEXT), CAST(:n%1 AS INTEGER))").arg(n));
        params.insert(QStringLiteral("k") + n, days[i].monthDay);
        params.insert(QStringLiteral("d") + n, days[i].date.toString(QStringLiteral("yyyy-MM-dd")));
        params.insert(QStringLiteral("n") + n, today.daysTo(days[i].date));
    }
    return QStringLiteral("WITH R(K, ON_DAY, DAYS_LEFT) AS (VALUES %1) ").arg(rows.join(QStringLiteral(", ")));
}

} // namespace

QList<TServDayInfoObj::RangeDay> TServDayInfoObj::daysOfRange(const QDate &first, const QDate &last)
{
    QList<RangeDay> days;
    if (!first.isValid() || !last.isValid())
        return days;
    QSet<QString> taken;
    const auto add = [&](const QString &monthDay, const QDate &date) {
        if (!taken.contains(monthDay)) {
            taken.insert(monthDay);
            days.append({monthDay, date});
        }
    };
    const QDate end = std::min(last, first.addDays(LongestRangeDays - 1));
    for (QDate date = first; date <= end; date = date.addDays(1)) {
        add(monthDayOf(date), date);
        if (date.month() == 2 && date.day() == 28 && !QDate::isLeapYear(date.year()))
            add(QStringLiteral("02-29"), date);
    }
    return days;
}

bool TServDayInfoObj::ListComingDays(ResultGrid &grid, const QDate &today, const QDate &first, const QDate &last)
{
    const QList<RangeDay> days = daysOfRange(first, last);
    SqlParams params = BillingSql::paidVisitParams();
    params.insert(QStringLiteral("valid"), StateCode::Valid);
    // With no date in the range the table of keys has one that no customer has.
    const QString keys = days.isEmpty() ? QStringLiteral("WITH R(K, ON_DAY, DAYS_LEFT) AS (VALUES ('', '', 0)) ")
                                        : rangeTable(days, today, params);
    QStringList keyNames;
    for (qsizetype i = 0; i < days.size(); ++i)
        keyNames.append(QStringLiteral(":k%1").arg(i));
    const QString keyList = keyNames.isEmpty() ? QStringLiteral("''") : keyNames.join(QStringLiteral(", "));
    QStringList branches;
    for (size_t i = 0; i < std::size(DayColumns); ++i) {
        const DayColumn &day = DayColumns[i];
        const QString word = QStringLiteral("word%1").arg(i);
        params.insert(word, QString::fromUtf8(day.word));
        // The keys once more as a list: a server's planner then reads the column's index even
        // where it would rather scan the table for a join with a table of values.
        branches.append(QStringLiteral(
            "SELECT S.SERV_ID, S.SERV_NAME, CAST(:%1 AS TEXT) KIND, %2 SHOWN, R.ON_DAY, R.DAYS_LEFT, S.SERV_NBR, "
            "S.SERV_NBR2, S.SERV_NBR3 FROM R JOIN SERVICE S ON S.%3 = R.K WHERE S.STATE = :valid AND S.%3 IN (%4)")
                            .arg(word, QString::fromUtf8(day.shown), QString::fromUtf8(day.keyColumn), keyList));
    }
    // The visits are read once per customer listed, both figures in one pass over them.
    const QString statement = keys
        + QStringLiteral(", U AS MATERIALIZED (%1), "
                         "V AS MATERIALIZED (SELECT D.SERV_ID, COUNT(*) AS N, SUBSTR(MAX(D.PREPARE_TIME), 1, 10) AS LAST_DAY%2"
                         " WHERE D.PAY_STATE = :paid AND D.SERV_ID IN (SELECT SERV_ID FROM U) GROUP BY D.SERV_ID) "
                         "SELECT U.SERV_ID 档案编号, U.SERV_NAME 客户名称, U.KIND 纪念日, U.SHOWN 内容, U.ON_DAY 日期, "
                         "U.DAYS_LEFT 还有天数, U.SERV_NBR 联系电话1, U.SERV_NBR2 联系电话2, U.SERV_NBR3 联系电话3, "
                         "COALESCE(V.N, 0) 消费次数, V.LAST_DAY 最后消费 "
                         "FROM U LEFT JOIN V ON V.SERV_ID = U.SERV_ID ORDER BY U.ON_DAY, ZHKEY(U.SERV_NAME), U.SERV_ID, U.KIND")
              .arg(branches.join(QStringLiteral(" UNION ALL ")), BillingSql::PaidVisitJoins);
    // Read once, front to back: a month's days are ten thousand rows.
    sql.setForwardOnly(true);
    const bool opened = sql.OpenQuery(statement, params);
    sql.setForwardOnly(false);
    if (opened)
        grid.ShowDataSet(sql.Query(), AllRows, {}, {}, {}, {}, {});
    return opened;
}

std::optional<int> TServDayInfoObj::CountDaysOn(const QDate &day)
{
    QStringList keyParams;
    SqlParams params{{QStringLiteral("valid"), StateCode::Valid}};
    const QList<RangeDay> days = daysOfRange(day, day);
    for (qsizetype i = 0; i < days.size(); ++i) {
        keyParams.append(QStringLiteral(":k%1").arg(i));
        params.insert(QStringLiteral("k%1").arg(i), days[i].monthDay);
    }
    if (keyParams.isEmpty())
        return 0;
    QStringList counts;
    for (const DayColumn &column : DayColumns)
        counts.append(QStringLiteral("(SELECT COUNT(*) FROM SERVICE WHERE %1 IN (%2) AND STATE = :valid)")
                          .arg(QString::fromUtf8(column.keyColumn), keyParams.join(QStringLiteral(", "))));
    return sql.intValue(QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + ")), params);
}
