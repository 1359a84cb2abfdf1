#pragma once

#include "CheckoutAmounts.h"

#include <QByteArray>
#include <QList>

#include <optional>

// What an account's amount due is computed from, as one value: its bills in the order they
// joined it, each with its room, its reservation's pay state and whether it has a payment row,
// and every line as the checkout prices it. Two readings agree exactly when none of that changed
// in between, so a checkout can tell that another desk ordered, deleted, moved, combined or
// settled something of the account since the amount was shown. std::nullopt when a statement
// failed (its box has been shown).
namespace AccountFingerprint {

// lines: the account's lines as TBillInfoObj::GetCheckoutLines read them for this fingerprint.
std::optional<QByteArray> of(int account, const QList<TCheckoutLine> &lines);
// Reads the lines too.
std::optional<QByteArray> of(int account);

} // namespace AccountFingerprint
