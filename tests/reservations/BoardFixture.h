#pragma once

#include "TestDatabase.h"

// Rooms, room types and bookings written straight into a test database, for the board.
namespace BoardFixture {

inline int addRoomType(TestDatabase &db, const QString &name)
{
    db.exec(QStringLiteral("INSERT INTO ROOM_TYPE (ROOM_TYPE_NAME, CREATE_DATE, STATE) "
                           "VALUES (:name, '2026-01-01 00:00:00', 'G0A')"), {{"name", name}});
    return db.value(QStringLiteral("SELECT MAX(ROOM_TYPE_ID) FROM ROOM_TYPE")).toInt();
}

inline int addRoom(TestDatabase &db, const QString &name, int typeId, const QString &useState = "0")
{
    db.exec(QStringLiteral("INSERT INTO ROOM (ROOM_NAME, ROOM_TYPE_ID, COMPACITY, CREATE_DATE, STATE, USE_STATE) "
                           "VALUES (:name, :type, 12, '2026-01-01 00:00:00', 'G0A', :use)"),
            {{"name", name}, {"type", typeId}, {"use", useState}});
    return db.value(QStringLiteral("SELECT MAX(ROOM_ID) FROM ROOM")).toInt();
}

inline void book(TestDatabase &db, int roomId, const QDateTime &start, const QString &payState = "JF0")
{
    db.exec(QStringLiteral(
        "INSERT INTO DESTINE (DESTINE_NBR, PHONE_TIME, PREPARE_TIME, SERV_ID, SERV_NAME, SEX, MANAGER_ID, ROOM_ID, "
        "ROOM_NAME, ROOM_TYPE_ID, CREATE_DATE, STATE, DESTINE_FLAG, PAY_STATE) "
        "SELECT '13800000000', '2026-06-15 09:00:00', :start, 1, '张三', '0', 1, ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, "
        "'2026-06-15 09:00:00', 'G0A', '0', :pay FROM ROOM WHERE ROOM_ID = :room"),
        {{"start", start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}, {"pay", payState}, {"room", roomId}});
}

} // namespace BoardFixture
