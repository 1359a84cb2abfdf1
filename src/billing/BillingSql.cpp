#include "BillingSql.h"

#include "DbDates.h"
#include "StateCodes.h"

namespace BillingSql {

void addCondition(QString &where, const QString &condition)
{
    where += QStringLiteral(" AND ") + condition;
}

void addStartInRange(QString &where, SqlParams &params, const QDate &firstDay, const QDate &lastDay)
{
    // Both ends count. The names dayFrom and dayTo are fixed, so one statement can hold one such
    // range.
    addCondition(where, QStringLiteral("D.PREPARE_TIME BETWEEN :dayFrom AND :dayTo"));
    params.insert(QStringLiteral("dayFrom"), DbDates::dayStart(firstDay));
    params.insert(QStringLiteral("dayTo"), DbDates::dayEnd(lastDay));
}

void addStartInMonth(QString &where, SqlParams &params, const QString &month)
{
    // The month as a range on the stored text, so the index on the start time applies.
    const QDate first = QDate::fromString(month + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    addCondition(where, QStringLiteral("D.PREPARE_TIME BETWEEN :monthFrom AND :monthTo"));
    // "2024-05" gives first = 2024-05-01; "2024-13" has the right length but is no valid date.
    if (month.size() == 7 && first.isValid()) {
        params.insert(QStringLiteral("monthFrom"), DbDates::monthStart(first));
        params.insert(QStringLiteral("monthTo"), DbDates::monthEnd(first));
    } else {
        // The condition is already in the text, so both names still need values. "9" sorts after
        // "0", which makes the range empty.
        params.insert(QStringLiteral("monthFrom"), QStringLiteral("9"));
        params.insert(QStringLiteral("monthTo"), QStringLiteral("0"));
    }
}

void addPaidInRange(QString &where, SqlParams &params, const QDate &firstDay, const QDate &lastDay)
{
    addCondition(where, QStringLiteral("D.PAY_STATE = :paid"));
    params.insert(QStringLiteral("paid"), StateCode::Paid);
    addStartInRange(where, params, firstDay, lastDay);
}

void addPaidInMonth(QString &where, SqlParams &params, const QString &month)
{
    addCondition(where, QStringLiteral("D.PAY_STATE = :paid"));
    params.insert(QStringLiteral("paid"), StateCode::Paid);
    addStartInMonth(where, params, month);
}

void addEquals(QString &where, SqlParams &params, const QString &column, const QString &name, int value)
{
    // Text and value are skipped together, so no value is bound to a name the statement lacks.
    if (value == 0)
        return;
    addCondition(where, column + QStringLiteral(" = :") + name);
    params.insert(name, value);
}

void addAccountCountedOnce(QString &where, SqlParams &params)
{
    // With host bill 10 and merged bill 11 both carrying a payment row of 500, only the row of
    // bill 10 stays and the sum is 500, not 1000.
    addCondition(where, QStringLiteral("NOT EXISTS (SELECT 1 FROM BILL_ACCOUNT XA WHERE XA.BILL_ID = P.BILL_ID "
                                       "AND XA.GROUP_FLAG = :mergedBill)"));
    params.insert(QStringLiteral("mergedBill"), StateCode::Combined);
}

void addFilter(QString &where, SqlParams &params, const TLineFilter &filter)
{
    addEquals(where, params, QStringLiteral("D.ROOM_TYPE_ID"), QStringLiteral("filterRoomType"), filter.ROOM_TYPE_ID);
    addEquals(where, params, QStringLiteral("D.ROOM_ID"), QStringLiteral("filterRoom"), filter.ROOM_ID);
    addEquals(where, params, QStringLiteral("D.SERV_ID"), QStringLiteral("filterServ"), filter.SERV_ID);
}

LineSelection paidLinesInRange(const QDate &firstDay, const QDate &lastDay, const TLineFilter &filter)
{
    LineSelection lines;
    addPaidInRange(lines.where, lines.params, firstDay, lastDay);
    addFilter(lines.where, lines.params, filter);
    return lines;
}

LineSelection paidLinesInRange(const QDate &firstDay, const QDate &lastDay, const TLineFilter &filter,
                               const PaymentColumn &payment, int value)
{
    LineSelection lines = paidLinesInRange(firstDay, lastDay, filter);
    addEquals(lines.where, lines.params, payment.column, payment.name, value);
    // The same test as in addEquals: where names P exactly when the value is not 0, and the
    // statement must then add PaymentJoin.
    lines.needsPayment = value != 0;
    return lines;
}

LineSelection paidLinesInMonth(const QString &month)
{
    LineSelection lines;
    addPaidInMonth(lines.where, lines.params, month);
    return lines;
}

// Unlike the values of the filter, a resourceId of 0 is compared as it stands and does not lift
// the condition.
LineSelection paidLinesOfItem(int resourceId, const QDate &firstDay, const QDate &lastDay, const TLineFilter &filter)
{
    LineSelection lines = paidLinesInRange(firstDay, lastDay, filter);
    // The unary plus keeps the planner from walking every bill line for the item (there is no
    // index on it): the paid reservations of the range are far fewer and are found through theirs.
    addCondition(lines.where, QStringLiteral("+B.RESOURCE_ID = :resourceId"));
    lines.params.insert(QStringLiteral("resourceId"), resourceId);
    return lines;
}

SqlParams paidVisitParams()
{
    return {{QStringLiteral("paid"), StateCode::Paid}, {QStringLiteral("merged"), StateCode::Combined}};
}

bool showList(TPublic &sql, ResultGrid &grid, const QString &statement, const SqlParams &params,
              const ColumnSet &hiddenFields, const ColumnSet &linkColumns, const ColumnSet &moneyColumns)
{
    // The grid reads each row once, so the result need not be kept for scrolling back; a
    // month's lines fill a good deal faster this way.
    sql.setForwardOnly(true);
    const bool opened = sql.OpenQuery(statement, params);
    sql.setForwardOnly(false);
    if (opened)
        // Amounts line up at the right, as on paper.
        grid.ShowDataSet(sql.Query(), AllRows, linkColumns, moneyColumns, moneyColumns, {}, hiddenFields);
    return opened;
}

} // namespace BillingSql
