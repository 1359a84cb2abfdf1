/*
 * Computes the values of the reports' charts as lists of label and number: takings per payment
 * method, takings per day of a month, and the best-selling items. Each method collects a condition
 * text and its named parameters side by side, runs one statement through the shared sql member and
 * copies the rows into a list before returning, so the next call can reuse the query. A failed
 * statement gives std::nullopt, whereas an empty list means that there was nothing to show.
 */
#include "ReportClassUnit.h"

#include "BillingSql.h"
#include "StateCodes.h"

#include <QSqlQuery>

#include <vector>

using namespace BillingSql;

namespace {

// The joins and conditions of every takings figure, SumPayments's own, so that a chart's values
// add up to its report's "总计" (P the payment row, D the reservation).
const QString TakingsJoins = QStringLiteral(" FROM PAY_BILL P JOIN CONSUME C ON C.BILL_ID = P.BILL_ID "
                                            "JOIN DESTINE D ON D.DESTINE_ID = C.DESTINE_ID");

// Adds to both where and params, so the two must reach OpenQuery together. The statement must also
// carry TakingsJoins, since the condition refers to the alias D.
void addTakingsConditions(QString &where, SqlParams &params)
{
    addCondition(where, QStringLiteral("D.PAY_STATE = :paid"));
    params.insert(QStringLiteral("paid"), StateCode::Paid);
    addAccountCountedOnce(where, params);
}

} // namespace

std::optional<TChartValues> TReportInfoObj::TakingsByPayMethod(const QDate &firstDay, const QDate &lastDay)
{
    QString where;
    SqlParams params;
    addStartInRange(where, params, firstDay, lastDay);
    addTakingsConditions(where, params);
    // The LEFT JOIN keeps payments whose method number has no row in PAY_METHOD. MAX is there only
    // to pick the name, which is not part of the GROUP BY. WHERE 1 = 1 lets the collected
    // conditions simply be appended.
    if (!sql.OpenQuery(QStringLiteral("SELECT P.PAY_METHOD AS PAY_METHOD, MAX(M.PAY_METHOD_NAME) AS METHOD_NAME, "
                                      "SUM(P.DUE_CHARGE) AS TAKINGS")
                           + TakingsJoins
                           + QStringLiteral(" LEFT JOIN PAY_METHOD M ON M.PAY_METHOD = P.PAY_METHOD WHERE 1 = 1")
                           + where + QStringLiteral(" GROUP BY P.PAY_METHOD ORDER BY P.PAY_METHOD"),
                       params))
        return std::nullopt;
    TChartValues values;
    QSqlQuery &rows = sql.Query();
    while (rows.next()) {
        const double takings = rows.value(QStringLiteral("TAKINGS")).toDouble();
        // Methods whose amounts cancel out are dropped as well as those that took nothing; a
        // negative sum is kept.
        if (takings == 0)
            continue;
        QString name = rows.value(QStringLiteral("METHOD_NAME")).toString().trimmed();
        // A payment whose method has since been removed still counts, under its number.
        if (name.isEmpty())
            name = QStringLiteral("付款方式%1").arg(rows.value(QStringLiteral("PAY_METHOD")).toInt());
        values.append({name, takings});
    }
    return values;
}

std::optional<TChartValues> TReportInfoObj::TakingsByDay(const QString &month)
{
    // The first of the month serves to check the text and to give the month's length: "2024-02"
    // becomes 2024-02-01, which has 29 days.
    const QDate first = QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    // A bad month gives an empty list and not std::nullopt, since no statement has failed.
    if (month.size() != 7 || !first.isValid())
        return TChartValues();
    QString where;
    SqlParams params;
    addStartInMonth(where, params, month);
    addTakingsConditions(where, params);
    // A month holds a few thousand payments: summing them here by day keeps the statement free
    // of date functions, which differ between database engines.
    sql.setForwardOnly(true);
    const bool opened = sql.OpenQuery(QStringLiteral("SELECT D.PREPARE_TIME AS PREPARE_TIME, P.DUE_CHARGE AS DUE_CHARGE")
                                          + TakingsJoins + QStringLiteral(" WHERE 1 = 1") + where,
                                      params);
    // Switched back before the result is checked, so that a failed statement does not leave the
    // shared sql member in forward-only mode for the other methods.
    sql.setForwardOnly(false);
    if (!opened)
        return std::nullopt;
    // One slot per day, starting at zero, which is how days without takings still get their value.
    std::vector<double> days(size_t(first.daysInMonth()), 0.0);
    QSqlQuery &rows = sql.Query();
    while (rows.next()) {
        // Characters 8 and 9 of the date text are the day: "2024-03-07 18:30" gives "07", so the
        // amount goes to days[6]. Text without a number there yields 0 and is left out by the
        // range check below. The columns are read by position, so 0 and 1 must follow the order of
        // the SELECT.
        const int day = rows.value(0).toString().mid(8, 2).toInt();
        if (day >= 1 && day <= int(days.size()))
            days[size_t(day - 1)] += rows.value(1).toDouble();
    }
    TChartValues values;
    for (size_t i = 0; i < days.size(); ++i)
        values.append({QString::number(i + 1), days[i]});
    return values;
}

std::optional<TChartValues> TReportInfoObj::TopSellingItems(const QDate &firstDay, const QDate &lastDay, int resourceId,
                                                            const TLineFilter &filter, int count)
{
    // Either selection supplies conditions written for the aliases of the statement below,
    // together with their parameters, which is why the further values are added to lines.params
    // and not to a new set.
    LineSelection lines = resourceId != 0 ? paidLinesOfItem(resourceId, firstDay, lastDay, filter)
                                          : paidLinesInRange(firstDay, lastDay, filter);
    lines.params.insert(QStringLiteral("charged"), StateCode::Charged);
    lines.params.insert(QStringLiteral("refund"), StateCode::Refund);
    lines.params.insert(QStringLiteral("count"), count);
    // The goods amount's rule per item: charged lines add, refunded ones take off, free ones
    // count nothing.
    if (!sql.OpenQuery(
            QStringLiteral("SELECT MAX(B.RESOURCE_NAME) AS ITEM_NAME, SUM(CASE WHEN M.PAY_TYPE = :charged "
                           "THEN B.UNIT_CHARGE * B.RESOURCE_NUM WHEN M.PAY_TYPE = :refund "
                           "THEN -B.UNIT_CHARGE * B.RESOURCE_NUM ELSE 0.0 END) AS GOODS "
                           "FROM BILL B JOIN BILL_ACCOUNT A ON A.BILL_ID = B.BILL_ID "
                           "JOIN CONSUME C ON C.BILL_ID = B.BILL_ID JOIN DESTINE D ON D.DESTINE_ID = C.DESTINE_ID "
                           "LEFT JOIN DO_METHOD M ON M.DO_METHOD = B.DO_METHOD WHERE 1 = 1")
                + lines.where
                + QStringLiteral(" GROUP BY B.RESOURCE_ID, B.RESOURCE_NAME HAVING SUM(CASE WHEN M.PAY_TYPE = :charged "
                                 "THEN B.UNIT_CHARGE * B.RESOURCE_NUM WHEN M.PAY_TYPE = :refund "
                                 "THEN -B.UNIT_CHARGE * B.RESOURCE_NUM ELSE 0.0 END) > 0 "
                                 "ORDER BY GOODS DESC, ITEM_NAME LIMIT :count"),
            lines.params))
        return std::nullopt;
    TChartValues values;
    QSqlQuery &rows = sql.Query();
    while (rows.next())
        values.append({rows.value(QStringLiteral("ITEM_NAME")).toString().trimmed(),
                       rows.value(QStringLiteral("GOODS")).toDouble()});
    return values;
}
