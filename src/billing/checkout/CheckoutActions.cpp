/*
 * Prices, settles and reopens the account behind a reservation, going from the reservation to its
 * bill, from the bill to the account and from there to all bills of the account. Review only
 * reads, and hands out a fingerprint of the account and lines it priced. Confirm can take that
 * fingerprint back, prices the account again inside its transaction and then writes; Undo takes
 * the same writes back. In both units of work a step returns std::nullopt for a failed statement,
 * refused() when a rule forbids going on and done() at the end, and only the last has its done
 * flag set.
 */
#include "CheckoutActions.h"

#include "AccountFingerprint.h"
#include "ConsumeClassUnit.h"
#include "DestineClassUnit.h"
#include "RoomClassUnit.h"

#include "AuditLog.h"
#include "StateCodes.h"
#include "UnitOfWork.h"

#include "AppState.h"
#include "Clock.h"

#include <functional>

namespace CheckoutActions {

namespace {

const QString ConfirmFailed = QStringLiteral("结账失败！");
const QString UndoFailed = QStringLiteral("还原失败！");

// done keeps its default false, which marks the unit of work as not to be kept. The refusal stays
// None when the reason is not one of the CheckoutRefusal cases, such as an account already paid.
TCheckoutResult refused(const QString &text, CheckoutRefusal refusal = CheckoutRefusal::None)
{
    TCheckoutResult result;
    result.text = text;
    result.refusal = refusal;
    return result;
}

// One unit of work (RunUnitOfWork); a failed step gives the failure text.
TCheckoutResult runUnit(const QString &failureText, const std::function<std::optional<TCheckoutResult>()> &steps)
{
    // The second argument tells RunUnitOfWork which results count as success. A refusal keeps its
    // own text, and only an empty result is replaced by the failure text.
    return RunUnitOfWork<TCheckoutResult>(steps, [](const TCheckoutResult &result) { return result.done; })
        .value_or(refused(failureText));
}

TCheckoutResult done(const QString &text, const TCheckoutAmounts &amounts = {})
{
    TCheckoutResult result;
    result.done = true;
    result.text = text;
    result.amounts = amounts;
    return result;
}

// Account 12 with bills 12 and 15 gives "BILL_ACCOUNT=12 BILL_ID=12 BILL_ID=15".
QString auditKeys(int account, const QList<int> &bills)
{
    QStringList keys{QStringLiteral("BILL_ACCOUNT=%1").arg(account)};
    for (int bill : bills)
        keys.append(QStringLiteral("BILL_ID=%1").arg(bill));
    return keys.join(QLatin1Char(' '));
}

// Rounds to a whole number, so 88.6 gives "89". Negative zero compares equal to 0 and is replaced,
// as it could otherwise be printed with a minus sign.
QString wholeText(double value)
{
    return QString::number(value == 0 ? 0.0 : value, 'f', 0);
}

// The discounts and the room fee come from the figures typed, the service charge and the amount
// due from the computed amounts. Apart from BILL_ID the rows of one account carry the same values,
// though the clock is read anew for each, so their times may differ slightly.
TPayBill paymentOf(const TCheckoutRequest &request, int bill, int account, const TCheckoutAmounts &amounts)
{
    TPayBill row;
    row.BILL_ID = bill;
    row.BILL_ACCOUNT = account;
    row.PAY_METHOD = request.payMethod;
    row.CARD_FEE_CHARGE = request.figures.cardDiscount;
    row.ROOM_CHARGE = request.figures.roomFee;
    row.PEC_FEE_CHARGE = request.figures.wholeDiscount;
    row.PEC_CHARGE = amounts.serviceCharge;
    row.DUE_CHARGE = amounts.due;
    row.REAL_CHARGE = 0;
    row.EARN_MANAGER = request.earnManager;
    row.EARN_MANAGER_NAME = request.earnManagerName;
    row.CREATE_DATE = appClock().now();
    row.STATE = StateCode::Valid;
    row.DEPICTION = request.remark;
    row.SY_MAN = request.cashier;
    row.SY_MAN_NAME = request.cashierName;
    return row;
}

} // namespace

std::optional<TCheckoutReview> Review(int destineId, const TCheckoutFigures &figures)
{
    TCheckoutReview review;
    TBillInfoObj bills;
    const std::optional<int> bill = bills.GetBillIdOfDestine(destineId);
    if (!bill)
        return std::nullopt;
    review.billId = *bill;
    // No bill is a valid answer here and not a failure: the review goes back with account 0 and no
    // lines.
    if (review.billId <= 0)
        return review;
    // Each read runs only if the one before it succeeded, so the single test of paid covers all
    // three.
    const std::optional<int> account = bills.GetAccountOfBill(review.billId);
    const std::optional<QList<TCheckoutLine>> lines = account ? bills.GetCheckoutLines(*account) : std::nullopt;
    const std::optional<bool> paid = lines ? TDestineInfoObj().HasPayState(destineId, StateCode::Paid) : std::nullopt;
    if (!paid)
        return std::nullopt;
    review.account = *account;
    review.lines = *lines;
    // Taken from the very lines that are priced below, so that Confirm can compare them with the
    // lines it reads later.
    const std::optional<QByteArray> fingerprint = AccountFingerprint::of(review.account, review.lines);
    if (!fingerprint)
        return std::nullopt;
    review.fingerprint = *fingerprint;
    TPayBill payment;
    // A paid reservation for which no payment row is read falls through to the computed amounts.
    if (*paid && TPayBillInfoObj().GetPayBill(review.billId, payment)) {
        // What was settled: the lines' rates as stored, the amounts of the payment row.
        review.payment = payment;
        review.amounts = Checkout::settled(review.lines);
        review.amounts.due = payment.DUE_CHARGE;
        review.amounts.serviceCharge = payment.PEC_CHARGE;
        // Rebuilt from the lines and the payment row: goods 200, hand-written 30, line discounts
        // 20 and room 300 give a bill of 510; a card discount of 10 and a whole discount of 50
        // then leave a subtotal of 450.
        review.amounts.bill = review.amounts.goods + review.amounts.handWritten - review.amounts.lineDiscounts
            + payment.ROOM_CHARGE;
        review.amounts.subtotal = review.amounts.bill - payment.CARD_FEE_CHARGE - payment.PEC_FEE_CHARGE;
        return review;
    }
    review.amounts = Checkout::compute(figures, review.lines);
    review.refusal = Checkout::refusal(figures, review.amounts);
    review.refusalText = Checkout::refusalText(review.refusal, figures, review.amounts);
    return review;
}

// All checks come before the first write, and the amounts are fixed before any rate is stored in
// the lines.
TCheckoutResult Confirm(const TCheckoutRequest &request)
{
    return runUnit(ConfirmFailed, [&request]() -> std::optional<TCheckoutResult> {
        TBillInfoObj lines;
        const std::optional<int> bill = lines.GetBillIdOfDestine(request.destineId);
        // A reservation without a bill or account ends as a failure here, unlike in Undo, which
        // refuses it.
        const std::optional<int> account = bill && *bill > 0 ? lines.GetAccountOfBill(*bill) : std::nullopt;
        const std::optional<bool> paid =
            account && *account > 0 ? TDestineInfoObj().HasPayState(request.destineId, StateCode::Paid) : std::nullopt;
        if (!paid)
            return std::nullopt;
        if (*paid)
            return refused(QStringLiteral("已经结过账！"));

        // Priced inside the transaction, from the lines as they stand under the write lock.
        const std::optional<QList<TCheckoutLine>> priced = lines.GetCheckoutLines(*account);
        const std::optional<QList<int>> bills = priced ? lines.GetBillsOfAccount(*account) : std::nullopt;
        if (!bills)
            return std::nullopt;
        // Compared under the write lock: no desk can change the account between this and the writes.
        if (!request.seen.isEmpty()) {
            // The fingerprint covers the account and its lines but not the figures typed. The
            // refusal is given empty amounts because nothing has been computed yet at this point.
            const std::optional<QByteArray> now = AccountFingerprint::of(*account, *priced);
            if (!now)
                return std::nullopt;
            if (*now != request.seen)
                return refused(Checkout::refusalText(CheckoutRefusal::ChangedElsewhere, request.figures, {}),
                               CheckoutRefusal::ChangedElsewhere);
        }
        // The same calculation and rules as in Review, so an unchanged account with the same
        // figures gives the amounts the cashier saw.
        const TCheckoutAmounts amounts = Checkout::compute(request.figures, *priced);
        const CheckoutRefusal refusal = Checkout::refusal(request.figures, amounts);
        if (refusal != CheckoutRefusal::None)
            return refused(Checkout::refusalText(refusal, request.figures, amounts), refusal);

        TPayBillInfoObj payments;
        // A bill is never paid twice, not even when another desk paid part of the account meanwhile.
        for (int each : *bills) {
            // Every bill is checked before the write loop starts. The earlier test looked only at
            // the reservation the checkout was opened for, not at the others on the account.
            const std::optional<bool> settled = payments.HasPayBill(each);
            if (!settled)
                return std::nullopt;
            if (*settled)
                return refused(QStringLiteral("帐单%1已经结过账，不能重复结账！").arg(each));
        }
        TConsumeInfoObj consumption;
        TDestineInfoObj reservations;
        TRoomInfo rooms;
        for (int each : *bills) {
            // The steps run from left to right and stop at the first failure. The std::nullopt
            // then fails the whole unit, so bills already handled in this loop do not stay
            // settled.
            const std::optional<int> room = rooms.GetBillRoomId(each);
            const std::optional<int> destine = consumption.GetDestineIdOfBill(each);
            if (!room || !destine || !lines.ApplyCardDiscount(each, request.figures.rate)
                || !reservations.SetPayState(*destine, StateCode::Paid) || !rooms.ReleaseRoom(*room, *destine)
                || !payments.AddPayBill(paymentOf(request, each, *account, amounts)))
                return std::nullopt;
        }
        // The audit row belongs to the same unit: if it cannot be written, the settlement is given
        // up too.
        if (!AuditLog::Write(QStringLiteral("结账"), auditKeys(*account, *bills),
                             QStringLiteral("应收金额:%1 折扣率:%2")
                                 .arg(wholeText(amounts.due), QString::number(request.figures.rate, 'g', 15))))
            return std::nullopt;
        return done(QStringLiteral("结账成功！"), amounts);
    });
}

TCheckoutResult Undo(int destineId)
{
    return runUnit(UndoFailed, [destineId]() -> std::optional<TCheckoutResult> {
        TBillInfoObj lines;
        const std::optional<int> bill = lines.GetBillIdOfDestine(destineId);
        const std::optional<bool> open =
            bill ? TDestineInfoObj().HasPayState(destineId, StateCode::Consuming) : std::nullopt;
        // Three outcomes: a failed read gives std::nullopt, a reservation without a bill gives
        // account 0, and otherwise the account is looked up. The 0 leads to the refusal below
        // instead of the failure text.
        const std::optional<int> account =
            !open ? std::nullopt : *bill > 0 ? lines.GetAccountOfBill(*bill) : std::optional<int>(0);
        if (!account)
            return std::nullopt;
        if (*open || *account <= 0)
            return refused(QStringLiteral("已经还原或未结账！"));
        const std::optional<QList<int>> bills = lines.GetBillsOfAccount(*account);
        if (!bills)
            return std::nullopt;
        TRoomInfo rooms;
        // Every room first: an undo that would stop half-way changes nothing at all.
        QList<int> billRooms;
        for (int each : *bills) {
            const std::optional<int> room = rooms.GetBillRoomId(each);
            const std::optional<bool> inUse = room ? rooms.IsRoomInUse(*room) : std::nullopt;
            if (!inUse)
                return std::nullopt;
            if (*inUse)
                return refused(QStringLiteral("还原失败！请检查客房编号:%1是否已被占用!").arg(*room));
            // Kept in the order of bills, so the same index finds a bill and its room in the loop
            // below.
            billRooms.append(*room);
        }
        TPayBillInfoObj payments;
        TConsumeInfoObj consumption;
        TDestineInfoObj reservations;
        for (qsizetype i = 0; i < bills->size(); ++i) {
            const int each = bills->at(i);
            const std::optional<int> destine = consumption.GetDestineIdOfBill(each);
            // Mirrors the writes of Confirm for each bill: the rate goes back to 0, the room is
            // occupied, the payment row is deleted and the reservation is consuming again. Without
            // the payment row, HasPayBill no longer blocks a new checkout.
            if (!destine || !lines.ApplyCardDiscount(each, 0.0) || !rooms.MarkRoomConsuming(billRooms.at(i))
                || !payments.DeletePayBill(each) || !reservations.SetPayState(*destine, StateCode::Consuming))
                return std::nullopt;
        }
        if (!AuditLog::Write(QStringLiteral("还原帐单"), auditKeys(*account, *bills),
                             QStringLiteral("付款记录已删除，帐单重新打开")))
            return std::nullopt;
        return done(QStringLiteral("还原成功！"));
    });
}

} // namespace CheckoutActions
