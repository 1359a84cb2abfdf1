#pragma once

#include "uDAL.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// One room: a row of ROOM.
struct TRoom {
    int ROOM_ID = 0; // identity; never written by an insert
    QString ROOM_NAME;
    int ROOM_TYPE_ID = 0;
    int COMPACITY = 0;
    QDateTime CREATE_DATE;
    QString STATE;
    QString USE_STATE; // "0" free, "1" reserved, "2" occupied
};

// How other parts of the program read and change a room's use state and a few room facts.
// Holds one pooled query from DBPool() for its lifetime. Getters answer std::nullopt when their
// statement failed (its error box has been shown), never a made-up 0.
//
// Room-state writes follow one rule so that no desk clobbers another party: "booked" is set only
// over "free", and a room is released only when nobody is eating in it today and nobody is booked
// in it for the slot running now.
class TRoomInfo {
public:
    TRoomInfo();

    // The room of the bill's consumption record; 0 when the bill has none.
    std::optional<int> GetBillRoomId(int billId);
    // Whether the valid room is reserved or occupied.
    std::optional<bool> IsRoomInUse(int roomId);
    // 0 when the room is unknown.
    std::optional<int> GetRoomTypeId(int roomId);
    // Writes the state as it is given; the booking, front-desk and checkout actions use the
    // three rule-keeping operations below instead.
    bool SetRoomUseState(int roomId, const QString &useState);

    // "1" (reserved), only where the room is "0" (free).
    bool MarkRoomBooked(int roomId);
    // "2" (occupied).
    bool MarkRoomConsuming(int roomId);
    // "0" (free), unless another reservation holds the room: nothing changes while one is consuming
    // today, and a room booked for today's current slot (by a party not recorded as not come)
    // becomes "1" (reserved). The reservation that is leaving (paid, cancelled, moved or not come)
    // is named so that the order of the caller's steps does not matter.
    bool ReleaseRoom(int roomId, int leavingDestineId = 0);

    // The valid rooms of a type: ROOM_ID, ROOM_NAME and USE_STATE filled.
    std::optional<QList<TRoom>> ValidRoomsOfType(int roomTypeId);

private:
    IDBQueryPtr query;
};
