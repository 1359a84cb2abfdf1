#include "UnitFunction.h"

#include "CheckListKeyBox.h"
#include "ComboKeyBox.h"
#include "DestineClassUnit.h"

#include "AppState.h"
#include "Clock.h"
#include "DbDates.h"
#include "Messages.h"
#include "StateCodes.h"

#include <QSqlQuery>
#include <QTreeWidget>
#include <QVariant>

#include <vector>

namespace {

// Two-slot day: an hour above 15 books the evening.
constexpr int LastMiddayHour = 15;

QString keyText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString().trimmed();
}

QString label(const QString &word, const QString &roomName)
{
    return QLatin1Char('[') + word + QStringLiteral("] ") + roomName;
}

} // namespace

TFunction::TFunction()
{
    if (TDBPool *pool = DBPool())
        m_poolQuery = pool->GetQuery();
}

TFunction::~TFunction() = default;

QString TFunction::RoomStateText(const QString &useState)
{
    const QString state = useState.trimmed();
    if (state == StateCode::RoomFree)
        return QStringLiteral("空闲");
    if (state == StateCode::RoomReserved)
        return QStringLiteral("预定");
    if (state == StateCode::RoomOccupied)
        return QStringLiteral("占用");
    return QStringLiteral("未知");
}

bool TFunction::fillCombo(TComboKeyBox *box, const QString &sql, const SqlParams &params,
                          const QString &textField, const QString &keyField, bool selectFirst)
{
    if (!box)
        return false;
    box->Clear();
    if (!m_public.OpenQuery(sql, params))
        return false;
    QSqlQuery &query = m_public.Query();
    while (query.next())
        box->AddKeyItem(query.value(textField).toString(), keyText(query.value(keyField)));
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
    fillCombo(box, QStringLiteral("SELECT CARD_NAME,CARD_ID FROM CARD WHERE STATE ='G0A' "), {},
              QStringLiteral("CARD_NAME"), QStringLiteral("CARD_ID"), true);
}

void TFunction::FillFreeRoomList(TComboKeyBox *box)
{
    if (!box)
        return;
    const bool read = fillCombo(box, QStringLiteral(" SELECT ROOM_NAME,ROOM_ID FROM ROOM WHERE STATE ='G0A'  AND USE_STATE='0' "
                                                    "ORDER  BY ROOM_TYPE_ID,ROOM_NAME COLLATE ZH"),
                                {}, QStringLiteral("ROOM_NAME"), QStringLiteral("ROOM_ID"), true);
    // After a failed statement the error box has said enough.
    if (read && box->count() == 0)
        appMessages().show({QStringLiteral("已没有空闲的客房，抱歉！"), QString(), MessageIcon::None,
                            int(MessageButton::Ok)});
}

void TFunction::FillRoomTypeList(TComboKeyBox *box)
{
    fillCombo(box, QStringLiteral("SELECT ROOM_TYPE_NAME,ROOM_TYPE_ID FROM ROOM_TYPE WHERE STATE ='G0A' "), {},
              QStringLiteral("ROOM_TYPE_NAME"), QStringLiteral("ROOM_TYPE_ID"), true);
}

void TFunction::FillDoMethodList(TComboKeyBox *box)
{
    fillCombo(box, QStringLiteral("SELECT DO_METHOD,DO_METHOD_NAME FROM DO_METHOD WHERE STATE='G0A' "), {},
              QStringLiteral("DO_METHOD_NAME"), QStringLiteral("DO_METHOD"), true);
}

void TFunction::FillStaffList(TComboKeyBox *box)
{
    fillCombo(box, QStringLiteral(" SELECT VIP_MANAGER_ID,VIP_MANAGER_NAME FROM VIP_MANAGER_TAB "
                                  "order by VIP_MANAGER_NAME COLLATE ZH "),
              {}, QStringLiteral("VIP_MANAGER_NAME"), QStringLiteral("VIP_MANAGER_ID"), false);
}

void TFunction::FillPayMethodList(TComboKeyBox *box)
{
    // Invalid methods stay: old payments still name them.
    fillCombo(box, QStringLiteral(" SELECT PAY_METHOD,PAY_METHOD_NAME FROM PAY_METHOD order by PAY_METHOD "), {},
              QStringLiteral("PAY_METHOD_NAME"), QStringLiteral("PAY_METHOD"), false);
}

void TFunction::FillAllRoomList(TComboKeyBox *box)
{
    fillCombo(box, QStringLiteral("SELECT ROOM_NAME,ROOM_ID FROM ROOM ORDER  BY ROOM_TYPE_ID,ROOM_NAME COLLATE ZH"),
              {}, QStringLiteral("ROOM_NAME"), QStringLiteral("ROOM_ID"), true);
}

void TFunction::FillMenuGroupList(TComboKeyBox *box)
{
    fillCombo(box, QStringLiteral(" SELECT RESOURCE_GROUP_ID,GROUP_NAME FROM RESOURCE_GROUP WHERE STATE='G0A'  "
                                  "ORDER BY RESOURCE_GROUP_ID "),
              {}, QStringLiteral("GROUP_NAME"), QStringLiteral("RESOURCE_GROUP_ID"), false);
}

void TFunction::FillCustomerRecommenders(int customerId, TComboKeyBox *box)
{
    fillCombo(box, QStringLiteral("SELECT B.VIP_MANAGER_NAME, A.RECOMMEND_ID FROM SERV_RECOMMEND A "
                                  "LEFT JOIN VIP_MANAGER_TAB B ON A.RECOMMEND_ID = B.VIP_MANAGER_ID "
                                  "WHERE A.SERV_ID = :servId ORDER BY A.RECOMMEND_ID"),
              {{QStringLiteral("servId"), customerId}}, QStringLiteral("VIP_MANAGER_NAME"),
              QStringLiteral("RECOMMEND_ID"), true);
}

void TFunction::FillMergeRoomList(TComboKeyBox *box, int roomId)
{
    const QDate today = appClock().today();
    // Occupied rooms with an open bill today, except this room and rooms whose bill was already
    // combined into another today. (ROOM_ID is NOT NULL in CONSUME, so NOT IN cannot go empty.)
    fillCombo(box, QStringLiteral(
                  "SELECT A.DESTINE_ID, B.ROOM_NAME FROM DESTINE A "
                  "JOIN ROOM B ON A.ROOM_ID = B.ROOM_ID "
                  "WHERE A.STATE = 'G0A' AND A.PAY_STATE = 'JF1' AND B.USE_STATE = '2' "
                  "AND A.PREPARE_TIME BETWEEN :dayStart AND :dayEnd "
                  "AND B.ROOM_ID <> :roomId "
                  "AND B.ROOM_ID NOT IN (SELECT C.ROOM_ID FROM CONSUME C "
                  "JOIN BILL_ACCOUNT D ON C.BILL_ID = D.BILL_ID "
                  "WHERE D.GROUP_FLAG = '1' AND D.CREATE_DATE BETWEEN :dayStart AND :dayEnd)"),
              {{QStringLiteral("dayStart"), DbDates::dayStart(today)},
               {QStringLiteral("dayEnd"), DbDates::dayEnd(today)},
               {QStringLiteral("roomId"), roomId}},
              QStringLiteral("ROOM_NAME"), QStringLiteral("DESTINE_ID"), true);
}

void TFunction::FillRoomStateList(TComboKeyBox *roomTypeBox, TComboKeyBox *roomBox, const QDate &date, int hour)
{
    if (!roomBox)
        return;
    roomBox->Clear();
    if (!roomTypeBox || roomTypeBox->ItemIndex() < 0)
        return;
    const QString roomType = roomTypeBox->SelectedKey();
    if (!m_public.OpenQuery(QStringLiteral("SELECT ROOM_ID, ROOM_NAME, USE_STATE FROM ROOM "
                                           "WHERE ROOM_TYPE_ID = :roomType AND STATE = 'G0A'"),
                            {{QStringLiteral("roomType"), roomType.toInt()}}))
        return;
    struct Room {
        QString id, name, state;
    };
    std::vector<Room> rooms;
    QSqlQuery &query = m_public.Query();
    while (query.next())
        rooms.push_back({keyText(query.value(0)), query.value(1).toString(), RoomStateText(query.value(2).toString())});

    // USE_STATE describes the slot running now; other slots and days are decided by bookings.
    const QDateTime now = appClock().now();
    const QDate today = now.date();
    const bool eveningNow = now.time().hour() > LastMiddayHour;
    const bool eveningAsked = hour > LastMiddayHour;
    TDestineInfoObj destines;
    const QString free = QStringLiteral("空闲");
    const QString booked = QStringLiteral("预定");
    for (const Room &room : rooms) {
        QString word;
        if (date < today)
            word = free;
        else if (date > today)
            word = destines.IsRoomDestined(room.id, hour, date) ? booked : free;
        else if (eveningNow)
            word = eveningAsked ? room.state : free;
        else if (!eveningAsked)
            word = room.state;
        else
            word = destines.IsRoomDestined(room.id, hour, today) ? booked : free;
        roomBox->AddKeyItem(label(word, room.name), room.id);
    }
    roomBox->setCurrentIndex(roomBox->count() > 0 ? 0 : -1);
}

void TFunction::FillPayMethodCheckList(TCheckListKeyBox *list)
{
    if (!list)
        return;
    list->setMultiSelect(false);
    list->Clear();
    if (!m_public.OpenQuery(QStringLiteral("SELECT PAY_METHOD,PAY_METHOD_NAME FROM PAY_METHOD WHERE STATE='G0A' ")))
        return;
    QSqlQuery &query = m_public.Query();
    while (query.next())
        list->AddKeyItem(query.value(1).toString(), keyText(query.value(0)));
}

void TFunction::FillMenuTree(QTreeWidget *tree, const QList<QIcon> &images)
{
    if (!tree)
        return;
    tree->clear();
    auto addNode = [&images](QTreeWidgetItem *node, const QString &text, int picture) {
        node->setText(0, text);
        node->setData(0, Qt::UserRole, picture);
        if (picture < images.size())
            node->setIcon(0, images.at(picture));
    };
    struct Entry {
        QString id, name;
    };
    auto read = [this](const QString &sql, const SqlParams &params) {
        std::vector<Entry> entries;
        if (m_public.OpenQuery(sql, params)) {
            QSqlQuery &query = m_public.Query();
            while (query.next())
                entries.push_back({keyText(query.value(0)), query.value(1).toString()});
        }
        return entries;
    };

    const auto groups = read(QStringLiteral(" SELECT RESOURCE_GROUP_ID,GROUP_NAME FROM RESOURCE_GROUP "
                                            "WHERE STATE='G0A'  ORDER BY RESOURCE_GROUP_ID "), {});
    for (const Entry &group : groups) {
        auto *groupNode = new QTreeWidgetItem(tree);
        addNode(groupNode, group.name, 0);
        const auto subgroups = read(QStringLiteral("SELECT RESOURCE_GROUP_NEXT_ID, GROUP_NEXT_NAME FROM RESOUCE_GROUP_NEXT "
                                                   "WHERE RESOURCE_GROUP_ID = :groupId AND STATE = 'G0A'"),
                                    {{QStringLiteral("groupId"), group.id.toInt()}});
        for (const Entry &subgroup : subgroups) {
            auto *subgroupNode = new QTreeWidgetItem(groupNode);
            addNode(subgroupNode, subgroup.name, 1);
            const auto items = read(QStringLiteral("SELECT RESOURCE_ID, RESOURCE_NAME FROM RESOURCE "
                                                   "WHERE RESOURCE_GROUP_ID = :groupId AND STATE = 'G0A'"),
                                    {{QStringLiteral("groupId"), subgroup.id.toInt()}});
            for (const Entry &item : items)
                addNode(new QTreeWidgetItem(subgroupNode), item.name + QStringLiteral("[编号:") + item.id + QLatin1Char(']'), 2);
        }
    }
    tree->setCurrentItem(nullptr);
    tree->clearSelection();
}

int TFunction::GetMaxBillAccount()
{
    return m_public.scalar(QStringLiteral("SELECT MAX(BILL_ACCOUNT) FROM BILL_ACCOUNT")).toInt();
}

QString TFunction::GetPayMethodNameOfBill(int billId)
{
    return m_public.scalar(QStringLiteral("SELECT A.PAY_METHOD_NAME FROM PAY_METHOD A "
                                          "LEFT JOIN PAY_BILL B ON A.PAY_METHOD = B.PAY_METHOD "
                                          "WHERE B.BILL_ID = :billId ORDER BY B.ROW_ID LIMIT 1"),
                           {{QStringLiteral("billId"), billId}})
        .toString();
}

void TFunction::showGrid(ResultGrid &grid, const QString &sql, const SqlParams &params, const ColumnSet &hidden)
{
    // A failed statement leaves the query closed, which the grid shows as an empty list.
    m_public.OpenQuery(sql, params);
    grid.ShowDataSet(m_public.Query(), AllRows, {}, {}, {}, {}, hidden);
}

void TFunction::ShowStaffGrid(ResultGrid &grid)
{
    showGrid(grid, QStringLiteral(" SELECT VIP_MANAGER_ID 人员编号,VIP_MANAGER_NAME 人员名称 FROM VIP_MANAGER_TAB  "
                                  "ORDER BY VIP_MANAGER_NAME COLLATE ZH "), {}, {});
}

void TFunction::ShowRecommenderGrid(ResultGrid &grid)
{
    showGrid(grid, QStringLiteral(" SELECT VIP_MANAGER_ID 客源编号,VIP_MANAGER_NAME 客源名称 FROM VIP_MANAGER_TAB  "
                                  "ORDER BY VIP_MANAGER_NAME COLLATE ZH "), {}, {});
}

void TFunction::ShowCustomerRecommenders(ResultGrid &grid)
{
    showGrid(grid, QStringLiteral(" SELECT A.SERV_ID 档案编号,A.SERV_NAME 客户姓名,C.VIP_MANAGER_NAME 客源,"
                                  "A.SERV_NBR 联系电话1, A.SERV_NBR2 联系电话2,A.SERV_NBR3 联系电话3 FROM SERVICE A  "
                                  "LEFT JOIN SERV_RECOMMEND B ON A.SERV_ID=B.SERV_ID  "
                                  "LEFT JOIN VIP_MANAGER_TAB C ON B.RECOMMEND_ID=C.VIP_MANAGER_ID  "
                                  "ORDER BY A.SERV_NAME COLLATE ZH "), {}, {});
}

void TFunction::ShowRecommendedCustomers(int recommenderId, ResultGrid &grid)
{
    showGrid(grid, QStringLiteral("SELECT A.SERV_ID 档案编号, A.SERV_NAME 客户姓名, B.ROW_ID 记录号, "
                                  "C.VIP_MANAGER_NAME 客源, A.SERV_NBR 联系电话1, A.SERV_NBR2 联系电话2, "
                                  "A.SERV_NBR3 联系电话3 FROM SERVICE A "
                                  "JOIN SERV_RECOMMEND B ON A.SERV_ID = B.SERV_ID "
                                  "LEFT JOIN VIP_MANAGER_TAB C ON C.VIP_MANAGER_ID = B.RECOMMEND_ID "
                                  "WHERE B.RECOMMEND_ID = :recommenderId ORDER BY A.SERV_NAME COLLATE ZH"),
             {{QStringLiteral("recommenderId"), recommenderId}}, {3});
}
