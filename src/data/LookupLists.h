#pragma once

#include "ResultGrid.h"

#include <QList>
#include <QString>

#include <optional>

// One entry of a selection list: the text shown and the key it carries.
struct KeyedText {
    QString text;
    QString key;
};
using KeyedTexts = QList<KeyedText>;

// The statements behind the forms' selection lists and small staff/customer lists (the fillers of
// TFunction put them into widgets). std::nullopt or false: the statement failed and has shown its
// error box.
namespace LookupLists {

std::optional<KeyedTexts> ValidCards();
// Valid rooms that are free now, by room type and pinyin name.
std::optional<KeyedTexts> FreeRooms();
std::optional<KeyedTexts> ValidRoomTypes();
std::optional<KeyedTexts> ValidDoMethods();
// Every staff member by pinyin name.
std::optional<KeyedTexts> Staff();
// Every payment method, invalid ones too (old payments still name them), by number.
std::optional<KeyedTexts> PayMethods();
std::optional<KeyedTexts> ValidPayMethods();
std::optional<KeyedTexts> AllRooms();
std::optional<KeyedTexts> ValidMenuGroups();
std::optional<KeyedTexts> ValidSubgroups(int groupId);
std::optional<KeyedTexts> ValidItems(int subgroupId);
// The customer's recommenders (staff name, staff number).
std::optional<KeyedTexts> CustomerRecommenders(int servId);

bool ShowStaff(ResultGrid &grid);
bool ShowRecommenders(ResultGrid &grid);
bool ShowCustomerRecommenders(ResultGrid &grid);
// The customers a staff member brought; "记录号" (the link row) is hidden.
bool ShowRecommendedCustomers(int recommenderId, ResultGrid &grid);

} // namespace LookupLists
