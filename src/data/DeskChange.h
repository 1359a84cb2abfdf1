#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What a unit of work changed, as the other desks on the database learn it: the kinds of rows
// and the keys of the rooms, reservations and bills concerned. A bill stands for its lines, its
// consumption record, its place in an account and its payment.
//
// Keys are known where the engine carries them with the announcement (PostgreSQL). Without them
// (SQLite tells only that the database changed) any row of the kinds may have changed, and a
// desk refreshes whatever it shows of them.
struct DeskChange {
    enum Kind : unsigned {
        Reservations = 0x01, // DESTINE: booked, cancelled, moved, its pay state
        Rooms = 0x02,        // ROOM: use states, the rooms themselves
        BillLines = 0x04,    // BILL
        Accounts = 0x08,     // CONSUME, BILL_ACCOUNT: a bill opened, combined, moved, removed
        Payments = 0x10,     // PAY_BILL
    };
    static constexpr unsigned AllKinds = 0x1f;

    unsigned kinds = 0;
    bool keysKnown = true;
    QSet<int> rooms;
    QSet<int> reservations;
    QSet<int> bills;

    // Any row of any kind: what a desk assumes when it cannot know more.
    static DeskChange anything();
    // Rows of the kinds, keys not known.
    static DeskChange ofKinds(unsigned kinds);
    // A key of 0 is not known: the change then names no keys at all.
    static DeskChange ofRoom(int roomId);
    static DeskChange ofReservation(int destineId, int roomId = 0);
    static DeskChange ofBill(unsigned kinds, int billId);
    // Adds keys to a change; 0 (not known) makes it a change of unknown keys.
    DeskChange &withRoom(int roomId);
    DeskChange &withReservation(int destineId);
    DeskChange &withBill(int billId);

    bool isEmpty() const { return kinds == 0; }
    bool concerns(unsigned mask) const { return (kinds & mask) != 0; }
    // Whether rows of the kinds in mask may have changed for one of the keys given (any key at
    // all when the change names none).
    bool mayConcernBills(unsigned mask, const QList<int> &billIds) const;
    bool mayConcernReservation(unsigned mask, int destineId) const;

    // Both changes in one: the kinds of either, the keys of both (unknown when either has none).
    void merge(const DeskChange &other);

    // The text the change travels as between desks, and back. A text that cannot be read (another
    // version of the program, a cut payload) reads as anything().
    QString payload() const;
    static DeskChange fromPayload(const QString &text);
    // The engines carry up to 8000 bytes; a change naming more keys than that travels without them.
    static constexpr qsizetype MaxPayload = 7900;

    bool operator==(const DeskChange &other) const = default;
};
