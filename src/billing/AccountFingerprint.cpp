/*
 * Writes an account's bills and checkout lines out as text, one per row, and hashes the whole with
 * SHA-256. The shorter overload reads the lines first and passes them on; a failed read in either
 * gives no value instead of a partial hash.
 */
#include "AccountFingerprint.h"

#include "ConsumeClassUnit.h"
#include "f_Public.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QStringList>

namespace AccountFingerprint {

namespace {

// Seventeen significant digits tell any two different doubles apart, so the smallest change of an
// amount shows: 0.1 becomes 0.10000000000000001.
QString number(double value)
{
    return QString::number(value, 'g', 17);
}

} // namespace

std::optional<QByteArray> of(int account, const QList<TCheckoutLine> &lines)
{
    TPublic sql;
    // The fixed order matters, as the same bills in another order would hash differently. The left
    // joins keep a bill that has no CONSUME or DESTINE row.
    if (!sql.OpenQuery(QStringLiteral(
            "SELECT A.BILL_ID, A.GROUP_FLAG, C.ROOM_ID, C.DESTINE_ID, D.PAY_STATE, "
            "(SELECT COUNT(*) FROM PAY_BILL P WHERE P.BILL_ID = A.BILL_ID) AS PAYMENTS FROM BILL_ACCOUNT A "
            "LEFT JOIN CONSUME C ON C.BILL_ID = A.BILL_ID LEFT JOIN DESTINE D ON D.DESTINE_ID = C.DESTINE_ID "
            "WHERE A.BILL_ACCOUNT = :account ORDER BY A.ROW_ID"),
            {{QStringLiteral("account"), account}}))
        return std::nullopt;
    QStringList parts{QString::number(account)};
    QSqlQuery &bills = sql.Query();
    while (bills.next()) {
        QStringList bill;
        // The 6 must match the columns selected above; one added there is left out of the hash
        // until this changes.
        for (int column = 0; column < 6; ++column)
            bill.append(bills.value(column).toString().trimmed());
        parts.append(QStringLiteral("bill ") + bill.join(QLatin1Char('|')));
    }
    sql.ResetQuery();
    for (const TCheckoutLine &line : lines)
        parts.append(QStringList{QStringLiteral("line"), QString::number(line.billId), QString::number(line.rowId),
                                 QString::number(line.itemId), line.itemName, line.methodName,
                                 QString::number(int(line.charge)), number(line.price), number(line.quantity),
                                 line.discountable ? QStringLiteral("1") : QStringLiteral("0"),
                                 number(line.storedRate), number(line.handWritten)}
                         .join(QLatin1Char('|')));
    return QCryptographicHash::hash(parts.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256);
}

std::optional<QByteArray> of(int account)
{
    const std::optional<QList<TCheckoutLine>> lines = TBillInfoObj().GetCheckoutLines(account);
    if (!lines)
        return std::nullopt;
    return of(account, *lines);
}

} // namespace AccountFingerprint
