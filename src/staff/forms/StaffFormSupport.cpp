/*
 * Reads the marked rows of a grid and formats ids and names as the key and description texts of
 * audit entries.
 */
#include "StaffFormSupport.h"

#include "SumGrid.h"

namespace StaffForms {

Marked marked(const TSumGrid *grid, const QString &idField, const QString &nameTitle)
{
    Marked rows;
    if (grid->isEmpty())
        return rows;
    for (const int row : grid->SelectedRows()) {
        bool ok = false;
        const int id = grid->GetHiddenValue(idField, row).toInt(&ok);
        // A row whose hidden field is no number is skipped whole, so ids and names stay parallel:
        // ids[i] belongs to names[i].
        if (!ok)
            continue;
        rows.ids.append(id);
        rows.names.append(grid->GetCellByTitle(row, nameTitle));
    }
    return rows;
}

QString auditKeys(const QString &tableColumn, const QList<int> &ids)
{
    QStringList keys;
    for (const int id : ids)
        keys.append(tableColumn + QLatin1Char('=') + QString::number(id));
    return keys.join(QLatin1Char(' '));
}

QString auditNames(const QString &title, const QStringList &names)
{
    QStringList trimmed;
    for (const QString &name : names)
        trimmed.append(name.trimmed());
    return title + QStringLiteral("：") + trimmed.join(QStringLiteral("、"));
}

} // namespace StaffForms
