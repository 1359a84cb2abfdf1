#pragma once

#include "ConsumeClassUnit.h"
#include "f_Public.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// One value of a report chart: a slice, a bar or a day.
struct TChartValue {
    QString label;
    double value = 0;
};
using TChartValues = QList<TChartValue>;

// The figures behind the reports' charts. They select the same reservations and payments as the
// listings and sums they stand beside, so a chart never tells another story than its report:
// takings are amounts due of paid reservations by their booked start, a combined account once.
// std::nullopt when the statement failed (its error box has been shown).
class TReportInfoObj {
public:
    // The takings of the days per payment method, by method number; methods without takings
    // are left out.
    std::optional<TChartValues> TakingsByPayMethod(const QDate &firstDay, const QDate &lastDay);
    // The takings of every day of the month "yyyy-MM", labelled by the day's number ("1" ..
    // "31"), days without takings included; empty for a text that is no month.
    std::optional<TChartValues> TakingsByDay(const QString &month);
    // The items with the largest goods amount (charged minus refunded) among the paid lines of
    // the days, for one item (0: every item) and the filter; at most count, largest first,
    // only those above 0.
    std::optional<TChartValues> TopSellingItems(const QDate &firstDay, const QDate &lastDay, int resourceId,
                                                const TLineFilter &filter, int count = 10);

private:
    TPublic sql;
};
