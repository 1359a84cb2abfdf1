#pragma once

#include "f_Public.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class ResultGrid;

// The customers' birthdays and special days that come up in a range of dates: whom to call before
// his day. Each customer keeps a month-day key ("MM-dd") of his birthday and of each special day
// that holds a date; the schema's triggers keep them, so these statements find the days through
// indexes. Getters answer std::nullopt when their statement failed (its box has been shown).
class TServDayInfoObj {
public:
    // The longest range a list takes, in days: a year.
    static constexpr int LongestRangeDays = 366;

    // One date of a range and the month-day key that falls on it. In a year without a 29 February
    // the 28th stands for both "02-28" and "02-29".
    struct RangeDay {
        QString monthDay;
        QDate date;
    };
    // The keys of the dates from first to last (at most LongestRangeDays of them), each with the
    // first date of the range it falls on, so a customer's day comes up once at most; empty when
    // last is before first.
    static QList<RangeDay> daysOfRange(const QDate &first, const QDate &last);

    // The days of the valid customers that fall from first to last, one row per customer and day,
    // in date order, then in pinyin order of the name: "档案编号", "客户名称", "纪念日" ("生日",
    // "纪念日1" to "纪念日3"), "内容" (the birthday, or the special day as written), "日期" (the
    // date it falls on in the range), "还有天数" (from today to that date), the three telephone
    // numbers "联系电话1" to "联系电话3", "消费次数" (paid visits) and "最后消费" (the day of the
    // latest). A range longer than LongestRangeDays is cut there. False after a failed statement
    // (the grid keeps what it showed).
    bool ListComingDays(ResultGrid &grid, const QDate &today, const QDate &first, const QDate &last);
    // How many days of the valid customers fall on the day (a customer with two counts twice).
    std::optional<int> CountDaysOn(const QDate &day);

private:
    TPublic sql;
};
