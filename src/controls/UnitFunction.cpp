/*
 * Fills the combo boxes, check list and menu tree of the forms with entries from LookupLists and
 * the record objects, and passes grid and single-value requests straight on to them. The
 * database-backed combo fillers hand an optional entry list to fillCombo, except the room state
 * list. That one takes its room type from another box, which must therefore be filled and selected
 * first, and works out each label from the clock and the bookings. Controls are cleared before the
 * entries are examined, so a failed read leaves an empty list and not an outdated one.
 */
#include "UnitFunction.h"

#include "CheckListKeyBox.h"
#include "ComboKeyBox.h"
#include "ConsumeClassUnit.h"
#include "DestineClassUnit.h"
#include "LookupLists.h"
#include "PayBillClassUnit.h"
#include "RoomClassUnit.h"

#include "AppState.h"
#include "Clock.h"
#include "Messages.h"
#include "StateCodes.h"

#include <QTreeWidget>
#include <QVariant>


namespace {

QString label(const QString &word, const QString &roomName)
{
    return QLatin1Char('[') + word + QStringLiteral("] ") + roomName;
}

} // namespace

TFunction::TFunction()
{
    // DBPool() may be null; the query pointer then keeps its empty default and construction still
    // succeeds.
    if (TDBPool *pool = DBPool())
        m_poolQuery = pool->GetQuery();
}

TFunction::~TFunction() = default;

QString TFunction::RoomStateText(const QString &useState)
{
    // Surrounding blanks are removed first, so a padded " 1 " still gives 预定. An empty or unlisted
    // code falls through to 未知.
    const QString state = useState.trimmed();
    if (state == StateCode::RoomFree)
        return QStringLiteral("空闲");
    if (state == StateCode::RoomReserved)
        return QStringLiteral("预定");
    if (state == StateCode::RoomOccupied)
        return QStringLiteral("占用");
    return QStringLiteral("未知");
}

bool TFunction::fillCombo(TComboKeyBox *box, const std::optional<KeyedTexts> &entries, bool selectFirst)
{
    if (!box)
        return false;
    // Cleared before the entries are looked at, so false means a null box or a failed read, while
    // true with count() 0 means a read that found nothing. FillFreeRoomList depends on that
    // difference.
    box->Clear();
    if (!entries)
        return false;
    for (const KeyedText &entry : *entries)
        box->AddKeyItem(entry.text, entry.key);
    // QComboBox selects its first item by itself; lists that start unselected say so.
    box->setCurrentIndex(selectFirst && box->count() > 0 ? 0 : -1);
    return true;
}

void TFunction::FillSexList(TComboKeyBox *box)
{
    if (!box)
        return;
    box->Clear();
    box->AddKeyItem(QStringLiteral("男"), StateCode::Male);
    box->AddKeyItem(QStringLiteral("女"), StateCode::Female);
    box->setCurrentIndex(0);
}

void TFunction::FillCardList(TComboKeyBox *box)
{
    // The box is tested here although fillCombo tests it too: the entry list is an argument, so it
    // would be read before fillCombo could turn a null box away.
    if (box)
        fillCombo(box, LookupLists::ValidCards(), true);
}

void TFunction::FillFreeRoomList(TComboKeyBox *box)
{
    if (!box)
        return;
    // After a failed statement the error box has said enough.
    if (fillCombo(box, LookupLists::FreeRooms(), true) && box->count() == 0)
        appMessages().show({QStringLiteral("已没有空闲的客房，抱歉！"), QString(), MessageIcon::None,
                            int(MessageButton::Ok)});
}

void TFunction::FillRoomTypeList(TComboKeyBox *box)
{
    if (box)
        fillCombo(box, LookupLists::ValidRoomTypes(), true);
}

void TFunction::FillDoMethodList(TComboKeyBox *box)
{
    if (box)
        fillCombo(box, LookupLists::ValidDoMethods(), true);
}

void TFunction::FillStaffList(TComboKeyBox *box)
{
    if (box)
        fillCombo(box, LookupLists::Staff(), false);
}

void TFunction::FillPayMethodList(TComboKeyBox *box)
{
    // Invalid methods stay: old payments still name them.
    if (box)
        fillCombo(box, LookupLists::PayMethods(), false);
}

void TFunction::FillAllRoomList(TComboKeyBox *box)
{
    if (box)
        fillCombo(box, LookupLists::AllRooms(), true);
}

void TFunction::FillMenuGroupList(TComboKeyBox *box)
{
    if (box)
        fillCombo(box, LookupLists::ValidMenuGroups(), false);
}

void TFunction::FillCustomerRecommenders(int customerId, TComboKeyBox *box)
{
    if (box)
        fillCombo(box, LookupLists::CustomerRecommenders(customerId), true);
}

void TFunction::FillMergeRoomList(TComboKeyBox *box, int roomId)
{
    if (box)
        fillCombo(box, TBillAccountInfoObj().ListMergeCandidates(roomId, appClock().today()), true);
}

void TFunction::FillRoomStateList(TComboKeyBox *roomTypeBox, TComboKeyBox *roomBox, const QDate &date, int hour)
{
    if (!roomBox)
        return;
    // Cleared before the room type is checked, so with no type selected the rooms of the previous
    // type do not linger.
    roomBox->Clear();
    if (!roomTypeBox || roomTypeBox->ItemIndex() < 0)
        return;
    const std::optional<QList<TRoom>> rooms = TRoomInfo().ValidRoomsOfType(roomTypeBox->SelectedKey().toInt());
    if (!rooms)
        return;

    // USE_STATE describes the slot running now; other slots and days are decided by bookings.
    const QDateTime now = appClock().now();
    // Day and slot come from the same clock reading, so a call made around midnight cannot mix one
    // day's date with another day's hour.
    const QDate today = now.date();
    const bool eveningNow = DestineSlot::isEvening(now.time().hour());
    const bool eveningAsked = DestineSlot::isEvening(hour);
    TDestineInfoObj destines;
    const QString free = QStringLiteral("空闲");
    const QString booked = QStringLiteral("预定");
    // A lookup that yields no value is labelled like a room without a booking.
    const auto bookedOn = [&](const TRoom &room, const QDate &day) {
        return destines.IsRoomDestined(room.ROOM_ID, hour, day).value_or(false) ? booked : free;
    };
    for (const TRoom &room : *rooms) {
        const QString stateNow = RoomStateText(room.USE_STATE);
        QString word;
        // Past days and today's finished daytime slot show 空闲 without a booking lookup. During the
        // day, a question about this evening goes to the bookings, while one about the daytime
        // shows USE_STATE; in the evening, a question about the evening shows USE_STATE.
        if (date < today)
            word = free;
        else if (date > today)
            word = bookedOn(room, date);
        else if (eveningNow)
            word = eveningAsked ? stateNow : free;
        else if (!eveningAsked)
            word = stateNow;
        else
            word = bookedOn(room, today);
        roomBox->AddKeyItem(label(word, room.ROOM_NAME), QString::number(room.ROOM_ID));
    }
    roomBox->setCurrentIndex(roomBox->count() > 0 ? 0 : -1);
}

void TFunction::FillPayMethodCheckList(TCheckListKeyBox *list)
{
    if (!list)
        return;
    list->setMultiSelect(false);
    list->Clear();
    const std::optional<KeyedTexts> methods = LookupLists::ValidPayMethods();
    if (!methods)
        return;
    for (const KeyedText &method : *methods)
        list->AddKeyItem(method.text, method.key);
}

void TFunction::FillMenuTree(QTreeWidget *tree, const QList<QIcon> &images)
{
    if (!tree)
        return;
    tree->clear();
    // The picture number is also the node's level, so one value serves Qt::UserRole and the index
    // into images. With a shorter or empty image list, the levels beyond its end get no icon.
    auto addNode = [&images](QTreeWidgetItem *node, const QString &text, int picture, const QString &key) {
        node->setText(0, text);
        node->setData(0, Qt::UserRole, picture);
        node->setData(0, MenuTreeKeyRole, key);
        if (picture < images.size())
            node->setIcon(0, images.at(picture));
    };
    // A failed read at one level counts as no entries, and the other branches are still filled.
    // value_or returns a list of its own, which the loop keeps alive; looping over the
    // dereferenced temporary optional would leave a dangling reference.
    const KeyedTexts none;
    for (const KeyedText &group : LookupLists::ValidMenuGroups().value_or(none)) {
        // Passing the parent to the constructor attaches the node and gives the tree ownership, so
        // nothing is deleted here.
        auto *groupNode = new QTreeWidgetItem(tree);
        addNode(groupNode, group.text, MenuTreeGroup, group.key);
        for (const KeyedText &subgroup : LookupLists::ValidSubgroups(group.key.toInt()).value_or(none)) {
            auto *subgroupNode = new QTreeWidgetItem(groupNode);
            addNode(subgroupNode, subgroup.text, MenuTreeSubgroup, subgroup.key);
            for (const KeyedText &item : LookupLists::ValidItems(subgroup.key.toInt()).value_or(none))
                addNode(new QTreeWidgetItem(subgroupNode),
                        item.text + QStringLiteral("[编号:") + item.key + QLatin1Char(']'), MenuTreeItem, item.key);
        }
    }
    // The tree is handed over with no current node, so a form does not take a node for the user's
    // choice before one is made.
    tree->setCurrentItem(nullptr);
    tree->clearSelection();
}

std::optional<int> TFunction::GetMaxBillAccount()
{
    return TBillAccountInfoObj().GetMaxBillAccount();
}

std::optional<QString> TFunction::GetPayMethodNameOfBill(int billId)
{
    return TPayBillInfoObj().GetPayMethodNameOfBill(billId);
}

bool TFunction::ShowStaffGrid(ResultGrid &grid)
{
    return LookupLists::ShowStaff(grid);
}

bool TFunction::ShowRecommenderGrid(ResultGrid &grid)
{
    return LookupLists::ShowRecommenders(grid);
}

bool TFunction::ShowCustomerRecommenders(ResultGrid &grid)
{
    return LookupLists::ShowCustomerRecommenders(grid);
}

bool TFunction::ShowRecommendedCustomers(int recommenderId, ResultGrid &grid)
{
    return LookupLists::ShowRecommendedCustomers(recommenderId, grid);
}
