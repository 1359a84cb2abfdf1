#pragma once

#include "DestineClassUnit.h"

#include "Messages.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A reservation's pay state, as the front desk acts on it.
enum class PayState { Booked, Consuming, Paid, Unknown };

// The pay state of a reservation now; Unknown when it does not exist (another desk cancelled it),
// std::nullopt when a statement failed (its box has been shown).
std::optional<PayState> ReadPayState(int destineId);
QString PayStateCode(PayState state);

// Whether a party that starts at start belongs to the slot running now (today's midday or
// evening): the room states describe that slot alone.
bool IsOfCurrentSlot(const QDateTime &start);

// What a front-desk unit of work did. Refused and Failed wrote nothing (the transaction was
// rolled back); message says why, or what was done, and is shown by the caller (empty text:
// nothing to say). Boxes of statements that failed inside the transaction are shown when the
// action returns, before the caller shows the message.
struct DestineActionResult {
    enum class Outcome { Done, Refused, Failed };
    Outcome outcome = Outcome::Failed;
    MessageBox message;
    int destineId = 0; // the reservation booked or acted on

    bool done() const { return outcome == Outcome::Done; }
};

// The reservation a front-desk action works on, as the list shows it.
struct DestineParty {
    int destineId = 0;
    int servId = 0;
    QString servName;
    int roomId = 0;
    QString roomName;
    int roomTypeId = 0;
    QDateTime start; // PREPARE_TIME
};

// The room a party moves to.
struct DestineRoomChoice {
    int roomId = 0;
    QString roomName;
    int roomTypeId = 0;
};

// The front desk's units of work on reservations: each takes typed input, runs its checks and
// writes in one transaction that takes the write lock first (so two desks never both pass a
// check), writes its audit row in it, and returns what happened. A check that fails inside the
// transaction rolls it back and is returned as a refusal: no box is ever open while the lock is
// held. Questions are the caller's, asked before.
namespace DestineActions {

// A telephone booking: refused when its start has passed or the room's slot is taken; the room
// is marked reserved when the booking is for the slot running now (or later today, once the
// evening has begun).
DestineActionResult Book(const TDestine &booking);

// The start of a party's consumption (点单): its consumption record and bill account, the room
// occupied, the reservation consuming. Done without writing when another desk started it a
// moment ago; refused when it is paid, or when another party of the slot running now is eating
// in its room (its room state is theirs). A party of another slot or day is started only after
// the caller has asked (IsOfCurrentSlot).
DestineActionResult OpenBill(const DestineParty &party);
// Why OpenBill would refuse the party's room now: another party of the slot running now is
// eating there. An empty text when the room can be taken; std::nullopt when the statement failed.
// The caller may ask it before its questions; OpenBill checks it again under the write lock.
std::optional<MessageBox> RoomTakenRefusal(const DestineParty &party);

// Moves the party (booked or consuming, as the caller saw it) to another room that is free in
// its slot; the old room is released where nobody else holds it.
DestineActionResult Convert(const DestineParty &party, PayState seen, const DestineRoomChoice &to);

// Moves the party's bill, with every bill merged into it, under the target bill's account. Both
// parties must still be eating.
DestineActionResult Combine(const DestineParty &party, int targetBillId);

// Cancels the party: a consuming one loses its consumption record, bill lines and accounts
// first (the caller has asked). Refused while other rooms' bills are merged into its account.
// Opening the bill, moving and cancelling refuse a party recorded as not come until the record
// is taken back.
DestineActionResult Cancel(const DestineParty &party, PayState seen);

// Records that the booked party never came (未到): the reservation stays, still booked, with the
// time of the record, for the customer's history; its room is released where nobody else holds
// it, and its slot can be booked again. Refused unless the party is still booked, not recorded
// yet, and its start has passed.
DestineActionResult MarkNoShow(const DestineParty &party);

// Takes back a no-show recorded by mistake, while the party's slot has not ended and nobody has
// been booked into its room for the slot meanwhile; the room is reserved again when the slot is
// the one running now.
DestineActionResult UndoNoShow(const DestineParty &party);

} // namespace DestineActions
