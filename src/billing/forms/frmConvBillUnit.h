#pragma once

#include "BillRoomChooser.h"

#include "RoomClassUnit.h"

// Chooses the free room a party moves to; hands back the room's id, name and type.
class TfrmConvBill : public TBillRoomChooser {
    Q_OBJECT
    Q_PROPERTY(int RoomId READ RoomId)
    Q_PROPERTY(QString RoomName READ RoomName)
    Q_PROPERTY(int RoomTypeId READ RoomTypeId)

public:
    explicit TfrmConvBill(QWidget *parent = nullptr);

    // Lists the free rooms and runs the dialog for the reservation; Accepted when a room was chosen.
    Q_INVOKABLE int ChooseConvRoom(int destineId);
    void LoadFreeRooms(int destineId);

    const TRoom &ChosenRoom() const { return chosen; }
    int RoomId() const { return chosen.ROOM_ID; }
    QString RoomName() const { return chosen.ROOM_NAME; }
    int RoomTypeId() const { return chosen.ROOM_TYPE_ID; }
    int DestineId() const { return destineId; }

protected:
    bool takeChoice() override;

private:
    int destineId = 0;
    TRoom chosen;
};
