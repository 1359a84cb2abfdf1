/*
 * Checks a login name and password against the staff table on the connection the caller passes in.
 * The result starts as DatabaseFailed, becomes WrongPassword once the query has run, and changes
 * again only at a row whose stored hash fits the password.
 */
#include "LoginClassUnit.h"

#include "DeptClassUnit.h"
#include "PasswordHash.h"
#include "f_Public.h"

#include <QSqlQuery>

TLoginResult CheckLogin(DbConnection &connection, const QString &loginName, const QString &password)
{
    TPublic sql(connection);
    sql.setQuiet(true);
    TLoginResult result;
    if (!sql.OpenQuery(QStringLiteral("SELECT VIP_MANAGER_ID, VIP_MANAGER_NAME, VIP_MANAGER_TYPE, LEVE_ID, "
                                      "SUSPENDED, VIP_MANAGER_PASSWORD_CRYPT FROM VIP_MANAGER_TAB "
                                      "WHERE VIP_MANAGER_USERID = :userid ORDER BY VIP_MANAGER_ID"),
                       {{QStringLiteral("userid"), loginName}}))
        return result;
    result.check = LoginCheck::WrongPassword;
    QSqlQuery &rows = sql.Query();
    while (rows.next()) {
        if (!VerifyPassword(password, rows.value(QStringLiteral("VIP_MANAGER_PASSWORD_CRYPT")).toString()))
            continue;
        // Reached only when the password fits, so a barred member with a wrong password gets
        // WrongPassword. Either outcome ends the loop: later members with the same login name are
        // not tried.
        const QString type = rows.value(QStringLiteral("VIP_MANAGER_TYPE")).toString().trimmed();
        const bool suspended = rows.value(QStringLiteral("SUSPENDED")).toInt() == StateCode::Suspended;
        if (type.isEmpty() || type == QLatin1String("N") || suspended) {
            result.check = LoginCheck::InvalidUser;
            break;
        }
        result.check = LoginCheck::Matched;
        result.staff.VIP_MANAGER_ID = rows.value(QStringLiteral("VIP_MANAGER_ID")).toInt();
        result.staff.VIP_MANAGER_NAME = rows.value(QStringLiteral("VIP_MANAGER_NAME")).toString();
        result.staff.VIP_MANAGER_TYPE = rows.value(QStringLiteral("VIP_MANAGER_TYPE")).toString();
        const QVariant level = rows.value(QStringLiteral("LEVE_ID"));
        // A NULL level leaves LEVE_ID empty; toInt() alone would turn it into level 0.
        if (!level.isNull())
            result.staff.LEVE_ID = level.toInt();
        break;
    }
    rows.finish();
    return result;
}
