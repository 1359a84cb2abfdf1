#pragma once

#include <QString>

#include <optional>

class DbConnection;

// The staff member a login name and password belong to.
struct TLoginStaff {
    int VIP_MANAGER_ID = 0;
    QString VIP_MANAGER_NAME;
    QString VIP_MANAGER_TYPE;
    std::optional<int> LEVE_ID; // no level
};

// InvalidUser: the password matched, but the member may not log in: his type is "N", empty or
// blank, or "暂停使用" is ticked for him.
enum class LoginCheck { DatabaseFailed, WrongPassword, InvalidUser, Matched };

struct TLoginResult {
    LoginCheck check = LoginCheck::DatabaseFailed;
    TLoginStaff staff; // filled when Matched
};

// Finds the staff member by login name (case-sensitive; trailing blanks ignored by the column)
// and checks the password against the stored hash, here and never in SQL. When several members
// share a login name, the first whose password matches is the one. The statement shows no error
// box: the login window says "数据库登录失败" itself.
TLoginResult CheckLogin(DbConnection &connection, const QString &loginName, const QString &password);
