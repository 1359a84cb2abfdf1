/*
 * Stores, reads and sums the payment rows of PAY_BILL and derives a customer's visit figures from
 * them. Each statement runs through the object's single sql member, so a method takes the columns
 * it needs from that query before another statement is run. A successful insert or delete
 * announces a Payments change for its bill, while the reading methods announce nothing. The
 * customer queries share the PaidVisitJoins text and the parameters from customerParams. Because
 * each bill of an account carries the amounts of the whole account, the queries must take care not
 * to add one account up several times.
 */
#include "PayBillClassUnit.h"

#include "BillingSql.h"
#include "ChangeFeed.h"
#include "AppState.h"
#include "Clock.h"
#include "DbDates.h"
#include "ResultGrid.h"
#include "StateCodes.h"

#include <QSqlQuery>

using namespace BillingSql;

namespace {


// Neither caller inserts :paid itself, although their statements use it, so they rely on
// paidVisitParams to supply it.
SqlParams customerParams(int servId)
{
    SqlParams params = paidVisitParams();
    params.insert(QStringLiteral("servId"), servId);
    return params;
}

} // namespace

// ROW_ID is left out of the column list and so is never taken from the record. A null CREATE_DATE
// is stored as the application clock's current time. The change is announced only after the insert
// succeeded, so a failed insert returns false without telling anybody.
bool TPayBillInfoObj::AddPayBill(const TPayBill &payBill)
{
    const bool added = sql.ExecSQL(
        QStringLiteral("INSERT INTO PAY_BILL (BILL_ID, BILL_ACCOUNT, PAY_METHOD, CARD_FEE_CHARGE, ROOM_CHARGE, "
                       "PEC_CHARGE, PEC_FEE_CHARGE, DUE_CHARGE, REAL_CHARGE, EARN_MANAGER, EARN_MANAGER_NAME, "
                       "CREATE_DATE, STATE, DEPICTION, SY_MAN, SY_MAN_NAME) VALUES (:billId, :account, "
                       ":payMethod, :cardFee, :roomCharge, :pecCharge, :pecFee, :due, :real, :earnManager, "
                       ":earnManagerName, :createDate, :state, :depiction, :syMan, :syManName)"),
        {{"billId", payBill.BILL_ID},
         {"account", payBill.BILL_ACCOUNT},
         {"payMethod", payBill.PAY_METHOD},
         {"cardFee", payBill.CARD_FEE_CHARGE},
         {"roomCharge", payBill.ROOM_CHARGE},
         {"pecCharge", payBill.PEC_CHARGE},
         {"pecFee", payBill.PEC_FEE_CHARGE},
         {"due", payBill.DUE_CHARGE},
         {"real", payBill.REAL_CHARGE},
         {"earnManager", payBill.EARN_MANAGER},
         {"earnManagerName", payBill.EARN_MANAGER_NAME},
         {"createDate", DbDates::dateTime(payBill.CREATE_DATE.isNull() ? appClock().now() : payBill.CREATE_DATE)},
         {"state", payBill.STATE},
         {"depiction", payBill.DEPICTION},
         {"syMan", payBill.SY_MAN},
         {"syManName", payBill.SY_MAN_NAME}});
    if (added)
        announceChange(DeskChange::ofBill(DeskChange::Payments, payBill.BILL_ID));
    return added;
}

// Success means the statement ran: the number of deleted rows is not looked at, and the change is
// announced in either case.
bool TPayBillInfoObj::DeletePayBill(int billId)
{
    if (!sql.ExecSQL(QStringLiteral("DELETE FROM PAY_BILL WHERE BILL_ID = :billId"), {{"billId", billId}}))
        return false;
    announceChange(DeskChange::ofBill(DeskChange::Payments, billId));
    return true;
}

// Takes the row with the lowest ROW_ID when a bill has several. A failed statement and a bill
// without a row both give false, so a caller cannot tell them apart from the result alone.
bool TPayBillInfoObj::GetPayBill(int billId, TPayBill &payBill)
{
    if (!sql.OpenQuery(QStringLiteral("SELECT ROW_ID, BILL_ID, BILL_ACCOUNT, PAY_METHOD, CARD_FEE_CHARGE, ROOM_CHARGE, "
                                      "PEC_CHARGE, PEC_FEE_CHARGE, DUE_CHARGE, REAL_CHARGE, EARN_MANAGER, "
                                      "EARN_MANAGER_NAME, CREATE_DATE, STATE, DEPICTION, SY_MAN, SY_MAN_NAME "
                                      "FROM PAY_BILL WHERE BILL_ID = :billId ORDER BY ROW_ID LIMIT 1"),
                       {{"billId", billId}})
        || !sql.Query().next())
        return false;
    const QSqlQuery &row = sql.Query();
    // Columns are looked up by name, so the order of the SELECT may change, but a name missing
    // from it yields an invalid QVariant that reads as 0 or an empty text.
    const auto column = [&row](const char *name) { return row.value(QLatin1String(name)); };
    payBill.ROW_ID = column("ROW_ID").toInt();
    payBill.BILL_ID = column("BILL_ID").toInt();
    payBill.BILL_ACCOUNT = column("BILL_ACCOUNT").toInt();
    payBill.PAY_METHOD = column("PAY_METHOD").toInt();
    payBill.CARD_FEE_CHARGE = column("CARD_FEE_CHARGE").toDouble();
    payBill.ROOM_CHARGE = column("ROOM_CHARGE").toDouble();
    payBill.PEC_CHARGE = column("PEC_CHARGE").toDouble();
    payBill.PEC_FEE_CHARGE = column("PEC_FEE_CHARGE").toDouble();
    payBill.DUE_CHARGE = column("DUE_CHARGE").toDouble();
    payBill.REAL_CHARGE = column("REAL_CHARGE").toDouble();
    payBill.EARN_MANAGER = column("EARN_MANAGER").toInt();
    payBill.EARN_MANAGER_NAME = column("EARN_MANAGER_NAME").toString();
    payBill.CREATE_DATE = DbDates::parse(column("CREATE_DATE").toString());
    // Blanks around the stored code are dropped, so a padded value reads the same as the bare
    // code.
    payBill.STATE = column("STATE").toString().trimmed();
    payBill.DEPICTION = column("DEPICTION").toString();
    payBill.SY_MAN = column("SY_MAN").toInt();
    payBill.SY_MAN_NAME = column("SY_MAN_NAME").toString();
    return true;
}

// The answer has three states. An optional holding false still tests as true, so a caller must
// check for std::nullopt first and then look at the value, as Confirm does for every bill.
std::optional<bool> TPayBillInfoObj::HasPayBill(int billId)
{
    return sql.exists(QStringLiteral("SELECT BILL_ID FROM PAY_BILL WHERE BILL_ID = :billId"), {{"billId", billId}});
}

// The condition on B.BILL_ID discards the unmatched rows of the LEFT JOIN, so it works like an
// inner join: a bill whose method number is not in PAY_METHOD gives no name, just like a bill
// without a payment row.
std::optional<QString> TPayBillInfoObj::GetPayMethodNameOfBill(int billId)
{
    const std::optional<QVariant> name = sql.value(
        QStringLiteral("SELECT A.PAY_METHOD_NAME FROM PAY_METHOD A LEFT JOIN PAY_BILL B ON A.PAY_METHOD = B.PAY_METHOD "
                       "WHERE B.BILL_ID = :billId ORDER BY B.ROW_ID LIMIT 1"),
        {{"billId", billId}});
    if (!name)
        return std::nullopt;
    return name->toString();
}

std::optional<TCustomerFigures> TPayBillInfoObj::GetCustomerFigures(int servId)
{
    // The payment rows of the largest and the latest are found through the account, so a host
    // is credited with what his whole combined checkout came to.
    const QString paid = QStringLiteral(" WHERE D.SERV_ID = :servId AND D.PAY_STATE = :paid");
    // Through the account a visit meets one payment row per bill. With bills 10 and 11 on one
    // account due 300, both rows hold 300: MAX gives 300, but SUM would give 600. That is why
    // TOTAL joins on BILL_ID instead and LAST stops at one row.
    const QString byAccount =
        QStringLiteral(" JOIN PAY_BILL P ON P.BILL_ACCOUNT = A.BILL_ACCOUNT JOIN SERVICE S ON S.SERV_ID = D.SERV_ID");
    SqlParams figureParams = customerParams(servId);
    figureParams.insert(QStringLiteral("booked"), StateCode::Booked);
    // Each figure is its own subquery, so each can have its own joins and the outer SELECT still
    // returns one row. "Latest" means the highest DESTINE_ID, not the latest date. LAST_ROOM looks
    // at DESTINE alone, so it can belong to another reservation than LAST.
    if (!sql.OpenQuery(QStringLiteral("SELECT (SELECT COUNT(*)") + PaidVisitJoins + paid + QStringLiteral(") AS VISITS, "
                           "(SELECT SUM(P.DUE_CHARGE)") + PaidVisitJoins
                           + QStringLiteral(" JOIN PAY_BILL P ON P.BILL_ID = A.BILL_ID") + paid + QStringLiteral(") AS TOTAL, "
                           "(SELECT MAX(P.DUE_CHARGE)") + PaidVisitJoins + byAccount + paid + QStringLiteral(") AS LARGEST, "
                           "(SELECT P.DUE_CHARGE") + PaidVisitJoins + byAccount + paid
                           + QStringLiteral(" ORDER BY D.DESTINE_ID DESC, P.ROW_ID LIMIT 1) AS LAST, "
                             "(SELECT R.ROOM_NAME FROM DESTINE R WHERE R.DESTINE_ID = (SELECT MAX(X.DESTINE_ID) "
                             "FROM DESTINE X WHERE X.SERV_ID = :servId AND X.PAY_STATE = :paid)) AS LAST_ROOM, "
                             "(SELECT COUNT(*) FROM DESTINE N WHERE N.SERV_ID = :servId AND N.PAY_STATE = :booked "
                             "AND N.NO_SHOW_TIME IS NOT NULL) AS NO_SHOWS"),
                       figureParams))
        return std::nullopt;
    TCustomerFigures figures;
    QSqlQuery &row = sql.Query();
    if (row.next()) {
        figures.visits = row.value(0).toInt();
        figures.total = row.value(1).toDouble();
        figures.largest = row.value(2).toDouble();
        figures.last = row.value(3).toDouble();
        figures.lastRoom = row.value(4).toString();
        figures.noShows = row.value(5).toInt();
    }
    // Only one row is wanted, so the query is ended here instead of staying active until the next
    // statement.
    sql.Query().finish();
    return figures;
}

// Fifteen significant digits drop trailing zeros and hide binary rounding noise: 120.0 gives "120"
// and 0.1 + 0.2 gives "0.3". From 1e15 upwards the text switches to exponent notation.
QString TPayBillInfoObj::FigureText(double value)
{
    return QString::number(value, 'g', 15);
}

std::optional<TCustomerStats> TPayBillInfoObj::ShowCustomerStats(int servId, StatsMenu &menu)
{
    const std::optional<TCustomerFigures> figures = GetCustomerFigures(servId);
    if (!figures)
        return std::nullopt;
    TCustomerStats stats;
    stats.Last = FigureText(figures->last);
    stats.Count = QString::number(figures->visits);
    stats.Total = FigureText(figures->total);
    // The average is worked out from the total as shown, parsed back from its text. A total of
    // 1000 over 3 visits gives "333.333333333333"; no visits gives "0" and avoids a division by
    // zero.
    stats.Average = figures->visits < 1 ? QStringLiteral("0") : FigureText(stats.Total.toDouble() / figures->visits);
    stats.Largest = FigureText(figures->largest);

    // The menu is touched only once the figures are read, so a failed read leaves its old entries
    // alone. Total is not among the entries and reaches the caller only through the result.
    menu.clear();
    menu.addItem(QStringLiteral("最后消费额:") + stats.Last);
    menu.addItem(QStringLiteral("平均消费额:") + stats.Average);
    menu.addItem(QStringLiteral("最大消费额:") + stats.Largest);
    menu.addItem(QStringLiteral("消费数:") + stats.Count);
    menu.popupAtMouse();
    return stats;
}

bool TPayBillInfoObj::ListCustomerConsumption(ConsumptionScope scope, int servId, ResultGrid &grid,
                                              const QDate &firstDay, const QDate &lastDay)
{
    QString where;
    SqlParams params = customerParams(servId);
    // Without the customer condition the statement has no :servId, so the parameter is taken out
    // to keep parameters and placeholders matched.
    if (scope == ConsumptionScope::Everybody)
        params.remove(QStringLiteral("servId"));
    else
        addCondition(where, QStringLiteral("D.SERV_ID = :servId"));
    // lastDay counts only together with firstDay; when firstDay is null it is ignored.
    if (!firstDay.isNull()) {
        addCondition(where, QStringLiteral("C.CREATE_DATE BETWEEN :dayFrom AND :dayTo"));
        params.insert(QStringLiteral("dayFrom"), DbDates::dayStart(firstDay));
        params.insert(QStringLiteral("dayTo"), DbDates::dayEnd(lastDay));
    }
    // The inner join to PAY_BILL leaves out visits without a payment row, whereas the LEFT JOINs
    // keep a visit whose payment method, room type or card is not found and leave that column
    // empty.
    const QString statement =
        QStringLiteral("SELECT D.SERV_ID AS \"档案编号\", D.SERV_NAME AS \"姓名\", D.DESTINE_NBR AS \"来电号码\", "
                       "C.CREATE_DATE AS \"消费时间\", P.DUE_CHARGE AS \"消费金额\", "
                       "M.PAY_METHOD_NAME AS \"付款方式\", :linkText AS \"消费情况\", "
                       "D.DESTINE_ID AS \"预定档案编号\", D.PREPARE_TIME AS \"开始时间\", "
                       "T.ROOM_TYPE_NAME AS \"客房类型名称\", D.ROOM_NAME AS \"客房名称\", K.CARD_NAME AS \"所持卡\"")
        + PaidVisitJoins
        + QStringLiteral(" JOIN PAY_BILL P ON P.BILL_ID = A.BILL_ID"
                         " LEFT JOIN PAY_METHOD M ON M.PAY_METHOD = P.PAY_METHOD"
                         " LEFT JOIN ROOM_TYPE T ON T.ROOM_TYPE_ID = D.ROOM_TYPE_ID"
                         " LEFT JOIN CARD K ON K.CARD_ID = D.CARD_ID"
                         " WHERE D.PAY_STATE = :paid")
        + where + QStringLiteral(" ORDER BY C.CREATE_DATE, C.BILL_ID");
    params.insert(QStringLiteral("linkText"), QStringLiteral("查看消费情况"));
    // The numbers are column positions in the SELECT counted from 1: 7 is the link text and 8 to
    // 12 run from DESTINE_ID to CARD_NAME. Adding or moving a column means changing them too.
    return showList(sql, grid, statement, params, {8, 9, 10, 11, 12}, {7});
}

std::optional<TPaymentSums> TPayBillInfoObj::SumPayments(PaymentSumMode mode, const QDate &firstDay,
                                                         const QDate &lastDay, const QString &month,
                                                         int earnManager, int cashier, int payMethod)
{
    QString where;
    SqlParams params{{"paid", StateCode::Paid}};
    if (mode == PaymentSumMode::Month) {
        addStartInMonth(where, params, month);
    } else {
        addStartInRange(where, params, firstDay, lastDay);
        if (mode == PaymentSumMode::Narrowed) {
            // Only one filter is applied: with earnManager 7 and cashier 3 the cashier is ignored.
            // With all three at 0 the last branch still runs and compares PAY_METHOD with 0.
            if (earnManager != 0)
                addEquals(where, params, QStringLiteral("P.EARN_MANAGER"), QStringLiteral("earnManager"), earnManager);
            else if (cashier != 0)
                addEquals(where, params, QStringLiteral("P.SY_MAN"), QStringLiteral("cashier"), cashier);
            else
                addEquals(where, params, QStringLiteral("P.PAY_METHOD"), QStringLiteral("payMethod"), payMethod);
        }
    }
    // Needed because each bill of an account has a row with the full amounts: two rooms settled
    // together for 500 would otherwise add up to 1000.
    addAccountCountedOnce(where, params);
    if (!sql.OpenQuery(QStringLiteral("SELECT SUM(P.CARD_FEE_CHARGE), SUM(P.ROOM_CHARGE), SUM(P.PEC_CHARGE), "
                                      "SUM(P.PEC_FEE_CHARGE), SUM(P.DUE_CHARGE) FROM PAY_BILL P "
                                      "JOIN CONSUME C ON C.BILL_ID = P.BILL_ID "
                                      "JOIN DESTINE D ON D.DESTINE_ID = C.DESTINE_ID WHERE D.PAY_STATE = :paid")
                           + where,
                       params))
        return std::nullopt;
    // SUM without GROUP BY returns a row even when nothing matches; its NULLs become 0, so an
    // empty period gives zero sums, and std::nullopt is left for a failed statement.
    TPaymentSums sums;
    if (!sql.Query().next())
        return sums;
    const QSqlQuery &row = sql.Query();
    sums.CARD_FEE_CHARGE = row.value(0).toDouble();
    sums.ROOM_CHARGE = row.value(1).toDouble();
    sums.PEC_CHARGE = row.value(2).toDouble();
    sums.PEC_FEE_CHARGE = row.value(3).toDouble();
    sums.DUE_CHARGE = row.value(4).toDouble();
    return sums;
}
