/*
 * Reads and changes departments and the staff assigned to them, with the statements running
 * through one shared object, sql. Lookups and checks return an optional that is empty when a query
 * failed, which callers must keep apart from "no" or "nothing found"; most changes return a plain
 * bool. CheckSave() and CheckDelete() decide whether a change may go ahead but write nothing, and
 * the methods that write do not repeat those checks, so a caller has to ask first. Because the
 * rows also come from sql, the methods take what they need from them before the next statement
 * runs.
 */
#include "DeptClassUnit.h"

#include "ResultGrid.h"
#include "StaffSql.h"
#include "StateCodes.h"

#include <QHash>
#include <QSet>

namespace {

// The start of a statement: listStaff() appends the condition and the order, and the blank at the
// end keeps the parts apart. It also has to bind :leader, which decides who gets the leader text;
// the others get a single blank, not NULL.
const QString StaffColumns = QStringLiteral(
    "SELECT VIP_MANAGER_ID, LEVE_ID, VIP_MANAGER_TYPE, VIP_MANAGER_USERID, LEVE_LEARD, SUSPENDED, "
    "VIP_MANAGER_NAME 客户经理, CASE WHEN LEVE_LEARD = :leader THEN '本级负责人' ELSE ' ' END 本级负责人 "
    "FROM VIP_MANAGER_TAB ");

// Codes compare as the column does: trailing blanks do not count.
QString codeKey(QString code)
{
    // "01  " and "01" give the same key, while a leading blank stays and keeps " 01" different. A
    // code of blanks alone becomes empty.
    while (code.endsWith(QLatin1Char(' ')))
        code.chop(1);
    return code;
}

} // namespace

// The administrator mark may stand anywhere in the type, and its case matters: with "A" as the
// mark, "BA" counts and "a" does not. A suspended person does not count whatever the type. The
// checks for saving and deleting share this test, so they agree on who is an administrator.
bool TDeptInfoObj::IsUsableAdministrator(const QString &type, bool suspended)
{
    return type.contains(StateCode::AdministratorType) && !suspended;
}

// Reads the table with one query and builds the tree in memory. The result is a flat list in
// display order, each entry with its depth: 01 with a child 0101, followed by 02, gives 01 at 0,
// 0101 at 1 and 02 at 0. A department whose chain of parents does not lead up to TopParentCode is
// not listed. An empty table gives an empty list, a failed query gives no list.
std::optional<QList<TDepartment>> TDeptInfoObj::DepartmentTree()
{
    if (!sql.OpenQuery(QStringLiteral("SELECT CODE, DEPNAME, PERCODE FROM VIP_DEPARTMENT ORDER BY CODE")))
        return std::nullopt;
    // Children by parent, in code order.
    QHash<QString, QList<TDepartment>> children;
    QSqlQuery &rows = sql.Query();
    while (rows.next()) {
        TDepartment department;
        department.CODE = rows.value(QStringLiteral("CODE")).toString();
        department.DEPNAME = rows.value(QStringLiteral("DEPNAME")).toString();
        department.PERCODE = rows.value(QStringLiteral("PERCODE")).toString();
        // Filed under the shortened parent code, so a parent stored with trailing blanks still
        // finds its children.
        children[codeKey(department.PERCODE)].append(department);
    }
    rows.finish();

    QList<TDepartment> tree;
    // Codes already listed. A repeated code, or departments that name each other as parent, would
    // otherwise be listed again or keep the loop running for ever.
    QSet<QString> visited;
    // Depth first without recursion: a stack of (department, depth), children pushed in reverse.
    QList<TDepartment> stack;
    const auto pushChildren = [&](const QString &parent, int depth) {
        const QList<TDepartment> list = children.value(parent);
        // The stack hands back what was pushed last, so 01, 02, 03 are pushed as 03, 02, 01 and
        // come out in code order.
        for (auto it = list.crbegin(); it != list.crend(); ++it) {
            TDepartment child = *it;
            child.depth = depth;
            stack.append(child);
        }
    };
    // TopParentCode is looked up as it stands, not through codeKey(), so it must have no trailing
    // blanks.
    pushChildren(TopParentCode, 0);
    while (!stack.isEmpty()) {
        const TDepartment department = stack.takeLast();
        const QString key = codeKey(department.CODE);
        if (visited.contains(key))
            continue;
        visited.insert(key);
        tree.append(department);
        // The children land above the waiting siblings, so a whole branch is listed before the
        // next department of the same level.
        pushChildren(key, department.depth + 1);
    }
    return tree;
}

// Has three answers: yes, no, and empty when the question could not be answered. Testing only
// whether the optional holds a value would take a "no" for a "yes".
std::optional<bool> TDeptInfoObj::DepartmentExists(const QString &code)
{
    return sql.exists(QStringLiteral("SELECT CODE FROM VIP_DEPARTMENT WHERE CODE = :code"),
                      {{QStringLiteral("code"), code}});
}

// Looks for direct children only, which is enough to know whether anything lies below.
// DeleteDepartment() does not ask this itself.
std::optional<bool> TDeptInfoObj::HasSubDepartments(const QString &code)
{
    return sql.exists(QStringLiteral("SELECT CODE FROM VIP_DEPARTMENT WHERE PERCODE = :code"),
                      {{QStringLiteral("code"), code}});
}

// Stores what it is given: whether the code is taken is for DepartmentExists() to say beforehand,
// and the parent is not looked up.
bool TDeptInfoObj::AddDepartment(const QString &code, const QString &name, const QString &parentCode)
{
    return sql.ExecSQL(QStringLiteral("INSERT INTO VIP_DEPARTMENT (CODE, DEPNAME, PERCODE) VALUES (:code, :name, :parent)"),
                       {{QStringLiteral("code"), code},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("parent"), parentCode}});
}

// The staff are released only after the department's row was deleted, since && skips the update
// when the delete fails. In the staff table PERCODE is the person's department, not a parent;
// emptied, it puts them among those ListUnassignedStaff() shows.
bool TDeptInfoObj::DeleteDepartment(const QString &code)
{
    const SqlParams params{{QStringLiteral("code"), code}};
    return sql.ExecSQL(QStringLiteral("DELETE FROM VIP_DEPARTMENT WHERE CODE = :code"), params)
        && sql.ExecSQL(QStringLiteral("UPDATE VIP_MANAGER_TAB SET PERCODE = '' WHERE PERCODE = :code"), params);
}

// Common part of both staff lists. The condition is pasted into the statement, so it must be fixed
// SQL text, with its values passed in params. The grid is not touched when the query fails.
bool TDeptInfoObj::listStaff(const QString &where, const SqlParams &params, ResultGrid &grid)
{
    SqlParams values = params;
    // StaffColumns uses this name, so a condition must not bring a parameter called "leader" of
    // its own.
    values.insert(QStringLiteral("leader"), StateCode::LevelLeader);
    if (!sql.OpenQuery(StaffColumns + where + QStringLiteral(" ORDER BY LEVE_LEARD DESC, VIP_MANAGER_ID"), values))
        return false;
    // The numbers depend on the column order in StaffColumns, where six columns with raw names
    // precede the two with captions; change both together.
    grid.ShowDataSet(sql.Query(), AllRows, {}, {}, {}, {}, {1, 2, 3, 4, 5, 6});
    return true;
}

bool TDeptInfoObj::ListDepartmentStaff(const QString &code, ResultGrid &grid)
{
    return listStaff(QStringLiteral("WHERE PERCODE = :code"), {{QStringLiteral("code"), code}}, grid);
}

bool TDeptInfoObj::ListUnassignedStaff(ResultGrid &grid)
{
    // No department can be stored as NULL or as an empty text. The second test alone would miss
    // the NULL rows, because a comparison with NULL is never true in SQL.
    return listStaff(QStringLiteral("WHERE PERCODE IS NULL OR PERCODE = ''"), {}, grid);
}

// Counts the usable administrators left if the given people no longer were. With 1 and 4 usable
// and 7 suspended, leaving out 4 gives 1. An empty list leaves nobody out.
std::optional<int> TDeptInfoObj::usableAdministratorsBesides(const QList<int> &ids)
{
    // The type rule is the login's ("contains A", case-sensitive), so it is applied here in code
    // rather than with LIKE, which ignores case on some engines.
    if (!sql.OpenQuery(QStringLiteral("SELECT VIP_MANAGER_ID, VIP_MANAGER_TYPE, SUSPENDED FROM VIP_MANAGER_TAB")))
        return std::nullopt;
    int count = 0;
    QSqlQuery &rows = sql.Query();
    while (rows.next()) {
        if (ids.contains(rows.value(QStringLiteral("VIP_MANAGER_ID")).toInt()))
            continue;
        // toInt() turns a NULL in SUSPENDED into 0, the value AddStaff() writes for people who are
        // not suspended.
        if (IsUsableAdministrator(rows.value(QStringLiteral("VIP_MANAGER_TYPE")).toString(),
                                  rows.value(QStringLiteral("SUSPENDED")).toInt() == StateCode::Suspended))
            ++count;
    }
    rows.finish();
    return count;
}

// Returns the first reason against saving: the login name is taken, users remove their own
// administrator right, or no usable administrator would be left. An empty result means a query
// failed and must not be read as permission.
std::optional<StaffRefusal> TDeptInfoObj::CheckSave(const TStaffMember &member, int currentUserId)
{
    // The member's own row is left out, so saving with an unchanged login name is not refused.
    const std::optional<bool> taken = sql.exists(
        QStringLiteral("SELECT VIP_MANAGER_ID FROM VIP_MANAGER_TAB WHERE VIP_MANAGER_USERID = :login AND VIP_MANAGER_ID <> :id"),
        {{QStringLiteral("login"), member.VIP_MANAGER_USERID}, {QStringLiteral("id"), member.VIP_MANAGER_ID}});
    if (!taken)
        return std::nullopt;
    if (*taken)
        return StaffRefusal::LoginNameInUse;
    // Id 0 stands for a new member, who has no stored rights to lose; the remaining rules compare
    // with the stored row.
    if (member.VIP_MANAGER_ID == 0)
        return StaffRefusal::None;

    if (!sql.OpenQuery(QStringLiteral("SELECT VIP_MANAGER_TYPE, SUSPENDED FROM VIP_MANAGER_TAB WHERE VIP_MANAGER_ID = :id"),
                       {{QStringLiteral("id"), member.VIP_MANAGER_ID}}))
        return std::nullopt;
    QSqlQuery &row = sql.Query();
    if (!row.next())
        return StaffRefusal::None; // gone meanwhile: the update changes nothing
    const QString storedType = row.value(QStringLiteral("VIP_MANAGER_TYPE")).toString();
    const bool storedSuspended = row.value(QStringLiteral("SUSPENDED")).toInt() == StateCode::Suspended;
    // The values are copied and the query is finished before usableAdministratorsBesides() uses
    // the same sql object.
    row.finish();

    // Looks at the type alone, so a person who is suspended and drops the right is covered too.
    const bool losesAdministrator = storedType.contains(StateCode::AdministratorType)
        && !member.VIP_MANAGER_TYPE.contains(StateCode::AdministratorType);
    if (member.VIP_MANAGER_ID == currentUserId && losesAdministrator)
        return StaffRefusal::UnticksOwnAdministrator;
    // Others are counted only if this save ends a usable administrator, through the type or by
    // suspension. Suspending the only one finds 0 others and is refused; with a second one the
    // count is 1 and the save may go on.
    if (IsUsableAdministrator(storedType, storedSuspended)
        && !IsUsableAdministrator(member.VIP_MANAGER_TYPE, member.suspended)) {
        const std::optional<int> others = usableAdministratorsBesides({member.VIP_MANAGER_ID});
        if (!others)
            return std::nullopt;
        if (*others == 0)
            return StaffRefusal::LastAdministrator;
    }
    return StaffRefusal::None;
}

// Deleting oneself is refused first, without a query. After that it matters only whether a usable
// administrator is among the chosen people; if not, their number cannot fall.
std::optional<StaffRefusal> TDeptInfoObj::CheckDelete(const QList<int> &ids, int currentUserId)
{
    if (ids.contains(currentUserId))
        return StaffRefusal::DeletesSelf;
    SqlParams params;
    const QString list = StaffSql::bindIds(ids, params);
    if (!sql.OpenQuery(QStringLiteral("SELECT VIP_MANAGER_TYPE, SUSPENDED FROM VIP_MANAGER_TAB WHERE VIP_MANAGER_ID IN (")
                           + list + QLatin1Char(')'),
                       params))
        return std::nullopt;
    bool deletesAdministrator = false;
    QSqlQuery &rows = sql.Query();
    // One match is enough: once the flag is true, || keeps it so for the remaining rows.
    while (rows.next())
        deletesAdministrator = deletesAdministrator
            || IsUsableAdministrator(rows.value(QStringLiteral("VIP_MANAGER_TYPE")).toString(),
                                     rows.value(QStringLiteral("SUSPENDED")).toInt() == StateCode::Suspended);
    rows.finish();
    if (!deletesAdministrator)
        return StaffRefusal::None;
    // The whole selection is left out at once. With 1 and 4 as the only usable administrators,
    // deleting either alone leaves one, but deleting both leaves 0 and is refused; testing them
    // singly would let both go.
    const std::optional<int> others = usableAdministratorsBesides(ids);
    if (!others)
        return std::nullopt;
    return *others == 0 ? StaffRefusal::LastAdministrator : StaffRefusal::None;
}

// Returns the key the database gave the new row. New staff start with LEVE_LEARD 0 and no
// department, so they appear in ListUnassignedStaff(). The password has to arrive already hashed,
// as it is stored unchanged.
std::optional<int> TDeptInfoObj::AddStaff(const TStaffMember &member)
{
    return StaffSql::insertReturningKey(sql, QStringLiteral(
        "INSERT INTO VIP_MANAGER_TAB (VIP_MANAGER_USERID, VIP_MANAGER_NAME, VIP_MANAGER_TYPE, "
        "VIP_MANAGER_PASSWORD_CRYPT, LEVE_ID, LEVE_LEARD, SUSPENDED, PERCODE) "
        "VALUES (:login, :name, :type, :hash, :level, 0, :suspended, '') RETURNING VIP_MANAGER_ID"),
        {{QStringLiteral("login"), member.VIP_MANAGER_USERID},
         {QStringLiteral("name"), member.VIP_MANAGER_NAME},
         {QStringLiteral("type"), member.VIP_MANAGER_TYPE},
         {QStringLiteral("hash"), member.passwordHash},
         {QStringLiteral("level"), member.LEVE_ID},
         {QStringLiteral("suspended"), member.suspended ? StateCode::Suspended : 0}});
}

// Department and LEVE_LEARD are not written, so an edit leaves a person's assignment alone. If the
// row is gone, the statement changes nothing.
bool TDeptInfoObj::UpdateStaff(const TStaffMember &member)
{
    SqlParams params{{QStringLiteral("login"), member.VIP_MANAGER_USERID},
                     {QStringLiteral("name"), member.VIP_MANAGER_NAME},
                     {QStringLiteral("type"), member.VIP_MANAGER_TYPE},
                     {QStringLiteral("level"), member.LEVE_ID},
                     {QStringLiteral("suspended"), member.suspended ? StateCode::Suspended : 0},
                     {QStringLiteral("id"), member.VIP_MANAGER_ID}};
    QString password;
    // An empty hash means "keep the password": the column is then left out of the statement. The
    // text and its parameter are added together so that they match.
    if (!member.passwordHash.isEmpty()) {
        password = QStringLiteral(", VIP_MANAGER_PASSWORD_CRYPT = :hash");
        params.insert(QStringLiteral("hash"), member.passwordHash);
    }
    return sql.ExecSQL(QStringLiteral("UPDATE VIP_MANAGER_TAB SET VIP_MANAGER_USERID = :login, VIP_MANAGER_NAME = :name, "
                                      "VIP_MANAGER_TYPE = :type, LEVE_ID = :level, SUSPENDED = :suspended")
                           + password + QStringLiteral(" WHERE VIP_MANAGER_ID = :id"),
                       params);
}

bool TDeptInfoObj::DeleteStaff(const QList<int> &ids)
{
    // With no ids the list would read "IN ()", which standard SQL does not allow, so an empty
    // selection counts as done. The two methods below do the same.
    if (ids.isEmpty())
        return true;
    SqlParams params;
    const QString list = StaffSql::bindIds(ids, params);
    return sql.ExecSQL(QStringLiteral("DELETE FROM VIP_MANAGER_TAB WHERE VIP_MANAGER_ID IN (") + list + QLatin1Char(')'),
                       params);
}

// Clears the department and sets LEVE_LEARD to 0 in one statement, so nobody keeps the leader mark
// of a department they have left.
bool TDeptInfoObj::UnassignStaff(const QList<int> &ids)
{
    if (ids.isEmpty())
        return true;
    SqlParams params{{QStringLiteral("plain"), 0}};
    const QString list = StaffSql::bindIds(ids, params);
    return sql.ExecSQL(QStringLiteral("UPDATE VIP_MANAGER_TAB SET PERCODE = '', LEVE_LEARD = :plain WHERE VIP_MANAGER_ID IN (")
                           + list + QLatin1Char(')'),
                       params);
}

// Overwrites the department, so people who already have one are moved. Unlike UnassignStaff() it
// leaves LEVE_LEARD as it is, and it does not look up whether the code exists.
bool TDeptInfoObj::AssignStaff(const QList<int> &ids, const QString &code)
{
    if (ids.isEmpty())
        return true;
    SqlParams params{{QStringLiteral("code"), code}};
    const QString list = StaffSql::bindIds(ids, params);
    return sql.ExecSQL(QStringLiteral("UPDATE VIP_MANAGER_TAB SET PERCODE = :code WHERE VIP_MANAGER_ID IN (") + list
                           + QLatin1Char(')'),
                       params);
}
