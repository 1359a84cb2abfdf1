#pragma once

#include "ResultGrid.h"
#include "f_Public.h"
#include "uDAL.h"

#include <QDate>
#include <QIcon>
#include <QList>
#include <QString>

class QTreeWidget;
class ResultGrid;
class TCheckListKeyBox;
class TComboKeyBox;

// The lookup lists of the forms: each filler runs one statement and fills a control.
// A form creates one, calls the fillers it needs and drops it. A null control is left alone.
class TFunction {
public:
    TFunction();
    ~TFunction();
    TFunction(const TFunction &) = delete;
    TFunction &operator=(const TFunction &) = delete;

    // Room state words of ROOM.USE_STATE: "0" 空闲, "1" 预定, "2" 占用, else 未知.
    static QString RoomStateText(const QString &useState);

    void FillSexList(TComboKeyBox *box);
    void FillCardList(TComboKeyBox *box);
    void FillFreeRoomList(TComboKeyBox *box);
    void FillRoomTypeList(TComboKeyBox *box);
    void FillDoMethodList(TComboKeyBox *box);
    void FillStaffList(TComboKeyBox *box);
    void FillPayMethodList(TComboKeyBox *box);
    void FillAllRoomList(TComboKeyBox *box);
    void FillMenuGroupList(TComboKeyBox *box);
    void FillCustomerRecommenders(int customerId, TComboKeyBox *box);
    // Rooms whose bill can be combined with the bill of roomId (text ROOM_NAME, key DESTINE_ID).
    void FillMergeRoomList(TComboKeyBox *box, int roomId);
    // Rooms of the selected type labelled "[state] name" for a booking on date at hour.
    void FillRoomStateList(TComboKeyBox *roomTypeBox, TComboKeyBox *roomBox, const QDate &date, int hour);

    void FillPayMethodCheckList(TCheckListKeyBox *list);
    // Groups, second-level groups and items ("name[编号:id]"); images are the pictures of the
    // three levels (index 0, 1, 2), each level's index also kept in the item's Qt::UserRole.
    void FillMenuTree(QTreeWidget *tree, const QList<QIcon> &images = {});

    int GetMaxBillAccount();
    QString GetPayMethodNameOfBill(int billId);

    void ShowStaffGrid(ResultGrid &grid);
    void ShowRecommenderGrid(ResultGrid &grid);
    void ShowCustomerRecommenders(ResultGrid &grid);
    void ShowRecommendedCustomers(int recommenderId, ResultGrid &grid);

    TPublic &Public() { return m_public; }

private:
    // False when the statement failed (its error box is shown).
    bool fillCombo(TComboKeyBox *box, const QString &sql, const SqlParams &params,
                   const QString &textField, const QString &keyField, bool selectFirst);
    void showGrid(ResultGrid &grid, const QString &sql, const SqlParams &params,
                  const ColumnSet &hidden);

    TPublic m_public;
    IDBQueryPtr m_poolQuery; // taken from the pool for the object's lifetime
};
