#pragma once

#include "LookupLists.h"
#include "ResultGrid.h"
#include "uDAL.h"

#include <QDate>
#include <QIcon>
#include <QList>
#include <QString>

#include <optional>

class QTreeWidget;
class ResultGrid;
class TCheckListKeyBox;
class TComboKeyBox;

// The lookup lists of the forms: each filler reads its entries through a record operation and
// fills a control.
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
    // three levels (index 0, 1, 2). Each node keeps its level in Qt::UserRole and its key (group,
    // subgroup or item number) in MenuTreeKeyRole: callers take the id from there, never from the text.
    void FillMenuTree(QTreeWidget *tree, const QList<QIcon> &images = {});
    static constexpr int MenuTreeKeyRole = Qt::UserRole + 1;
    enum MenuTreeLevel { MenuTreeGroup = 0, MenuTreeSubgroup = 1, MenuTreeItem = 2 };

    // std::nullopt when the statement failed (its error box is shown).
    std::optional<int> GetMaxBillAccount();
    std::optional<QString> GetPayMethodNameOfBill(int billId);

    bool ShowStaffGrid(ResultGrid &grid);
    bool ShowRecommenderGrid(ResultGrid &grid);
    bool ShowCustomerRecommenders(ResultGrid &grid);
    bool ShowRecommendedCustomers(int recommenderId, ResultGrid &grid);

private:
    // False when the entries could not be read (their statement's error box is shown).
    bool fillCombo(TComboKeyBox *box, const std::optional<KeyedTexts> &entries, bool selectFirst);

    IDBQueryPtr m_poolQuery; // taken from the pool for the object's lifetime
};
