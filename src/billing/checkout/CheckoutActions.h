#pragma once

#include "CheckoutAmounts.h"
#include "PayBillClassUnit.h"

#include <QList>
#include <QString>

#include <optional>

// An account as the checkout shows it: its lines priced, the amounts for the figures typed (a
// paid account's as settled), and why those figures cannot be settled.
struct TCheckoutReview {
    int billId = 0;
    int account = 0;
    QList<TCheckoutLine> lines;
    TCheckoutAmounts amounts;
    // The payment row of a paid account; its amounts are then the ones settled.
    std::optional<TPayBill> payment;
    CheckoutRefusal refusal = CheckoutRefusal::None;
    QString refusalText;
    // What the amounts were computed from (AccountFingerprint.h), for the confirmation to check.
    QByteArray fingerprint;
};

// What the cashier settles an account with.
struct TCheckoutRequest {
    int destineId = 0; // the reservation the checkout was opened for
    TCheckoutFigures figures;
    int payMethod = 0; // 0: none
    int earnManager = 0;
    QString earnManagerName;
    int cashier = 0;
    QString cashierName;
    QString remark;
    // The fingerprint of the review whose amount the cashier confirms: when the account no longer
    // matches it, nothing is written (ChangedElsewhere). Empty: not checked.
    QByteArray seen;
};

// What a confirmation or an undo did: done, or refused or failed with nothing written. text is
// what the desk shows afterwards (success, refusal or failure).
struct TCheckoutResult {
    bool done = false;
    QString text;
    CheckoutRefusal refusal = CheckoutRefusal::None; // the figure a refusal is about
    TCheckoutAmounts amounts;                        // what was settled
};

// The checkout's units of work on a reservation's account (the room's own bill and every bill
// combined into it). Each runs its checks and writes in one transaction that takes the write lock
// first, writes its audit row in it, and shows nothing: the caller shows the result's text once
// the transaction has ended.
namespace CheckoutActions {

// The account of the reservation, priced with the figures; std::nullopt when a statement failed
// (its box has been shown). A reservation without a bill gives an empty review (bill 0).
std::optional<TCheckoutReview> Review(int destineId, const TCheckoutFigures &figures);

// Settles every bill of the account: the rate into the charged discountable lines, a payment row
// per bill with the account's amounts, the rooms released, the reservations paid. Refused when
// the reservation or a bill of the account is paid already, the figures cannot be settled, or the
// account changed since the review the request has seen.
TCheckoutResult Confirm(const TCheckoutRequest &request);

// Reopens a paid account: payment rows deleted, rates back to 0, rooms occupied again, the
// reservations consuming. Refused, changing nothing, when it is not paid or a room of it has
// been taken by another party since.
TCheckoutResult Undo(int destineId);

} // namespace CheckoutActions
