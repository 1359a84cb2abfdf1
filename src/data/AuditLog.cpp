/*
 * Writes and reads the rows of AUDIT_LOG with bound parameters. Write stamps a row from the
 * application clock and the logged-in user; List turns two days into one time range, joins the
 * staff names and passes the query to the grid. Each call makes its own TPublic, so nothing is
 * kept between calls.
 */
#include "AuditLog.h"

#include "DbDates.h"
#include "ResultGrid.h"
#include "f_Public.h"

#include "AppState.h"
#include "Clock.h"

namespace AuditLog {

namespace {

// The logged-in staff member's VIP_MANAGER_ID, or NULL when nobody is logged in.
QVariant managerIdOf(const QString &userId)
{
    // Empty or non-numeric text leaves ok false and gives a NULL of integer type instead of a
    // misleading 0, while " 12 " gives 12.
    bool ok = false;
    const int id = userId.trimmed().toInt(&ok);
    return ok ? QVariant(id) : QVariant(QMetaType(QMetaType::Int));
}

} // namespace

bool Write(const QString &action, const QString &keys, const QString &text)
{
    TPublic sql;
    return sql.ExecSQL(QStringLiteral("INSERT INTO AUDIT_LOG (CREATE_DATE, MANAGER_ID, ACTION, KEYS, DEPICTION) "
                                      "VALUES (:created, :managerId, :action, :keys, :depiction)"),
                       {{QStringLiteral("created"), DbDates::dateTime(appClock().now())},
                        {QStringLiteral("managerId"), managerIdOf(appState().UserId)},
                        {QStringLiteral("action"), action},
                        {QStringLiteral("keys"), keys},
                        {QStringLiteral("depiction"), text}});
}

bool List(ResultGrid &grid, const QDate &firstDay, const QDate &lastDay, int managerId)
{
    SqlParams params{{QStringLiteral("first"), DbDates::dayStart(firstDay)},
                     {QStringLiteral("last"), DbDates::dayEnd(lastDay)}};
    // The filter text and its parameter are added together, so with managerId 0 the statement has
    // neither.
    QString staff;
    if (managerId != 0) {
        staff = QStringLiteral(" AND A.MANAGER_ID = :managerId");
        params.insert(QStringLiteral("managerId"), managerId);
    }
    // The left join keeps rows whose MANAGER_ID is NULL or matches no staff row. ROW_ID orders
    // rows that share the same time.
    TPublic sql;
    sql.setForwardOnly(true);
    // A failed statement leaves the query closed, which empties the grid.
    const bool opened = sql.OpenQuery(
        QStringLiteral("SELECT A.CREATE_DATE AS \"时间\", A.MANAGER_ID AS \"人员编号\", "
                       "B.VIP_MANAGER_NAME AS \"人员名称\", A.ACTION AS \"操作\", A.KEYS AS \"关键字\", "
                       "A.DEPICTION AS \"说明\" FROM AUDIT_LOG A "
                       "LEFT JOIN VIP_MANAGER_TAB B ON B.VIP_MANAGER_ID = A.MANAGER_ID "
                       "WHERE A.CREATE_DATE BETWEEN :first AND :last")
            + staff + QStringLiteral(" ORDER BY A.CREATE_DATE DESC, A.ROW_ID DESC"),
        params);
    grid.ShowDataSet(sql.Query(), AllRows, {}, {}, {}, {}, {});
    return opened;
}

} // namespace AuditLog
