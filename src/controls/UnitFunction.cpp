#include "UnitFunction.h"

#include "CheckListKeyBox.h"
#include "ComboKeyBox.h"

#include <QTreeWidget>

TFunction::TFunction()
{
    if (DBPool())
        m_poolQuery = DBPool()->GetQuery();
}
TFunction::~TFunction() = default;
QString TFunction::RoomStateText(const QString &) { return {}; }
void TFunction::FillSexList(TComboKeyBox *) {}
void TFunction::FillCardList(TComboKeyBox *) {}
void TFunction::FillFreeRoomList(TComboKeyBox *) {}
void TFunction::FillRoomTypeList(TComboKeyBox *) {}
void TFunction::FillDoMethodList(TComboKeyBox *) {}
void TFunction::FillStaffList(TComboKeyBox *) {}
void TFunction::FillPayMethodList(TComboKeyBox *) {}
void TFunction::FillAllRoomList(TComboKeyBox *) {}
void TFunction::FillMenuGroupList(TComboKeyBox *) {}
void TFunction::FillCustomerRecommenders(int, TComboKeyBox *) {}
void TFunction::FillMergeRoomList(TComboKeyBox *, int) {}
void TFunction::FillRoomStateList(TComboKeyBox *, TComboKeyBox *, const QDate &, int) {}
void TFunction::FillPayMethodCheckList(TCheckListKeyBox *) {}
void TFunction::FillMenuTree(QTreeWidget *, const QList<QIcon> &) {}
int TFunction::GetMaxBillAccount() { return 0; }
QString TFunction::GetPayMethodNameOfBill(int) { return {}; }
void TFunction::ShowStaffGrid(ResultGrid &) {}
void TFunction::ShowRecommenderGrid(ResultGrid &) {}
void TFunction::ShowCustomerRecommenders(ResultGrid &) {}
void TFunction::ShowRecommendedCustomers(int, ResultGrid &) {}
void TFunction::fillCombo(TComboKeyBox *, const QString &, const SqlParams &, const QString &, const QString &, bool) {}
void TFunction::showGrid(ResultGrid &, const QString &, const SqlParams &, const ColumnSet &) {}
