#pragma once

#include "ConsumeClassUnit.h"
#include "ResultGrid.h"
#include "SqlParams.h"

#include <QDate>
#include <QString>

// The conditions that the sold-line listings, the charge computations and the payment sums
// share, so that a report's list, its goods amount and its figures select the same rows.
// Aliases: D the reservation, P the payment row.
namespace BillingSql {

// Appends " AND <condition>" to where.
void addCondition(QString &where, const QString &condition);

// The reservation is paid and starts from firstDay 00:00:00 to lastDay 23:59:59.
void addPaidInRange(QString &where, SqlParams &params, const QDate &firstDay, const QDate &lastDay);
// The reservation is paid and starts in the month "yyyy-MM"; any other text selects nothing.
void addPaidInMonth(QString &where, SqlParams &params, const QString &month);
// The start time from firstDay 00:00:00 to lastDay 23:59:59, payment state not looked at.
void addStartInRange(QString &where, SqlParams &params, const QDate &firstDay, const QDate &lastDay);
void addStartInMonth(QString &where, SqlParams &params, const QString &month);
// Equality on the reservation's room type, room and customer, for the values given.
void addFilter(QString &where, SqlParams &params, const TLineFilter &filter);
// column = value, unless the value is 0.
void addEquals(QString &where, SqlParams &params, const QString &column, const QString &name, int value);
// A combined checkout writes a payment row with the account's amounts for every bill of the
// account; settlement figures take only the row of the account's own (host) bill (P the
// payment row), so the account counts once.
void addAccountCountedOnce(QString &where, SqlParams &params);

// Which paid lines a listing or a charge computation takes: conditions on the reservation (D)
// and, when a payment value narrows them, on its payment row (P).
struct LineSelection {
    QString where;
    SqlParams params;
    bool needsPayment = false;
};

// A payment column a report may narrow its lines by, with the name its value is bound as.
struct PaymentColumn {
    QString column;
    QString name;
};
inline const PaymentColumn EarnManagerColumn{QStringLiteral("P.EARN_MANAGER"), QStringLiteral("earnManager")};
inline const PaymentColumn CashierColumn{QStringLiteral("P.SY_MAN"), QStringLiteral("cashier")};
inline const PaymentColumn PayMethodColumn{QStringLiteral("P.PAY_METHOD"), QStringLiteral("payMethod")};

// Lines of reservations paid with a start from firstDay to the end of lastDay, with the filter.
LineSelection paidLinesInRange(const QDate &firstDay, const QDate &lastDay, const TLineFilter &filter);
// The same, narrowed by one payment column unless the value is 0.
LineSelection paidLinesInRange(const QDate &firstDay, const QDate &lastDay, const TLineFilter &filter,
                               const PaymentColumn &payment, int value);
// Lines of reservations paid with a start in the month "yyyy-MM".
LineSelection paidLinesInMonth(const QString &month);
// The paid lines of one menu item in a day range, with the filter.
LineSelection paidLinesOfItem(int resourceId, const QDate &firstDay, const QDate &lastDay, const TLineFilter &filter);

// A customer's paid visits: his paid reservations (D) with a bill of their own (C the consumption
// record, A its account), not merged into another room's account, whose host gets the visit.
// The FROM clause; the statement adds "D.PAY_STATE = :paid" and binds paidVisitParams().
inline const QString PaidVisitJoins = QStringLiteral(
    " FROM DESTINE D JOIN CONSUME C ON C.DESTINE_ID = D.DESTINE_ID"
    " JOIN BILL_ACCOUNT A ON A.BILL_ID = C.BILL_ID AND A.GROUP_FLAG <> :merged");
SqlParams paidVisitParams();

// What a selection whose needsPayment is set adds to its joins (B the line).
inline const QString PaymentJoin = QStringLiteral(" JOIN PAY_BILL P ON P.BILL_ID = B.BILL_ID");

// Runs a listing and shows every row of it in the grid; after a failed statement (the query
// object has shown its box) the grid keeps what it showed and the answer is false.
bool showList(TPublic &sql, ResultGrid &grid, const QString &statement, const SqlParams &params,
              const ColumnSet &hiddenFields, const ColumnSet &linkColumns = {}, const ColumnSet &moneyColumns = {});

} // namespace BillingSql
