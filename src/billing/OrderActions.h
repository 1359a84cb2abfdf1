#pragma once

#include "Messages.h"

#include <QString>

// A line as the cashier entered it in the ordering window.
struct TOrderLine {
    int destineId = 0;
    int resourceId = 0;
    QString resourceName;
    double quantity = 0;
    double rate = 0;              // the line's card-discount rate; 0: none
    double handWrittenAmount = 0;
    QString handWrittenName;
    int writerId = 0;             // 0: nobody chosen
    QString writerName;
    int waiterId = 0;
    QString waiterName;
    int methodId = 0;
    QString methodName;
};

// The sane range of what a cashier types. A party of one room orders far fewer than 10,000 of
// anything, and the receipt's quantity column holds four digits and two decimals. A hand-written
// amount is an extra charge for something off the menu (corkage, a special dish): never a
// discount (the checkout has its own, recorded as such), never above five figures of yuan, which
// no single off-menu charge reaches while an extra 0 typed on a large amount is caught; and whole
// cents, as every amount of a bill.
namespace OrderBounds {

inline constexpr double MaxQuantity = 9999;
inline constexpr double MaxHandWrittenAmount = 99999.99;

QString QuantityRefusal();
QString HandWrittenAmountRefusal();

} // namespace OrderBounds

// What an ordering unit of work did; message is shown by the caller once the transaction has
// ended. field says which entry a refusal is about, for the caller to put the cursor there.
struct TOrderResult {
    enum class Field { None, Quantity, HandWrittenAmount };
    bool done = false;
    MessageBox message;
    Field field = Field::None;
};

// The ordering window's units of work on a party's bill. Each checks what it was given, then
// checks and writes in one transaction that takes the write lock first, writes its audit row in
// it and returns the text to show: no box is open while the lock is held (the box of a statement
// that fails is held until the transaction has ended).
namespace OrderActions {

// Adds the line to the bill of the party: refused out of bounds, when the party has no bill, or
// when another desk has settled the bill since the window opened.
TOrderResult AddLine(const TOrderLine &line);

// Deletes the bill line (BILL.ROW_ID) of the party, refused once the bill is settled.
TOrderResult DeleteLine(int destineId, int rowId, const QString &itemName);

} // namespace OrderActions
