#pragma once

#include "BillRoomChooser.h"

// Chooses the room whose bill another room's bill is combined into: today's occupied rooms with
// an open bill, but not the room being combined nor a room whose bill was itself merged today.
// Hands back the bill number of the chosen room's bill.
class TfrmGroupBill : public TBillRoomChooser {
    Q_OBJECT
    Q_PROPERTY(int TargetBillId READ TargetBillId)

public:
    explicit TfrmGroupBill(QWidget *parent = nullptr);

    // Lists the candidates for the bill of roomId and runs the dialog; Accepted when a target
    // was chosen.
    Q_INVOKABLE int ChooseGroupBill(int roomId);
    void LoadCandidates(int roomId);
    int TargetBillId() const { return targetBillId; }

protected:
    bool takeChoice() override;

private:
    int targetBillId = 0;
};
