/*
 * Keeps the grants of functions to staff members and decides from them whether the logged-in user
 * may run a command. The two gate functions let an administrator through at once; for others they
 * ask the shared rights object, or a temporary one when none is set, about the user's valid
 * grants. A gate that answers false has already shown the refusal box, so the caller just stops.
 * The other methods list or change grants, which are addressed by staff number and function name.
 */
#include "FunctionClassUnit.h"

#include "ResultGrid.h"
#include "StateCodes.h"

#include "AppState.h"
#include "Messages.h"

TPFunctionInfoObj::TPFunctionInfoObj() = default;

namespace {

void showRefusal()
{
    appMessages().show({QStringLiteral("您无权限操作,请与管理员联系！"), QStringLiteral("提示"),
                        MessageIcon::Warning, int(MessageButton::Ok)});
}

} // namespace

bool TPFunctionInfoObj::CheckFunctionRight(int managerId, const QString &functionName)
{
    // A failed statement and an empty result both leave this false, so a database error refuses
    // the function. next() runs only after the query has opened; one row is enough.
    const bool granted = sql.OpenQuery(QStringLiteral(
        "SELECT A.ROW_ID FROM VIP_MANAGER_FUNCTION A "
        "LEFT JOIN VIP_MANAGER_TAB B ON A.VIP_MANAGER_ID = B.VIP_MANAGER_ID "
        "WHERE A.VIP_MANAGER_ID = :managerId AND A.FUNCTION_NAME = :name AND A.STATE = :valid LIMIT 1"),
        {{QStringLiteral("managerId"), managerId},
         {QStringLiteral("name"), functionName},
         {QStringLiteral("valid"), StateCode::Valid}})
        && sql.Query().next();
    if (!granted)
        showRefusal();
    return granted;
}

QStringList TPFunctionInfoObj::GrantedFunctions(int managerId)
{
    QStringList names;
    if (!sql.OpenQuery(QStringLiteral(
            "SELECT FUNCTION_NAME FROM VIP_MANAGER_FUNCTION WHERE VIP_MANAGER_ID = :managerId AND STATE = :valid"),
            {{QStringLiteral("managerId"), managerId}, {QStringLiteral("valid"), StateCode::Valid}}))
        return names;
    while (sql.Query().next())
        names.append(sql.Query().value(0).toString());
    return names;
}

void TPFunctionInfoObj::ListFunctions(int managerId, ResultGrid &grid)
{
    if (!sql.OpenQuery(QStringLiteral(
            "SELECT ROW_ID, VIP_MANAGER_ID, FUNCTION_NAME 功能名称, "
            "CASE READ_FLAG WHEN '0' THEN '只读' WHEN '1' THEN '修改' ELSE '未知' END 操作权限, "
            "CASE WHEN STATE = 'G0A' THEN '有效' ELSE '无效' END 状态 "
            "FROM VIP_MANAGER_FUNCTION WHERE VIP_MANAGER_ID = :managerId ORDER BY ROW_ID"),
            {{QStringLiteral("managerId"), managerId}}))
        return;
    grid.ShowDataSet(sql.Query(), AllRows, {}, {}, {}, {}, {1, 2});
}

bool TPFunctionInfoObj::AddFunction(const TPFunction &grant)
{
    return InsertFunctionGrant(sql, grant);
}

bool TPFunctionInfoObj::DeleteFunction(const TPFunction &grant)
{
    // The pair of staff number and function name picks the rows, not ROW_ID, so whatever rows the
    // pair has go together, valid or not.
    return sql.ExecSQL(QStringLiteral(
        "DELETE FROM VIP_MANAGER_FUNCTION WHERE VIP_MANAGER_ID = :managerId AND FUNCTION_NAME = :name"),
        {{QStringLiteral("managerId"), grant.VIP_MANAGER_ID}, {QStringLiteral("name"), grant.FUNCTION_NAME}});
}

bool TPFunctionInfoObj::UpdateReadFlag(const TPFunction &grant)
{
    return sql.ExecSQL(QStringLiteral(
        "UPDATE VIP_MANAGER_FUNCTION SET READ_FLAG = :readFlag "
        "WHERE VIP_MANAGER_ID = :managerId AND FUNCTION_NAME = :name"),
        {{QStringLiteral("readFlag"), grant.READ_FLAG},
         {QStringLiteral("managerId"), grant.VIP_MANAGER_ID},
         {QStringLiteral("name"), grant.FUNCTION_NAME}});
}

bool TPFunctionInfoObj::UpdateFunctionState(const TPFunction &grant)
{
    // CheckFunctionRight and GrantedFunctions filter on STATE: a grant set to another value than
    // StateCode::Valid stays in the list but no longer opens its function.
    return sql.ExecSQL(QStringLiteral(
        "UPDATE VIP_MANAGER_FUNCTION SET STATE = :state "
        "WHERE VIP_MANAGER_ID = :managerId AND FUNCTION_NAME = :name"),
        {{QStringLiteral("state"), grant.STATE},
         {QStringLiteral("managerId"), grant.VIP_MANAGER_ID},
         {QStringLiteral("name"), grant.FUNCTION_NAME}});
}

namespace {
// Not owned here. Whoever frees the object must also set this to nullptr, because the gates use
// whatever non-null pointer they find.
TPFunctionInfoObj *globalRights = nullptr;
}

TPFunctionInfoObj *FunctionRights()
{
    return globalRights;
}

void setFunctionRights(TPFunctionInfoObj *rights)
{
    globalRights = rights;
}

bool PassFunctionGate(const QString &functionName)
{
    const AppState &state = appState();
    if (state.isAdministrator())
        return true;
    TPFunctionInfoObj fallback;
    TPFunctionInfoObj &rights = FunctionRights() ? *FunctionRights() : fallback;
    return rights.CheckFunctionRight(state.UserId.toInt(), functionName);
}

bool PassAnyFunctionGate(const QStringList &functionNames)
{
    const AppState &state = appState();
    if (state.isAdministrator())
        return true;
    if (!functionNames.isEmpty()) {
        TPFunctionInfoObj fallback;
        TPFunctionInfoObj &rights = FunctionRights() ? *FunctionRights() : fallback;
        // One query fetches the grants and the names are compared in memory; calling
        // CheckFunctionRight per name would show a refusal for each missing one. With "X" and "Y"
        // asked and only "Y" granted, the second comparison passes the gate.
        const QStringList granted = rights.GrantedFunctions(state.UserId.toInt());
        for (const QString &name : functionNames)
            if (granted.contains(name))
                return true;
    }
    showRefusal();
    return false;
}
