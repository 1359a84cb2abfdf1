/*
 * Lists the rooms a bill can be merged into, runs the dialog and keeps the bill number that
 * takeChoice finds for the selected entry.
 */
#include "frmGroupBillUnit.h"

#include "ComboKeyBox.h"
#include "ConsumeClassUnit.h"
#include "FormRegistry.h"
#include "UnitFunction.h"

TALVORI_REGISTER_FORM(TfrmGroupBill)

TfrmGroupBill::TfrmGroupBill(QWidget *parent)
    : TBillRoomChooser(QStringLiteral("请选择要合并到的客房编号"), QStringLiteral("无可合并的客房！"), parent)
{
    setObjectName(QStringLiteral("frmGroupBill"));
}

int TfrmGroupBill::ChooseGroupBill(int roomId)
{
    LoadCandidates(roomId);
    return runChooser();
}

void TfrmGroupBill::LoadCandidates(int roomId)
{
    // 0 stands for no target until takeChoice succeeds.
    targetBillId = 0;
    TFunction().FillMergeRoomList(rooms(), roomId);
}

bool TfrmGroupBill::takeChoice()
{
    // The selected key is looked up as a destine id.
    const std::optional<int> bill = TBillInfoObj().GetBillIdOfDestine(rooms()->SelectedKey().toInt());
    if (!bill)
        return false;
    targetBillId = *bill;
    return true;
}
