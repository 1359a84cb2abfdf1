#pragma once

#include "LookupLists.h"
#include "f_Public.h"

#include <QList>
#include <QString>

#include <optional>

class ResultGrid;

// Staff levels (VIP_MANAGER_LEVE): the ranks the staff editor offers. A failing statement shows
// its error box and the operation answers false or std::nullopt.
class TManagerLeveInfoObj {
public:
    // Every level, valid or not, by number: hidden LEVE_ID, "级别名称", "状态" ("有效" / "无效").
    bool ListLevels(ResultGrid &grid);
    // The valid levels (text LEVE_NAME, key LEVE_ID), by number.
    std::optional<KeyedTexts> ValidLevels();
    // The new LEVE_ID, or nullopt when the insert failed.
    std::optional<int> AddLevel(const QString &name, const QString &state);
    bool UpdateLevel(int levelId, const QString &name, const QString &state);
    // Whether any staff member has the level.
    std::optional<bool> IsLevelInUse(int levelId);
    // Deletes every level in one statement.
    bool DeleteLevels(const QList<int> &levelIds);

private:
    TPublic sql;
};

// Delegations (VIP_MANAGER_ACCREDIT): one staff member hands a right to another. Nothing else in
// the program reads them.
class TAccreditInfoObj {
public:
    // The rights a delegation may carry (ACCREDIT).
    static constexpr int ReadOnly = 0; // "只读"
    static constexpr int MayChange = 1; // "修改"

    // The delegations given by a member: hidden VIP_ACCREDIT_ID, "大客户经理" (who received it)
    // and "权限" (the right's name from ACCREDIT; for the program's own two rights, their word
    // when that table has no row for them).
    bool ListAccredits(int fromManagerId, ResultGrid &grid);
    // Who may receive a delegation: every member except the given ones, by name (key VIP_MANAGER_ID).
    std::optional<KeyedTexts> Grantees(const QList<int> &except);
    // The new VIP_ACCREDIT_ID, or nullopt when the insert failed.
    std::optional<int> AddAccredit(int fromManagerId, int toManagerId, int right);
    // Deletes every delegation in one statement.
    bool DeleteAccredits(const QList<int> &accreditIds);

private:
    TPublic sql;
};
