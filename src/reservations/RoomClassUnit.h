#pragma once

#include "uDAL.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <utility>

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
// Holds one pooled query from DBPool() for its lifetime.
class TRoomInfo {
public:
    TRoomInfo();

    // The room of the bill's consumption record; 0 when there is none.
    int GetBillRoomId(const QString &billId);
    // The room of the customer's latest paid reservation; empty when there is none.
    QString GetLastRoomName(const QString &servId);
    // True when the valid room is reserved or occupied.
    bool IsRoomInUse(const QString &roomId);
    int GetRoomTypeId(const QString &roomId);
    void SetRoomUseState(int roomId, const QString &useState);

private:
    // A statement error reaches the user like every other one: a box with the statement.
    bool open(const QString &sql, const QStringList &params);

    IDBQueryPtr query;
};

// The valid room types as (name, id) pairs, in the order the database returns them.
QList<std::pair<QString, QString>> ValidRoomTypes();
