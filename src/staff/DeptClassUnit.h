#pragma once

#include "StateCodes.h"
#include "f_Public.h"

#include <QList>
#include <QString>

#include <optional>

class ResultGrid;

// One department of the tree.
struct TDepartment {
    QString CODE;
    QString DEPNAME;
    QString PERCODE;
    int depth = 0; // 0: top level
};

// A staff member as the staff editor writes him.
struct TStaffMember {
    int VIP_MANAGER_ID = 0; // 0: a new member
    QString VIP_MANAGER_USERID;
    QString VIP_MANAGER_NAME;
    QString VIP_MANAGER_TYPE;   // "A", "B", "AB" or empty
    QString passwordHash;       // HashPassword of what was typed; empty on an update keeps the stored one
    int LEVE_ID = 0;
    bool suspended = false;     // "暂停使用" (SUSPENDED): may not log in
};

// Why a staff change is refused before anything is written.
enum class StaffRefusal {
    None,
    LoginNameInUse,          // another member has the login name
    DeletesSelf,             // the logged-in user among the deleted
    UnticksOwnAdministrator, // the logged-in user takes his own "A" away
    LastAdministrator,       // nobody would be left who can log in as administrator
};

// Departments and the staff members who log in. Every operation runs one or two statements on
// the main connection; the caller's transaction makes a multi-step change one unit of work. A
// failing statement shows its error box and the operation answers false or std::nullopt.
class TDeptInfoObj {
public:
    // The parent code of the top level; no department has it.
    static inline const QString TopParentCode = QStringLiteral("0000");
    // The company department made at provisioning; it is never deleted.
    static inline const QString RootCode = QStringLiteral("000001");

    // Every department reachable from the top, depth first, children in code order. A department
    // met a second time (a code that closes a cycle) is not followed again, so the load ends.
    std::optional<QList<TDepartment>> DepartmentTree();
    std::optional<bool> DepartmentExists(const QString &code);
    std::optional<bool> HasSubDepartments(const QString &code);
    bool AddDepartment(const QString &code, const QString &name, const QString &parentCode);
    // Deletes the department and leaves its staff without a department.
    bool DeleteDepartment(const QString &code);

    // Staff lists: hidden VIP_MANAGER_ID, LEVE_ID, VIP_MANAGER_TYPE, VIP_MANAGER_USERID,
    // LEVE_LEARD, SUSPENDED; shown "客户经理" and "本级负责人" (the leader mark, never a
    // suspension); leaders first.
    bool ListDepartmentStaff(const QString &code, ResultGrid &grid);
    bool ListUnassignedStaff(ResultGrid &grid);

    // Checks run inside the write transaction, before the write they guard.
    std::optional<StaffRefusal> CheckSave(const TStaffMember &member, int currentUserId);
    std::optional<StaffRefusal> CheckDelete(const QList<int> &ids, int currentUserId);

    // A new member, unassigned; his VIP_MANAGER_ID, or nullopt when the insert failed.
    std::optional<int> AddStaff(const TStaffMember &member);
    bool UpdateStaff(const TStaffMember &member);
    bool DeleteStaff(const QList<int> &ids);
    // Out of their department; the leader mark goes with it, a suspension stays.
    bool UnassignStaff(const QList<int> &ids);
    bool AssignStaff(const QList<int> &ids, const QString &code);

    // Who may log in as administrator: an "A" in the type and not suspended.
    static bool IsUsableAdministrator(const QString &type, bool suspended);

private:
    bool listStaff(const QString &where, const SqlParams &params, ResultGrid &grid);
    // Usable administrators other than the given members; nullopt when the statement failed.
    std::optional<int> usableAdministratorsBesides(const QList<int> &ids);

    TPublic sql;
};
