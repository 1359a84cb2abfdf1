/*
 * Lists the free rooms, runs the dialog and lets takeChoice turn the selected entry into the room
 * kept in chosen.
 */
#include "frmConvBillUnit.h"

#include "ComboKeyBox.h"
#include "FormRegistry.h"
#include "UnitFunction.h"

TALVORI_REGISTER_FORM(TfrmConvBill)

TfrmConvBill::TfrmConvBill(QWidget *parent)
    : TBillRoomChooser(QStringLiteral("请选择要转换到的客房编号"), QStringLiteral("无可转换的客房,抱歉！"), parent)
{
    setObjectName(QStringLiteral("frmConvBill"));
}

int TfrmConvBill::ChooseConvRoom(int destine)
{
    LoadFreeRooms(destine);
    return runChooser();
}

void TfrmConvBill::LoadFreeRooms(int destine)
{
    destineId = destine;
    // Forget the previous choice, so that a dialog left without one hands back a default room.
    chosen = TRoom();
    TFunction().FillFreeRoomList(rooms());
}

bool TfrmConvBill::takeChoice()
{
    const int roomId = rooms()->SelectedKey().toInt();
    const std::optional<int> type = TRoomInfo().GetRoomTypeId(roomId);
    // Without a room type the choice is refused and chosen stays as it was.
    if (!type)
        return false;
    chosen = TRoom();
    chosen.ROOM_ID = roomId;
    chosen.ROOM_NAME = rooms()->currentText().trimmed();
    chosen.ROOM_TYPE_ID = *type;
    return true;
}
