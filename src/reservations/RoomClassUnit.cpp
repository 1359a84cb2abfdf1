/*
 * Reads room facts and writes ROOM.USE_STATE through one query object that an instance keeps for
 * its lifetime. A write is a single UPDATE: when it succeeds the room's change is announced, and
 * when it fails false is returned with nothing announced. MarkRoomConsuming goes through
 * SetRoomUseState, while MarkRoomBooked and ReleaseRoom carry their conditions inside the UPDATE
 * itself. ReleaseRoom also looks at DESTINE, taking the day and the slot from the application
 * clock.
 */
#include "RoomClassUnit.h"

#include "ChangeFeed.h"
#include "DestineClassUnit.h"
#include "StateCodes.h"
#include "UnitDataConnPool.h"

#include "AppState.h"
#include "Clock.h"

// The pool is asked for once, here: an instance made before login keeps its main-connection query
// even after a pool exists.
TRoomInfo::TRoomInfo()
    : query(DBPool() ? DBPool()->GetQuery() : IDBQueryPtr(new TDBQuery(mainConnection())))
{
    // Before login there is no pool yet; a query of our own on the main connection serves.
}

std::optional<int> TRoomInfo::GetBillRoomId(int billId)
{
    return query->Statement().intValue(
        QStringLiteral("SELECT ROOM_ID FROM CONSUME WHERE BILL_ID = :billId LIMIT 1"),
        {{QStringLiteral("billId"), billId}});
}

// A room whose STATE is not valid answers false, even when its USE_STATE says reserved or
// occupied.
std::optional<bool> TRoomInfo::IsRoomInUse(int roomId)
{
    return query->Statement().exists(QStringLiteral(
        "SELECT ROOM_ID FROM ROOM WHERE ROOM_ID = :roomId AND STATE = :valid "
        "AND (USE_STATE = :reserved OR USE_STATE = :occupied)"),
        {{QStringLiteral("roomId"), roomId},
         {QStringLiteral("valid"), StateCode::Valid},
         {QStringLiteral("reserved"), StateCode::RoomReserved},
         {QStringLiteral("occupied"), StateCode::RoomOccupied}});
}

std::optional<int> TRoomInfo::GetRoomTypeId(int roomId)
{
    return query->Statement().intValue(QStringLiteral("SELECT ROOM_TYPE_ID FROM ROOM WHERE ROOM_ID = :roomId"),
                                       {{QStringLiteral("roomId"), roomId}});
}

bool TRoomInfo::SetRoomUseState(int roomId, const QString &useState)
{
    if (!query->ExecSQLText(QStringLiteral("UPDATE ROOM SET USE_STATE = :useState WHERE ROOM_ID = :roomId"),
                            {{QStringLiteral("useState"), useState}, {QStringLiteral("roomId"), roomId}}))
        return false;
    announceChange(DeskChange::ofRoom(roomId));
    return true;
}

bool TRoomInfo::MarkRoomBooked(int roomId)
{
    // The test for "free" sits in the WHERE clause, so no other desk can change the room between a
    // check and the write. A room at "2" matches no row and stays "2".
    if (!query->ExecSQLText(QStringLiteral("UPDATE ROOM SET USE_STATE = :reserved "
                                           "WHERE ROOM_ID = :roomId AND USE_STATE = :free"),
                            {{QStringLiteral("reserved"), StateCode::RoomReserved},
                             {QStringLiteral("free"), StateCode::RoomFree},
                             {QStringLiteral("roomId"), roomId}}))
        return false;
    announceChange(DeskChange::ofRoom(roomId));
    return true;
}

bool TRoomInfo::MarkRoomConsuming(int roomId)
{
    return SetRoomUseState(roomId, StateCode::RoomOccupied);
}

// The WHERE clause looks at the whole day, the CASE only at the current slot. Say party 7 leaves
// at 15:20: a booking of party 9 for 15:00 today turns the room to "1", one for 18:00 leaves it
// "0", and a party 9 already consuming today, in either slot, makes the UPDATE match no row.
bool TRoomInfo::ReleaseRoom(int roomId, int leavingDestineId)
{
    // Read once, so that day and slot come from the same moment even around 16:00 or midnight.
    const QDateTime now = appClock().now();
    const MealSlot slot = DestineSlot::ofHour(now.time().hour());
    // One statement, so another desk cannot book between the check and the write. A room still
    // booked for the slot running now goes back to "reserved", not "free".
    const bool released = query->ExecSQLText(QStringLiteral(
        "UPDATE ROOM SET USE_STATE = CASE WHEN EXISTS (SELECT 1 FROM DESTINE B WHERE B.ROOM_ID = :roomId "
        "AND B.DESTINE_ID <> :leaving AND B.PAY_STATE = :booked AND B.NO_SHOW_TIME IS NULL "
        "AND B.PREPARE_TIME BETWEEN :slotStart AND :slotEnd) "
        "THEN :reserved ELSE :free END "
        "WHERE ROOM_ID = :roomId AND NOT EXISTS (SELECT 1 FROM DESTINE D WHERE D.ROOM_ID = :roomId "
        "AND D.DESTINE_ID <> :leaving AND D.PAY_STATE = :consuming AND D.PREPARE_TIME BETWEEN :dayStart AND :dayEnd)"),
        {{QStringLiteral("free"), StateCode::RoomFree},
         {QStringLiteral("reserved"), StateCode::RoomReserved},
         {QStringLiteral("roomId"), roomId},
         {QStringLiteral("leaving"), leavingDestineId},
         {QStringLiteral("consuming"), StateCode::Consuming},
         {QStringLiteral("booked"), StateCode::Booked},
         {QStringLiteral("dayStart"), DestineSlot::slotStart(now.date(), MealSlot::WholeDay)},
         {QStringLiteral("dayEnd"), DestineSlot::slotEnd(now.date(), MealSlot::WholeDay)},
         {QStringLiteral("slotStart"), DestineSlot::slotStart(now.date(), slot)},
         {QStringLiteral("slotEnd"), DestineSlot::slotEnd(now.date(), slot)}});
    if (released)
        announceChange(DeskChange::ofRoom(roomId));
    return released;
}

// A type without valid rooms gives an empty list, which differs from the std::nullopt of a failed
// statement.
std::optional<QList<TRoom>> TRoomInfo::ValidRoomsOfType(int roomTypeId)
{
    if (!query->OpenSQL(QStringLiteral("SELECT ROOM_ID, ROOM_NAME, USE_STATE FROM ROOM "
                                       "WHERE ROOM_TYPE_ID = :roomType AND STATE = :valid"),
                        {{QStringLiteral("roomType"), roomTypeId}, {QStringLiteral("valid"), StateCode::Valid}}))
        return std::nullopt;
    QList<TRoom> rooms;
    QSqlQuery &rows = query->GetDataSet();
    while (rows.next()) {
        TRoom room;
        room.ROOM_ID = rows.value(QStringLiteral("ROOM_ID")).toInt();
        room.ROOM_NAME = rows.value(QStringLiteral("ROOM_NAME")).toString();
        room.ROOM_TYPE_ID = roomTypeId;
        // Surrounding blanks would make the stored code unequal to the one-character state codes.
        room.USE_STATE = rows.value(QStringLiteral("USE_STATE")).toString().trimmed();
        rooms.append(room);
    }
    // The rows are copied out by now; the query object is shared with the other methods.
    query->CloseQuery();
    return rooms;
}
