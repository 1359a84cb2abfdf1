/*
 * Carries out the user's maintenance actions: backing up the database, writing customers and menu
 * to workbooks and reading them back, and emptying tables. An import asks first, reads the whole
 * workbook into memory, then replaces the rows, writes the audit entry and commits inside one
 * TransactionGuard, so a failing step leaves the commit undone. Exports only write a file and then
 * offer to open it. The actions share one statement object, whose single query is replaced by the
 * next statement run on it.
 */
#include "DataClassUnit.h"

#include "AuditLog.h"
#include "DatabaseBackup.h"
#include "Dialect.h"
#include "UnitDataConnPool.h"

#include "AppState.h"
#include "FileChooser.h"
#include "Messages.h"
#include "ProcessStarter.h"
#include "WaitIndicator.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace {

const QString ExcelFilter = QStringLiteral("Excel文件 (*.xlsx)");
const QString ExcelOpenFilter = QStringLiteral("Excel文件 (*.xlsx *.xls)");

// The tables the clearing of the database empties. The second-level menu groups, photos, rights
// of departments, delegations and the audit log stay, and so do the administrators.
const char *const ClearedTables[] = {
    "SERVICE", "CARD", "STATUS", "SERV_COMMENT", "SERV_RECOMMEND", "DESTINE", "NOT_RECEIVE", "CONSUME",
    "BILL", "PAY_METHOD", "DO_METHOD", "BILL_ACCOUNT", "PAY_BILL", "RESOURCE_GROUP", "RESOURCE",
    "RESOURCE_INPUT", "RESOURCE_OUTPUT", "RESOURCE_REPORT", "ROOM_TYPE", "ROOM", "DEPARTMENT",
    "VIP_MANAGER_LEVE", "VIP_MANAGER_FUNCTION"};

FileDialogSettings workbookSaveDialog(const QString &title)
{
    FileDialogSettings dialog;
    dialog.title = title;
    dialog.filter = ExcelFilter;
    dialog.defaultSuffix = QStringLiteral("xlsx");
    dialog.confirmOverwrite = true;
    return dialog;
}

// The workbook name the user chose, with the extension the file will have.
QString withXlsxSuffix(const QString &file)
{
    // The case of the extension does not matter and a different one is kept in front: "a.XLSX"
    // stays as it is, "menu.v2" becomes "menu.v2.xlsx".
    return QFileInfo(file).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0
        ? file
        : file + QStringLiteral(".xlsx");
}

} // namespace

TDataObj::TDataObj(FileChooser &fileChooser, ProcessStarter &processStarter, WaitIndicator *waitIndicator)
    : files(fileChooser)
    , processes(processStarter)
    , wait(waitIndicator)
{
}

QString TDataObj::SheetName(int number)
{
    return QStringLiteral("Sheet%1").arg(number);
}

QString TDataObj::chooseWorkbookToImport(FileDialogSettings &dialog, const QString &title, const QString &warning)
{
    dialog.title = title;
    dialog.defaultSuffix = QStringLiteral("xlsx");
    dialog.filter = ExcelOpenFilter;
    dialog.confirmOverwrite = false;
    const QString file = files.openFileName(dialog).trimmed();
    // The warning is asked only once a file is chosen. An empty result means either a cancelled
    // dialog or a refused warning, and callers treat both as a silent end.
    return file.isEmpty() || !askWarning(warning) ? QString() : file;
}

bool TDataObj::askWarning(const QString &text)
{
    return appMessages().show({text, QStringLiteral("警告"), MessageIcon::Warning,
                               MessageButton::Yes | MessageButton::No})
        == MessageButton::Yes;
}

void TDataObj::offerToOpen(const QString &text, const QString &file)
{
    if (appMessages().show({text + QStringLiteral("\n\n现在用电子表格程序打开吗？"), QStringLiteral("提示"),
                            MessageIcon::Question, MessageButton::Yes | MessageButton::No})
        != MessageButton::Yes)
        return;
    // The path is passed as one list element, so blanks in it need no quoting. The result tells
    // only whether the program started, not whether it could show the file.
    if (!processes.startDetached(QStringLiteral("xdg-open"), {file}, QFileInfo(file).absolutePath()))
        appMessages().error(QStringLiteral("无法启动电子表格程序，请自行打开文件：\n%1").arg(file));
}

// ---------------------------------------------------------------------------------------------
// Backup

QString ChooseBackupFile(FileChooser &files, FileDialogSettings &dialog)
{
    dialog.defaultSuffix = QStringLiteral("dat");
    dialog.filter = QStringLiteral("dat文件 (*.dat)");
    dialog.confirmOverwrite = true;
    return files.saveFileName(dialog);
}

bool TDataObj::BackupDatabase(const QString &file)
{
    WaitScope waiting(wait);
    QString why;
    const DatabaseBackup::Outcome outcome = DatabaseBackup::BackupToFile(mainConnection(), file, &why);
    // Ended by hand before the message box, so that the wait indicator is not still up while the
    // user has to answer; the other actions do the same.
    waiting.end();
    switch (outcome) {
    case DatabaseBackup::Outcome::Done:
        appMessages().inform(QStringLiteral("数据备份成功！"));
        return true;
    case DatabaseBackup::Outcome::NotReplaced:
        appMessages().error(file + QStringLiteral("文件覆盖失败！"));
        return false;
    // Leaves the switch for the general message below, the one that adds the reason from
    // BackupToFile.
    case DatabaseBackup::Outcome::Failed:
        break;
    }
    appMessages().error(QStringLiteral("数据备份失败！\n") + why);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Customers

void TDataObj::ExportServices()
{
    if (!appMessages().askYesNo(QStringLiteral("确定备份客户资料吗？")))
        return;
    FileDialogSettings dialog = workbookSaveDialog(QStringLiteral("备份客户资料"));
    const QString chosen = files.saveFileName(dialog).trimmed();
    if (chosen.isEmpty())
        return;
    const QString file = withXlsxSuffix(chosen);
    WaitScope waiting(wait);
    int customers = 0;
    QString error;
    const bool written = WriteCustomerWorkbook(file, &customers, &error);
    waiting.end();
    if (!written) {
        appMessages().error(QStringLiteral("备份客户资料失败！\n") + error);
        return;
    }
    offerToOpen(QStringLiteral("客户资料已备份：%1 位客户。\n文件：%2").arg(customers).arg(file), file);
}

void TDataObj::ImportServices(FileDialogSettings &dialog)
{
    const QString file = chooseWorkbookToImport(dialog, QStringLiteral("还原客户资料"),
                                                QStringLiteral("注意：还原客户资料前将删除所有客户资料,\n请确认是否进行还原！"));
    if (file.isEmpty())
        return;

    const QString failed = QStringLiteral("还原客户资料失败，客户资料没有改动。");
    WaitScope waiting(wait);
    QList<TService> customers;
    QString error;
    // Reading comes before the transaction, so a workbook that cannot be read ends the import
    // before ReplaceCustomers is reached.
    if (!ReadCustomerWorkbook(file, customers, &error)) {
        waiting.end();
        appMessages().error(failed + QLatin1Char('\n') + error);
        return;
    }
    TransactionGuard guard;
    // The order of the chain matters: each step runs only if the one before it succeeded. The
    // audit entry comes before the commit, so an import that cannot be recorded is not committed
    // either, and the guard rolls back when it leaves scope.
    const bool done = guard.beganOrSay() && ReplaceCustomers(customers)
        && AuditLog::Write(QStringLiteral("还原客户资料"), QString(),
                           QStringLiteral("%1 位客户，来自 %2").arg(customers.size()).arg(file))
        && guard.commitOrSay();
    waiting.end();
    if (!done) {
        appMessages().error(failed);
        return;
    }
    appMessages().inform(QStringLiteral("客户资料还原成功：共导入 %1 位客户。").arg(customers.size()));
}

void TDataObj::DeleteAllCustomers()
{
    if (!askWarning(QStringLiteral("注意：确定删除所有客户资料吗？")))
        return;
    TServiceInfoObj services;
    TransactionGuard guard;
    // Counted before the deletion, because the audit entry needs the number and afterwards it
    // would be 0. A failed begin and a failed count both give nullopt.
    const std::optional<int> count = guard.beganOrSay() ? sql.intValue(QStringLiteral("SELECT COUNT(*) FROM SERVICE"))
                                                  : std::nullopt;
    // This tests whether a count was read, not its size: an empty table gives 0 and still goes
    // through deletion, audit entry and commit.
    if (!count || !services.DeleteAllServices()
        || !AuditLog::Write(QStringLiteral("删除客户资料"), QString(), QStringLiteral("%1 位客户").arg(*count))
        || !guard.commitOrSay())
        return;
    appMessages().plain(QStringLiteral("清除成功！"));
}

// ---------------------------------------------------------------------------------------------
// Menu

void TDataObj::ExportMenu()
{
    if (!appMessages().askYesNo(QStringLiteral("确定备份菜牌资料吗？")))
        return;
    FileDialogSettings dialog = workbookSaveDialog(QStringLiteral("备份菜牌资料"));
    const QString chosen = files.saveFileName(dialog).trimmed();
    if (chosen.isEmpty())
        return;
    const QString file = withXlsxSuffix(chosen);
    WaitScope waiting(wait);
    QString error;
    const bool written = WriteMenuWorkbook(file, &error);
    waiting.end();
    if (!written) {
        appMessages().error(QStringLiteral("备份菜牌资料失败！\n") + error);
        return;
    }
    offerToOpen(QStringLiteral("菜牌资料已备份。\n文件：%1").arg(file), file);
}

void TDataObj::ImportMenu(FileDialogSettings &dialog)
{
    const QString file = chooseWorkbookToImport(dialog, QStringLiteral("还原菜牌资料"),
                                                QStringLiteral("注意：还原菜派资料前将删除所有菜派资料,\n请确认是否进行还原！"));
    if (file.isEmpty())
        return;

    const QString failed = QStringLiteral("还原菜牌资料失败，菜牌资料没有改动。");
    WaitScope waiting(wait);
    TMenuRows menu;
    QString error;
    if (!ReadMenuWorkbook(file, menu, &error)) {
        waiting.end();
        appMessages().error(failed + QLatin1Char('\n') + error);
        return;
    }
    // Built once for both the audit entry and the closing message, so the two agree: 2 groups, 5
    // subgroups and 40 items give "大类 2 个，类别 5 个，项目 40 个".
    const QString counts = QStringLiteral("大类 %1 个，类别 %2 个，项目 %3 个")
                               .arg(menu.groups.size())
                               .arg(menu.subgroups.size())
                               .arg(menu.items.size());
    TransactionGuard guard;
    // The same chain as in ImportServices: replace, record, commit, each only after the step
    // before it.
    const bool done = guard.beganOrSay() && ReplaceMenu(menu)
        && AuditLog::Write(QStringLiteral("还原菜牌资料"), QString(), counts + QStringLiteral("，来自 ") + file)
        && guard.commitOrSay();
    waiting.end();
    if (!done) {
        appMessages().error(failed);
        return;
    }
    appMessages().inform(QStringLiteral("菜牌资料还原成功：") + counts + QStringLiteral("。"));
}

bool TDataObj::ClearMenu()
{
    bool all = true;
    // The call stands left of "&& all" so that it runs even after an earlier failure; swapped, the
    // first failure would skip the remaining statements. The tables go from the items up to the
    // main groups. No transaction is begun here, so all-or-nothing is up to the caller.
    for (const char *table : {"RESOURCE", "RESOUCE_GROUP_NEXT", "RESOURCE_GROUP"})
        for (const QString &statement : Dialect::current().emptyTableStatements(QLatin1String(table)))
            all = sql.ExecSQL(statement) && all;
    return all;
}

// ---------------------------------------------------------------------------------------------
// The whole database

bool TDataObj::ClearDatabase()
{
    // A refused warning also returns true: false is kept for a clearing that was started and
    // failed.
    if (!askWarning(QStringLiteral("注意: 确定清空数据库吗？")))
        return true;
    // Every early return below relies on this guard to undo the tables already emptied.
    TransactionGuard guard;
    if (!guard.beganOrSay())
        return false;
    // A table may need more than one statement, depending on the dialect. Unlike ClearMenu(), the
    // first failure ends the work, since everything is rolled back anyway.
    for (const char *table : ClearedTables)
        for (const QString &statement : Dialect::current().emptyTableStatements(QLatin1String(table)))
            if (!sql.ExecSQL(statement))
                return false;

    // Staff: every administrator stays (and the login "admin"), so that someone can still log in
    // and set the system up again. The administrator test is the program's own, made here.
    if (!sql.OpenQuery(QStringLiteral("SELECT VIP_MANAGER_ID, VIP_MANAGER_USERID, VIP_MANAGER_TYPE FROM VIP_MANAGER_TAB")))
        return false;
    // The ids are collected first and deleted in a second loop, because ExecSQL() replaces the
    // very query that staff refers to; a DELETE inside the reading loop would end the reading.
    QList<int> leaving;
    int kept = 0;
    for (QSqlQuery &staff = sql.Query(); staff.next();) {
        // A fresh AppState for each row, filled only with the type, lets isAdministrator() judge
        // this member instead of the user who is logged in.
        AppState member;
        member.UserType = staff.value(QStringLiteral("VIP_MANAGER_TYPE")).toString();
        // Blanks around the login are ignored, so "admin " is kept whatever its type. With one
        // administrator, the login "admin" and one waiter, kept becomes 2 and leaving holds 1 id.
        if (member.isAdministrator() || staff.value(QStringLiteral("VIP_MANAGER_USERID")).toString().trimmed() == u"admin")
            ++kept;
        else
            leaving.append(staff.value(QStringLiteral("VIP_MANAGER_ID")).toInt());
    }
    for (int id : std::as_const(leaving))
        if (!sql.ExecSQL(QStringLiteral("DELETE FROM VIP_MANAGER_TAB WHERE VIP_MANAGER_ID = :id"),
                         {{QStringLiteral("id"), id}}))
            return false;
    // Written after the tables are emptied and before the commit, so the entry carries the final
    // numbers and its failure cancels the clearing.
    if (!AuditLog::Write(QStringLiteral("清空数据库"), QString(),
                         QStringLiteral("保留管理员 %1 位，删除人员 %2 位").arg(kept).arg(leaving.size()))
        || !guard.commitOrSay())
        return false;
    appMessages().inform(QStringLiteral("数据清空成功！"));
    return true;
}
