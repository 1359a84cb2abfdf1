#pragma once

#include "RecordFixture.h"
#include "TestDatabase.h"

// Rooms, room types and bookings for the board, through the shared record fixture.
namespace BoardFixture {

inline int addRoomType(TestDatabase &db, const QString &name)
{
    return RecordFixture(db).roomType(name);
}

inline int addRoom(TestDatabase &db, const QString &name, int typeId, const QString &useState = "0")
{
    return RecordFixture(db).room(name, typeId, useState, 12);
}

inline void book(TestDatabase &db, int roomId, const QDateTime &start, const QString &payState = "JF0")
{
    RecordFixture(db).booking(roomId, start, payState);
}

} // namespace BoardFixture
