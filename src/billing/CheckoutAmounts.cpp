#include "CheckoutAmounts.h"

#include <cmath>

namespace Checkout {

double nearest(double x)
{
    return std::nearbyint(x); // the default rounding mode: ties to even
}

double serviceChargeOf(double due, int servicePercent)
{
    return due / ((servicePercent + 100) / 100.0) * (servicePercent / 100.0);
}

TCheckoutAmounts compute(const TCheckoutInput &input)
{
    TCheckoutAmounts amounts;
    // Left to right, as the amounts are read off the bill.
    double s = input.goods + input.handWritten - input.lineDiscounts - input.cardDiscount + input.roomFee
        - input.wholeDiscount;
    if (input.rate > 0) {
        for (const TCheckoutLine &line : input.lines)
            if (line.discountable)
                amounts.rateDiscount += line.price * line.quantity * (1 - input.rate);
        s -= amounts.rateDiscount;
    }
    amounts.subtotal = s;
    amounts.due = nearest(input.servicePercent * s / 100 + s);
    amounts.serviceCharge = serviceChargeOf(amounts.due, input.servicePercent);
    return amounts;
}

double change(double paid, double due)
{
    return nearest(nearest(paid) - due);
}

} // namespace Checkout
