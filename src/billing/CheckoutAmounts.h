#pragma once

#include <QList>
#include <QString>

// The amount due of a checkout, from the account's lines and the figures the cashier types: the
// card discount, the room fee, the whole-bill discount, the discount rate on the items that admit
// it and the service percentage. Money is double; whole amounts are rounded half to even.
//
// The rate and the lines' stored rates take their discount off charged lines only: a free line
// adds nothing and a refunded one takes its full price off the goods, so neither is discounted.

// How a line's order method charges it (its PAY_TYPE); a line whose method no longer exists
// adds nothing, like a free one.
enum class LineCharge { Charged, Free, Refunded };

// A line of the account as the checkout prices it.
struct TCheckoutLine {
    int billId = 0;
    int rowId = 0;
    int itemId = 0;
    QString itemName;
    QString methodName;        // the order method's name, as the line stored it
    LineCharge charge = LineCharge::Charged;
    double price = 0;          // the price the line was ordered at
    double quantity = 0;
    bool discountable = false; // the item admits the card discount
    double storedRate = 0;     // FEE_CHARGE: the share paid, 0 for none
    double handWritten = 0;    // SERV_CHARGE

    // What the line adds to the goods: its price × quantity when charged, nothing when free,
    // minus that when refunded.
    double amount() const;
};

// What the cashier types.
struct TCheckoutFigures {
    double cardDiscount = 0;  // C: "持卡折扣"
    double roomFee = 0;       // R: "房间费"
    double wholeDiscount = 0; // W: "全单折扣"
    double rate = 0;          // r: the share paid on discountable items (0.8 takes 20 % off); 0: none
    int servicePercent = 0;   // p: "服务费", 0 when none is chosen
};

struct TCheckoutAmounts {
    double goods = 0;         // G: charged minus refunded
    double handWritten = 0;   // H: the lines' hand-written amounts
    double lineDiscounts = 0; // D: what the stored rates take off the charged lines they keep
    double rateDiscount = 0;  // K: what the rate takes off the charged discountable lines
    double bill = 0;          // G + H − D − K + R: what the card and whole-bill discounts come off
    double subtotal = 0;      // S = G + H − D − C + R − W − K
    double due = 0;           // S with the service percentage, rounded to a whole amount
    double serviceCharge = 0; // the part of due the service percentage added, unrounded
};

// Which typed figure, or the result, a checkout refuses.
// ChangedElsewhere: the account's lines, rooms or payments are no longer those the amount shown
// was computed from (another desk changed them).
enum class CheckoutRefusal { None, Rate, CardDiscount, WholeDiscount, NegativeDue, ChangedElsewhere };

namespace Checkout {

// x rounded to the nearest whole number, a tie going to the even one.
double nearest(double x);

// The discount a line takes off. Open: a charged discountable line gets the typed rate (which
// replaces its stored one at confirming), another charged line keeps its stored rate. Settled:
// the rates are stored, each charged line's own rate is its discount.
enum class Rates { Typed, Stored };
double lineDiscount(const TCheckoutLine &line, double rate, Rates rates);

// The amounts of an open account for the figures typed.
TCheckoutAmounts compute(const TCheckoutFigures &figures, const QList<TCheckoutLine> &lines);
// The goods, hand-written amounts and line discounts of a settled account, its rates as stored.
TCheckoutAmounts settled(const QList<TCheckoutLine> &lines);

// Why the figures cannot be settled: a rate above 1 (the share paid), a card or whole-bill
// discount larger than the bill it comes off, or an amount due below 0. None when they can.
CheckoutRefusal refusal(const TCheckoutFigures &figures, const TCheckoutAmounts &amounts);
// The text that says so.
QString refusalText(CheckoutRefusal refusal, const TCheckoutFigures &figures, const TCheckoutAmounts &amounts);

// The service charge contained in an amount due: due / ((p + 100) / 100) * (p / 100).
double serviceChargeOf(double due, int servicePercent);
// The change for a paid amount: nearest(nearest(paid) - due).
double change(double paid, double due);

} // namespace Checkout
