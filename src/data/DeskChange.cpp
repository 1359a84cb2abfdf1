/*
 * Builds, combines and tests the record of what one unit of work changed, and turns it into text
 * and back. The factories set the kinds and add keys through one shared helper, and merge folds
 * several changes into one. Doubt widens a change: a key that is not known, or a text that does
 * not parse, leads to more being reported as changed, not less. Once keysKnown is false the three
 * key sets stay empty, and adding further keys does not bring them back.
 */
#include "DeskChange.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString UnknownKeys = QStringLiteral("*");

QString keyList(const QSet<int> &keys)
{
    // QSet has no fixed order; sorting gives equal sets the same text.
    QList<int> sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList texts;
    texts.reserve(sorted.size());
    for (int key : std::as_const(sorted))
        texts.append(QString::number(key));
    return texts.join(QLatin1Char(','));
}

std::optional<QSet<int>> readKeys(const QString &text)
{
    QSet<int> keys;
    // Splitting an empty text yields one empty part, which would fail as a number, so an empty
    // list is answered first.
    if (text.isEmpty())
        return keys;
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int key = part.toInt(&ok);
        if (!ok || key <= 0)
            return std::nullopt;
        keys.insert(key);
    }
    return keys;
}

} // namespace

DeskChange DeskChange::anything()
{
    DeskChange change;
    change.kinds = AllKinds;
    change.keysKnown = false;
    return change;
}

DeskChange DeskChange::ofKinds(unsigned kinds)
{
    DeskChange change;
    change.kinds = kinds;
    change.keysKnown = false;
    return change;
}

DeskChange DeskChange::ofRoom(int roomId)
{
    DeskChange change;
    change.kinds = Rooms;
    return change.withRoom(roomId);
}

DeskChange DeskChange::ofReservation(int destineId, int roomId)
{
    // With destineId 12 and roomId 3 the payload is "1;3;12;": the room is named, but the kind
    // stays Reservations.
    DeskChange change;
    change.kinds = Reservations;
    change.withReservation(destineId);
    if (roomId != 0)
        change.withRoom(roomId);
    return change;
}

DeskChange DeskChange::ofBill(unsigned kinds, int billId)
{
    DeskChange change;
    change.kinds = kinds;
    return change.withBill(billId);
}

static DeskChange &withKey(DeskChange &change, QSet<int> &keys, int key)
{
    // One unknown key drops the keys already gathered, since a partial list would hide the row
    // that could not be named.
    if (key <= 0) {
        change.keysKnown = false;
        change.rooms.clear();
        change.reservations.clear();
        change.bills.clear();
    } else if (change.keysKnown) {
        keys.insert(key);
    }
    return change;
}

DeskChange &DeskChange::withRoom(int roomId)
{
    return withKey(*this, rooms, roomId);
}

DeskChange &DeskChange::withReservation(int destineId)
{
    return withKey(*this, reservations, destineId);
}

DeskChange &DeskChange::withBill(int billId)
{
    return withKey(*this, bills, billId);
}

bool DeskChange::mayConcernBills(unsigned mask, const QList<int> &billIds) const
{
    if (!concerns(mask))
        return false;
    // Without keys the answer is yes even for an empty billIds; with keys an empty list gives no.
    if (!keysKnown)
        return true;
    return std::any_of(billIds.begin(), billIds.end(), [this](int bill) { return bills.contains(bill); });
}

bool DeskChange::mayConcernReservation(unsigned mask, int destineId) const
{
    return concerns(mask) && (!keysKnown || reservations.contains(destineId));
}

void DeskChange::merge(const DeskChange &other)
{
    if (other.isEmpty())
        return;
    if (isEmpty()) {
        *this = other;
        return;
    }
    kinds |= other.kinds;
    // Keys from one side alone would look complete, so they go when either side lacks them.
    if (!keysKnown || !other.keysKnown) {
        keysKnown = false;
        rooms.clear();
        reservations.clear();
        bills.clear();
        return;
    }
    rooms.unite(other.rooms);
    reservations.unite(other.reservations);
    bills.unite(other.bills);
}

QString DeskChange::payload() const
{
    // kinds;rooms;reservations;bills, each a list of numbers, or kinds;* without keys.
    const QString kindText = QString::number(kinds);
    if (!keysKnown)
        return kindText + QLatin1Char(';') + UnknownKeys;
    const QString text = QStringList{kindText, keyList(rooms), keyList(reservations), keyList(bills)}.join(QLatin1Char(';'));
    // The text is all ASCII, so its length in characters is also its length in bytes.
    if (text.size() > MaxPayload)
        return kindText + QLatin1Char(';') + UnknownKeys;
    return text;
}

DeskChange DeskChange::fromPayload(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    bool ok = false;
    const unsigned kinds = parts.value(0).toUInt(&ok);
    // A bit outside AllKinds, such as 32, makes the whole text unreadable instead of being masked
    // off.
    if (!ok || kinds == 0 || (kinds & ~AllKinds) != 0)
        return anything();
    DeskChange change;
    change.kinds = kinds;
    if (parts.size() == 2 && parts[1] == UnknownKeys) {
        change.keysKnown = false;
        return change;
    }
    // Empty lists keep their separators, so a change with keys has exactly four parts.
    if (parts.size() != 4)
        return anything();
    const std::optional<QSet<int>> rooms = readKeys(parts[1]);
    const std::optional<QSet<int>> reservations = readKeys(parts[2]);
    const std::optional<QSet<int>> bills = readKeys(parts[3]);
    if (!rooms || !reservations || !bills)
        return anything();
    change.rooms = *rooms;
    change.reservations = *reservations;
    change.bills = *bills;
    return change;
}
