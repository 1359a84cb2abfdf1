/*
 * Turns an account's lines and the typed figures into checkout amounts, using plain arithmetic on
 * its arguments. compute() sums the lines through lineSums(), which asks lineDiscount() about each
 * line, then works the typed figures in; settled() stops after the sums. refusal() expects the
 * amounts compute() made from the same figures, and refusalText() words its answer.
 */
#include "CheckoutAmounts.h"

#include <cmath>

double TCheckoutLine::amount() const
{
    switch (charge) {
    case LineCharge::Charged:
        return price * quantity;
    case LineCharge::Refunded:
        return -(price * quantity);
    case LineCharge::Free:
        break;
    }
    return 0;
}

namespace Checkout {

namespace {

QString moneyText(double value)
{
    // Negative zero compares equal to 0, so it prints as "0.00" and not "-0.00".
    return QString::number(value == 0 ? 0.0 : value, 'f', 2);
}

} // namespace

double nearest(double x)
{
    return std::nearbyint(x); // the default rounding mode: ties to even
}

double serviceChargeOf(double due, int servicePercent)
{
    // due already contains the charge, so it is divided back first: 110 at 10 % gives 110 / 1.1 *
    // 0.1 = 10.
    return due / ((servicePercent + 100) / 100.0) * (servicePercent / 100.0);
}

double lineDiscount(const TCheckoutLine &line, double rate, Rates rates)
{
    if (line.charge != LineCharge::Charged)
        return 0;
    // A typed rate of 0.8 on 2 × 50 takes off 20. A rate of 0 takes off nothing, even if the line
    // has a stored rate.
    if (rates == Rates::Typed && line.discountable)
        return rate > 0 ? line.price * line.quantity * (1 - rate) : 0;
    return line.storedRate != 0 ? line.price * line.quantity * (1 - line.storedRate) : 0;
}

namespace {

// G, H and the line discounts, in the lines' order.
TCheckoutAmounts lineSums(const QList<TCheckoutLine> &lines, double rate, Rates rates)
{
    TCheckoutAmounts amounts;
    for (const TCheckoutLine &line : lines) {
        amounts.goods += line.amount();
        amounts.handWritten += line.handWritten;
        const double discount = lineDiscount(line, rate, rates);
        // The same test as in lineDiscount(), so a discount is summed under the rate that produced
        // it.
        if (rates == Rates::Typed && line.discountable)
            amounts.rateDiscount += discount;
        else
            amounts.lineDiscounts += discount;
    }
    return amounts;
}

} // namespace

TCheckoutAmounts compute(const TCheckoutFigures &figures, const QList<TCheckoutLine> &lines)
{
    TCheckoutAmounts amounts = lineSums(lines, figures.rate, Rates::Typed);
    amounts.bill = amounts.goods + amounts.handWritten - amounts.lineDiscounts - amounts.rateDiscount + figures.roomFee;
    // Left to right, as the amounts are read off the bill.
    amounts.subtotal = amounts.goods + amounts.handWritten - amounts.lineDiscounts - figures.cardDiscount
        + figures.roomFee - figures.wholeDiscount - amounts.rateDiscount;
    // A subtotal of 95 at 10 % is 104.5, and the tie goes to 104.
    amounts.due = nearest(figures.servicePercent * amounts.subtotal / 100 + amounts.subtotal);
    amounts.serviceCharge = serviceChargeOf(amounts.due, figures.servicePercent);
    return amounts;
}

TCheckoutAmounts settled(const QList<TCheckoutLine> &lines)
{
    // The rate is ignored with Rates::Stored; bill, subtotal, due and service charge stay 0.
    return lineSums(lines, 0, Rates::Stored);
}

CheckoutRefusal refusal(const TCheckoutFigures &figures, const TCheckoutAmounts &amounts)
{
    if (figures.rate > 1)
        return CheckoutRefusal::Rate;
    // A cent of slack: the bill is a sum of products, the discounts are typed to the cent.
    constexpr double Cent = 0.005;
    // When refunds push the bill below 0, an untyped discount of 0 would exceed it too; the test
    // for > 0 leaves that case to NegativeDue.
    if (figures.cardDiscount > amounts.bill + Cent && figures.cardDiscount > 0)
        return CheckoutRefusal::CardDiscount;
    if (figures.cardDiscount + figures.wholeDiscount > amounts.bill + Cent && figures.wholeDiscount > 0)
        return CheckoutRefusal::WholeDiscount;
    if (amounts.due < 0)
        return CheckoutRefusal::NegativeDue;
    return CheckoutRefusal::None;
}

QString refusalText(CheckoutRefusal refusal, const TCheckoutFigures &figures, const TCheckoutAmounts &amounts)
{
    switch (refusal) {
    case CheckoutRefusal::None:
        break;
    case CheckoutRefusal::Rate:
        return QStringLiteral("折扣率应在0到1之间，如八折为0.8！");
    case CheckoutRefusal::CardDiscount:
        return QStringLiteral("持卡折扣%1大于帐单金额%2，请重新输入！")
            .arg(moneyText(figures.cardDiscount), moneyText(amounts.bill));
    case CheckoutRefusal::WholeDiscount:
        if (figures.cardDiscount == 0)
            return QStringLiteral("全单折扣%1大于帐单金额%2，请重新输入！")
                .arg(moneyText(figures.wholeDiscount), moneyText(amounts.bill));
        return QStringLiteral("持卡折扣与全单折扣合计%1大于帐单金额%2，请重新输入！")
            .arg(moneyText(figures.cardDiscount + figures.wholeDiscount), moneyText(amounts.bill));
    case CheckoutRefusal::NegativeDue:
        return QStringLiteral("应收金额%1小于0，不能结账！").arg(QString::number(amounts.due, 'f', 0));
    case CheckoutRefusal::ChangedElsewhere:
        return QStringLiteral("帐单已被其他前台修改，已重新计算，请核对后再确认！");
    }
    return QString();
}

double change(double paid, double due)
{
    // 100.4 paid on 87 due gives 100 - 87 = 13; too small a payment gives a negative result.
    return nearest(nearest(paid) - due);
}

} // namespace Checkout
