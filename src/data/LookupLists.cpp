/*
 * Runs the fixed queries behind selection lists and small grids. Each list function hands its SQL,
 * bound values and two column names to read(), which returns pairs of text and key; each Show
 * function hands its SQL to show(), which fills the caller's grid. Both helpers open a TPublic of
 * their own for the one query, so calls share no state. A query that finds no rows succeeds with
 * an empty list, which callers must tell apart from std::nullopt.
 */
#include "LookupLists.h"

#include "StateCodes.h"
#include "f_Public.h"

#include <QSqlQuery>

namespace LookupLists {

namespace {

// A null key and a blank one both come out as an empty text. Outer blanks are cut, so " 7 "
// becomes "7".
QString keyText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString().trimmed();
}

// Reads (text, key) pairs from the named columns of every row.
std::optional<KeyedTexts> read(const QString &sql, const SqlParams &params, const QString &textField,
                               const QString &keyField)
{
    TPublic statement;
    // Has to be set before the query is opened. The rows are read once from first to last, so
    // earlier ones need not be kept.
    statement.setForwardOnly(true);
    if (!statement.OpenQuery(sql, params))
        return std::nullopt;
    KeyedTexts entries;
    QSqlQuery &query = statement.Query();
    // Fields are fetched by column name, so their order in the SELECT is free: PayMethods selects
    // PAY_METHOD first, yet its pairs start with PAY_METHOD_NAME. The text keeps its blanks,
    // unlike the key.
    while (query.next())
        entries.append({query.value(textField).toString(), keyText(query.value(keyField))});
    return entries;
}

// Fits statements whose sole placeholder is :valid; those with more placeholders build their whole
// list themselves.
SqlParams valid()
{
    return {{QStringLiteral("valid"), StateCode::Valid}};
}

bool show(ResultGrid &grid, const QString &sql, const SqlParams &params = {}, const ColumnSet &hidden = {})
{
    TPublic statement;
    if (!statement.OpenQuery(sql, params))
        return false;
    // The statement lives only until this function returns, so the grid must not hold on to a
    // reference to its query.
    grid.ShowDataSet(statement.Query(), AllRows, {}, {}, {}, {}, hidden);
    return true;
}

} // namespace

// Without an ORDER BY the order of the entries is up to the database. The same goes for
// ValidRoomTypes, ValidDoMethods, ValidPayMethods, ValidSubgroups and ValidItems.
std::optional<KeyedTexts> ValidCards()
{
    return read(QStringLiteral("SELECT CARD_NAME, CARD_ID FROM CARD WHERE STATE = :valid"), valid(),
                QStringLiteral("CARD_NAME"), QStringLiteral("CARD_ID"));
}

// A room must pass both tests, so a valid room in use is left out. The list shows the moment of
// the query; a room may be taken afterwards.
std::optional<KeyedTexts> FreeRooms()
{
    return read(QStringLiteral("SELECT ROOM_NAME, ROOM_ID FROM ROOM WHERE STATE = :valid AND USE_STATE = :free "
                               "ORDER BY ROOM_TYPE_ID, ROOM_NAME COLLATE ZH"),
                {{QStringLiteral("valid"), StateCode::Valid}, {QStringLiteral("free"), StateCode::RoomFree}},
                QStringLiteral("ROOM_NAME"), QStringLiteral("ROOM_ID"));
}

std::optional<KeyedTexts> ValidRoomTypes()
{
    return read(QStringLiteral("SELECT ROOM_TYPE_NAME, ROOM_TYPE_ID FROM ROOM_TYPE WHERE STATE = :valid"), valid(),
                QStringLiteral("ROOM_TYPE_NAME"), QStringLiteral("ROOM_TYPE_ID"));
}

std::optional<KeyedTexts> ValidDoMethods()
{
    return read(QStringLiteral("SELECT DO_METHOD, DO_METHOD_NAME FROM DO_METHOD WHERE STATE = :valid"), valid(),
                QStringLiteral("DO_METHOD_NAME"), QStringLiteral("DO_METHOD"));
}

std::optional<KeyedTexts> Staff()
{
    return read(QStringLiteral("SELECT VIP_MANAGER_ID, VIP_MANAGER_NAME FROM VIP_MANAGER_TAB "
                               "ORDER BY VIP_MANAGER_NAME COLLATE ZH"),
                {}, QStringLiteral("VIP_MANAGER_NAME"), QStringLiteral("VIP_MANAGER_ID"));
}

std::optional<KeyedTexts> PayMethods()
{
    return read(QStringLiteral("SELECT PAY_METHOD, PAY_METHOD_NAME FROM PAY_METHOD ORDER BY PAY_METHOD"), {},
                QStringLiteral("PAY_METHOD_NAME"), QStringLiteral("PAY_METHOD"));
}

std::optional<KeyedTexts> ValidPayMethods()
{
    return read(QStringLiteral("SELECT PAY_METHOD, PAY_METHOD_NAME FROM PAY_METHOD WHERE STATE = :valid"), valid(),
                QStringLiteral("PAY_METHOD_NAME"), QStringLiteral("PAY_METHOD"));
}

// Sorted like FreeRooms but with neither state tested, so rooms in use and invalid rooms appear
// too.
std::optional<KeyedTexts> AllRooms()
{
    return read(QStringLiteral("SELECT ROOM_NAME, ROOM_ID FROM ROOM ORDER BY ROOM_TYPE_ID, ROOM_NAME COLLATE ZH"), {},
                QStringLiteral("ROOM_NAME"), QStringLiteral("ROOM_ID"));
}

std::optional<KeyedTexts> ValidMenuGroups()
{
    return read(QStringLiteral("SELECT RESOURCE_GROUP_ID, GROUP_NAME FROM RESOURCE_GROUP WHERE STATE = :valid "
                               "ORDER BY RESOURCE_GROUP_ID"),
                valid(), QStringLiteral("GROUP_NAME"), QStringLiteral("RESOURCE_GROUP_ID"));
}

// Takes a key from ValidMenuGroups, and its own keys are the subgroup numbers that ValidItems
// expects.
std::optional<KeyedTexts> ValidSubgroups(int groupId)
{
    return read(QStringLiteral("SELECT RESOURCE_GROUP_NEXT_ID, GROUP_NEXT_NAME FROM RESOUCE_GROUP_NEXT "
                               "WHERE RESOURCE_GROUP_ID = :groupId AND STATE = :valid"),
                {{QStringLiteral("groupId"), groupId}, {QStringLiteral("valid"), StateCode::Valid}},
                QStringLiteral("GROUP_NEXT_NAME"), QStringLiteral("RESOURCE_GROUP_NEXT_ID"));
}

// RESOURCE_GROUP_ID of RESOURCE is compared with a subgroup number here, whereas the column of
// that name in ValidSubgroups is compared with the main group's number.
std::optional<KeyedTexts> ValidItems(int subgroupId)
{
    return read(QStringLiteral("SELECT RESOURCE_ID, RESOURCE_NAME FROM RESOURCE "
                               "WHERE RESOURCE_GROUP_ID = :groupId AND STATE = :valid"),
                {{QStringLiteral("groupId"), subgroupId}, {QStringLiteral("valid"), StateCode::Valid}},
                QStringLiteral("RESOURCE_NAME"), QStringLiteral("RESOURCE_ID"));
}

// The LEFT JOIN keeps a link whose staff row is gone: its text is then empty, but the key still
// carries RECOMMEND_ID.
std::optional<KeyedTexts> CustomerRecommenders(int servId)
{
    return read(QStringLiteral("SELECT B.VIP_MANAGER_NAME, A.RECOMMEND_ID FROM SERV_RECOMMEND A "
                               "LEFT JOIN VIP_MANAGER_TAB B ON A.RECOMMEND_ID = B.VIP_MANAGER_ID "
                               "WHERE A.SERV_ID = :servId ORDER BY A.RECOMMEND_ID"),
                {{QStringLiteral("servId"), servId}}, QStringLiteral("VIP_MANAGER_NAME"),
                QStringLiteral("RECOMMEND_ID"));
}

bool ShowStaff(ResultGrid &grid)
{
    return show(grid, QStringLiteral("SELECT VIP_MANAGER_ID 人员编号, VIP_MANAGER_NAME 人员名称 FROM VIP_MANAGER_TAB "
                                     "ORDER BY VIP_MANAGER_NAME COLLATE ZH"));
}

// Gives the same rows as ShowStaff in the same order; only the column aliases differ.
bool ShowRecommenders(ResultGrid &grid)
{
    return show(grid, QStringLiteral("SELECT VIP_MANAGER_ID 客源编号, VIP_MANAGER_NAME 客源名称 FROM VIP_MANAGER_TAB "
                                     "ORDER BY VIP_MANAGER_NAME COLLATE ZH"));
}

// One row for each link, not for each customer: a customer with two recommenders appears twice,
// and one with none appears once with an empty 客源.
bool ShowCustomerRecommenders(ResultGrid &grid)
{
    return show(grid, QStringLiteral("SELECT A.SERV_ID 档案编号, A.SERV_NAME 客户姓名, C.VIP_MANAGER_NAME 客源, "
                                     "A.SERV_NBR 联系电话1, A.SERV_NBR2 联系电话2, A.SERV_NBR3 联系电话3 FROM SERVICE A "
                                     "LEFT JOIN SERV_RECOMMEND B ON A.SERV_ID = B.SERV_ID "
                                     "LEFT JOIN VIP_MANAGER_TAB C ON B.RECOMMEND_ID = C.VIP_MANAGER_ID "
                                     "ORDER BY A.SERV_NAME COLLATE ZH"));
}

bool ShowRecommendedCustomers(int recommenderId, ResultGrid &grid)
{
    // The 3 hides 记录号, counting columns from 1, so it must change when a column is put before that
    // one. The plain JOIN on SERV_RECOMMEND leaves out customers without a link.
    return show(grid, QStringLiteral("SELECT A.SERV_ID 档案编号, A.SERV_NAME 客户姓名, B.ROW_ID 记录号, "
                                     "C.VIP_MANAGER_NAME 客源, A.SERV_NBR 联系电话1, A.SERV_NBR2 联系电话2, "
                                     "A.SERV_NBR3 联系电话3 FROM SERVICE A "
                                     "JOIN SERV_RECOMMEND B ON A.SERV_ID = B.SERV_ID "
                                     "LEFT JOIN VIP_MANAGER_TAB C ON C.VIP_MANAGER_ID = B.RECOMMEND_ID "
                                     "WHERE B.RECOMMEND_ID = :recommenderId ORDER BY A.SERV_NAME COLLATE ZH"),
                {{QStringLiteral("recommenderId"), recommenderId}}, {3});
}

} // namespace LookupLists
