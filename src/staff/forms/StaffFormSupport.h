#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TSumGrid;

// What the staff and rights forms share around a unit of work.
namespace StaffForms {

// The marked rows of a list: the key in a hidden field and the name under a title.
struct Marked {
    QList<int> ids;
    QStringList names;
};
Marked marked(const TSumGrid *grid, const QString &idField, const QString &nameTitle);

// Audit keys name their table and column: "VIP_MANAGER_TAB.VIP_MANAGER_ID=3 VIP_MANAGER_TAB.VIP_MANAGER_ID=5".
QString auditKeys(const QString &tableColumn, const QList<int> &ids);
// "客户经理：张三、李四".
QString auditNames(const QString &title, const QStringList &names);

} // namespace StaffForms
