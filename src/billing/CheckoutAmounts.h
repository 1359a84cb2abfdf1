#pragma once

#include <QList>

// The amount due of a checkout, from the figures the cashier sees: the account's goods amount,
// its line discounts and hand-written amounts, the amounts typed at the desk, the discount rate on
// the items that admit it and the service percentage. Money is double; whole amounts are rounded
// half to even.

// A line of the account as the computation needs it.
struct TCheckoutLine {
    double price = 0;
    double quantity = 0;
    bool discountable = false; // the item admits the card discount
};

struct TCheckoutInput {
    double goods = 0;         // G: charged minus refunded
    double handWritten = 0;   // H: the lines' hand-written amounts
    double lineDiscounts = 0; // D: the discounts the lines' stored rates take off
    double cardDiscount = 0;  // C: "持卡折扣"
    double roomFee = 0;       // R: "房间费"
    double wholeDiscount = 0; // W: "全单折扣"
    double rate = 0;          // r: the share paid on discountable items (0.8 takes 20 % off); 0: none
    int servicePercent = 0;   // p: "服务费", 0 when none is chosen
    QList<TCheckoutLine> lines;
};

struct TCheckoutAmounts {
    double rateDiscount = 0;  // K: what the rate takes off the discountable lines
    double subtotal = 0;      // S = G + H - D - C + R - W - K
    double due = 0;           // S with the service percentage, rounded to a whole amount
    double serviceCharge = 0; // the part of due the service percentage added, unrounded
};

namespace Checkout {

// x rounded to the nearest whole number, a tie going to the even one.
double nearest(double x);
TCheckoutAmounts compute(const TCheckoutInput &input);
// The service charge contained in an amount due: due / ((p + 100) / 100) * (p / 100).
double serviceChargeOf(double due, int servicePercent);
// The change for a paid amount: nearest(nearest(paid) - due).
double change(double paid, double due);

} // namespace Checkout
