/*
 * Maintains staff levels and the delegations between staff members, each class with its own
 * TPublic. Lists go either straight into a grid or, through readKeyed, into text and key pairs.
 * Inserts hand back the new key through StaffSql::insertReturningKey, and deletions take a list of
 * keys in one statement. Whether a level is still used by staff is a separate question,
 * IsLevelInUse, which DeleteLevels does not ask itself.
 */
#include "ManagerLeveClassUnit.h"

#include "ResultGrid.h"
#include "StaffSql.h"
#include "StateCodes.h"

namespace {

// Field names are looked up in the result, so the statement has to select both textField and
// keyField. Texts are trimmed, keys are kept as read. No rows give an empty list, which differs
// from the nullopt of a failed statement.
std::optional<KeyedTexts> readKeyed(TPublic &sql, const QString &statement, const SqlParams &params,
                                    const QString &textField, const QString &keyField)
{
    if (!sql.OpenQuery(statement, params))
        return std::nullopt;
    KeyedTexts entries;
    QSqlQuery &rows = sql.Query();
    while (rows.next())
        entries.append({rows.value(textField).toString().trimmed(), rows.value(keyField).toString()});
    rows.finish();
    return entries;
}

} // namespace

bool TManagerLeveInfoObj::ListLevels(ResultGrid &grid)
{
    if (!sql.OpenQuery(QStringLiteral("SELECT LEVE_ID, LEVE_NAME 级别名称, "
                                      "CASE WHEN STATE = :valid THEN '有效' ELSE '无效' END 状态 "
                                      "FROM VIP_MANAGER_LEVE ORDER BY LEVE_ID"),
                       {{QStringLiteral("valid"), StateCode::Valid}}))
        return false;
    // Column 1, counted from 1, is LEVE_ID; it is hidden but stays in the result as the row's key.
    grid.ShowDataSet(sql.Query(), AllRows, {}, {}, {}, {}, {1});
    return true;
}

std::optional<KeyedTexts> TManagerLeveInfoObj::ValidLevels()
{
    return readKeyed(sql, QStringLiteral("SELECT LEVE_ID, LEVE_NAME FROM VIP_MANAGER_LEVE WHERE STATE = :valid ORDER BY LEVE_ID"),
                     {{QStringLiteral("valid"), StateCode::Valid}}, QStringLiteral("LEVE_NAME"),
                     QStringLiteral("LEVE_ID"));
}

std::optional<int> TManagerLeveInfoObj::AddLevel(const QString &name, const QString &state)
{
    return StaffSql::insertReturningKey(
        sql, QStringLiteral("INSERT INTO VIP_MANAGER_LEVE (LEVE_NAME, STATE) VALUES (:name, :state) RETURNING LEVE_ID"),
                       {{QStringLiteral("name"), name}, {QStringLiteral("state"), state}});
}

bool TManagerLeveInfoObj::UpdateLevel(int levelId, const QString &name, const QString &state)
{
    return sql.ExecSQL(QStringLiteral("UPDATE VIP_MANAGER_LEVE SET LEVE_NAME = :name, STATE = :state WHERE LEVE_ID = :id"),
                       {{QStringLiteral("name"), name}, {QStringLiteral("state"), state}, {QStringLiteral("id"), levelId}});
}

// Asks the staff table, not the level table, so an unknown level simply answers false. Test for
// nullopt before reading the value.
std::optional<bool> TManagerLeveInfoObj::IsLevelInUse(int levelId)
{
    return sql.exists(QStringLiteral("SELECT VIP_MANAGER_ID FROM VIP_MANAGER_TAB WHERE LEVE_ID = :id"),
                      {{QStringLiteral("id"), levelId}});
}

bool TManagerLeveInfoObj::DeleteLevels(const QList<int> &levelIds)
{
    // Without ids the statement would end in "IN ()", so an empty list returns early as success.
    if (levelIds.isEmpty())
        return true;
    SqlParams params;
    const QString list = StaffSql::bindIds(levelIds, params);
    return sql.ExecSQL(QStringLiteral("DELETE FROM VIP_MANAGER_LEVE WHERE LEVE_ID IN (") + list + QLatin1Char(')'), params);
}

// The inner join drops delegations whose receiver has no staff row, while the left join keeps
// those without a name in ACCREDIT. COALESCE prefers the name from that table: right 1 without a
// row there shows as "修改", with a row it shows that row's text. A right that is neither in the
// table nor one of the two constants is not listed.
bool TAccreditInfoObj::ListAccredits(int fromManagerId, ResultGrid &grid)
{
    // ACCREDIT is not filled by this program; its two rights still show by their own words.
    if (!sql.OpenQuery(QStringLiteral(
            "SELECT A.VIP_ACCREDIT_ID, B.VIP_MANAGER_NAME 大客户经理, "
            "COALESCE(C.ACCREDIT, CASE A.ACCREDIT WHEN :readOnly THEN '只读' WHEN :mayChange THEN '修改' END) 权限 "
            "FROM VIP_MANAGER_ACCREDIT A "
            "JOIN VIP_MANAGER_TAB B ON B.VIP_MANAGER_ID = A.VIP_MANAGER_ID_TO "
            "LEFT JOIN ACCREDIT C ON C.ACCREDIT_ID = A.ACCREDIT "
            "WHERE A.VIP_MANAGER_ID_FROM = :from AND (C.ACCREDIT_ID IS NOT NULL OR A.ACCREDIT IN (:readOnly, :mayChange)) "
            "ORDER BY A.VIP_ACCREDIT_ID"),
            {{QStringLiteral("from"), fromManagerId},
             {QStringLiteral("readOnly"), ReadOnly},
             {QStringLiteral("mayChange"), MayChange}}))
        return false;
    grid.ShowDataSet(sql.Query(), AllRows, {}, {}, {}, {}, {1});
    return true;
}

std::optional<KeyedTexts> TAccreditInfoObj::Grantees(const QList<int> &except)
{
    SqlParams params;
    QString where;
    // With no exceptions the WHERE clause is left out altogether. Otherwise bindIds fills params
    // while the text is built, so this has to come before readKeyed uses them. The blank after the
    // bracket keeps ORDER BY apart.
    if (!except.isEmpty())
        where = QStringLiteral("WHERE VIP_MANAGER_ID NOT IN (") + StaffSql::bindIds(except, params) + QStringLiteral(") ");
    // The sort relies on a collation named ZH, which the database has to provide.
    return readKeyed(sql, QStringLiteral("SELECT VIP_MANAGER_ID, VIP_MANAGER_NAME FROM VIP_MANAGER_TAB ") + where
                         + QStringLiteral("ORDER BY VIP_MANAGER_NAME COLLATE ZH"),
                     params, QStringLiteral("VIP_MANAGER_NAME"), QStringLiteral("VIP_MANAGER_ID"));
}

// The right is stored as given. A value other than ReadOnly or MayChange shows up in ListAccredits
// only if ACCREDIT has a row for it.
std::optional<int> TAccreditInfoObj::AddAccredit(int fromManagerId, int toManagerId, int right)
{
    return StaffSql::insertReturningKey(
        sql, QStringLiteral("INSERT INTO VIP_MANAGER_ACCREDIT (VIP_MANAGER_ID_FROM, VIP_MANAGER_ID_TO, ACCREDIT) "
                            "VALUES (:from, :to, :right) RETURNING VIP_ACCREDIT_ID"),
                       {{QStringLiteral("from"), fromManagerId},
                        {QStringLiteral("to"), toManagerId},
                        {QStringLiteral("right"), right}});
}

// Takes VIP_ACCREDIT_ID values, the hidden first column of ListAccredits, not staff ids.
bool TAccreditInfoObj::DeleteAccredits(const QList<int> &accreditIds)
{
    if (accreditIds.isEmpty())
        return true;
    SqlParams params;
    const QString list = StaffSql::bindIds(accreditIds, params);
    return sql.ExecSQL(QStringLiteral("DELETE FROM VIP_MANAGER_ACCREDIT WHERE VIP_ACCREDIT_ID IN (") + list
                           + QLatin1Char(')'),
                       params);
}
