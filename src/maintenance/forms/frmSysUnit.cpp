/*
 * Offers nine maintenance operations on the whole database, the customer data and the menu, both
 * as commands run by name and as buttons of a widget. The two routes end in the same TSysActions
 * slots but use different objects: the commands share one ungated instance made on first use,
 * while each TfrmSys owns a gated one. A slot passes the gate if gated is set, asks for
 * confirmation or a file where it does so itself, and then builds a short-lived Maintenance. The
 * full restore instead hands over to a separate program and quits this one.
 */
#include "frmSysUnit.h"

#include "AuditLog.h"
#include "DataClassUnit.h"
#include "FunctionClassUnit.h"
#include "UnitDataConnPool.h"

#include "AppState.h"
#include "CommandRegistry.h"
#include "FormRegistry.h"
#include "Messages.h"
#include "QtFileChooser.h"
#include "QtProcessStarter.h"
#include "frmwaitUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TALVORI_REGISTER_FORM(TfrmSys)

namespace {

// One TDataObj per button press, on the program's seams and wait window.
struct Maintenance {
    // The file chooser, process starter and wait window come from the application's accessors, so
    // a handler only has to declare a Maintenance to get a fully wired TDataObj, which goes away
    // when the handler returns.
    TDataObj data{appFileChooser(), appProcessStarter(), frmwait()};
};

// The main window's system panel runs these by button name after passing the gate itself; its
// open and save dialog settings live as long as the program.
TSysActions &shellActions()
{
    // The lambda runs once, at the first call, so gated is already false before any caller can
    // reach the object. qApp must exist by then and owns the object as its parent, so the pointer
    // is good only as long as the application object.
    static TSysActions *actions = [] {
        auto *created = new TSysActions(qApp);
        created->gated = false;
        return created;
    }();
    return *actions;
}

} // namespace

// shellActions() is called inside the lambda, so registering a command does not create the actions
// object; running the first one does.
TALVORI_REGISTER_COMMAND("b13", [] { shellActions().b13Click(); })
TALVORI_REGISTER_COMMAND("b14", [] { shellActions().b14Click(); })
TALVORI_REGISTER_COMMAND("b30", [] { shellActions().b30Click(); })
TALVORI_REGISTER_COMMAND("b15", [] { shellActions().b15Click(); })
TALVORI_REGISTER_COMMAND("b16", [] { shellActions().b16Click(); })
TALVORI_REGISTER_COMMAND("b17", [] { shellActions().b17Click(); })
TALVORI_REGISTER_COMMAND("b57", [] { shellActions().b57Click(); })
TALVORI_REGISTER_COMMAND("b58", [] { shellActions().b58Click(); })
TALVORI_REGISTER_COMMAND("b59", [] { shellActions().b59Click(); })

TSysActions::TSysActions(QObject *parent)
    : QObject(parent)
{
    // Both dialogs get the same suffix and filter here, so a change to the file type belongs in
    // this loop and reaches every handler that passes DlgOpen or DlgSave.
    for (FileDialogSettings *dialog : {&DlgOpen, &DlgSave}) {
        dialog->defaultSuffix = QStringLiteral("dat");
        dialog->filter = QStringLiteral("dat文件 (*.dat)");
    }
    DlgSave.confirmOverwrite = true;
}

void TSysActions::b13Click()
{
    if (gated && !PassFunctionGate(QStringLiteral("数据全备份")))
        return;
    Maintenance work;
    // An empty name, which is also what a name of blanks becomes after trimming, ends the handler
    // without a backup and without a message.
    const QString file = ChooseBackupFile(appFileChooser(), DlgSave).trimmed();
    if (!file.isEmpty())
        work.data.BackupDatabase(file);
}

void TSysActions::b14Click()
{
    if (gated && !PassFunctionGate(QStringLiteral("数据全还原")))
        return;
    if (appMessages().show({QStringLiteral("数据全还原需要关闭应用程序,继续吗？"), QStringLiteral("提醒"),
                            MessageIcon::Question, MessageButton::Yes | MessageButton::No})
        != MessageButton::Yes)
        return;
    // The restore program works on the data directory this program uses, not on the default one.
    const QString dataDirectory = QDir(TDataConnPool::current().server().dataDirectory()).absolutePath();
    // Who asks goes along, for the restored database's audit log.
    StartProgramAndQuit(QDir(appState().ExeDir).filePath(RestoreProgram),
                        {QStringLiteral("--data-dir"), dataDirectory, QStringLiteral("--user"), appState().UserId});
}

// Asks nothing itself before clearing; a false result from ClearDatabase() is reported here.
void TSysActions::b30Click()
{
    if (gated && !PassFunctionGate(QStringLiteral("清空数据库")))
        return;
    Maintenance work;
    if (!work.data.ClearDatabase())
        appMessages().error(QStringLiteral("清空数据出错！"));
}

void TSysActions::b15Click()
{
    if (gated && !PassFunctionGate(QStringLiteral("备份客户资料")))
        return;
    Maintenance work;
    work.data.ExportServices();
}

void TSysActions::b16Click()
{
    if (gated && !PassFunctionGate(QStringLiteral("还原客户资料")))
        return;
    Maintenance work;
    // DlgOpen is the same settings object that b58Click passes, so the customer and menu restores
    // share one set of open dialog settings.
    work.data.ImportServices(DlgOpen);
}

void TSysActions::b17Click()
{
    if (gated && !PassFunctionGate(QStringLiteral("删除客户资料")))
        return;
    Maintenance work;
    work.data.DeleteAllCustomers();
}

void TSysActions::b57Click()
{
    if (gated && !PassFunctionGate(QStringLiteral("菜牌备份")))
        return;
    Maintenance work;
    work.data.ExportMenu();
}

void TSysActions::b58Click()
{
    if (gated && !PassFunctionGate(QStringLiteral("菜牌还原")))
        return;
    Maintenance work;
    work.data.ImportMenu(DlgOpen);
}

// Deletes the menu data and writes the audit entry in one transaction, so that neither is
// committed without the other. The question comes before the guard is created, which keeps the
// transaction from standing open while the user decides.
void TSysActions::b59Click()
{
    if (gated && !PassFunctionGate(QStringLiteral("菜牌清空")))
        return;
    if (!appMessages().askYesNo(QStringLiteral("确定清空菜牌资料吗？")))
        return;
    Maintenance work;
    TransactionGuard guard;
    // Without an active transaction nothing may be deleted, as the deletion and its audit entry
    // could then no longer succeed or fail together.
    if (!guard.active()) {
        appMessages().error(mainConnection().lastError());
        return;
    }
    // The audit entry is written only after ClearMenu() succeeded, and a false from either one
    // leaves before commit().
    if (!work.data.ClearMenu() || !AuditLog::Write(QStringLiteral("清空菜牌资料"), QString()))
        return;
    if (!guard.commit()) {
        appMessages().error(mainConnection().lastError());
        return;
    }
    // Reached only after commit() returned true, so success is never announced for a deletion that
    // is still pending.
    appMessages().plain(QStringLiteral("清除成功！"));
}

// ---------------------------------------------------------------------------------------------

namespace {

// One table row per button; the constructor of TfrmSys turns each into a QToolButton.
struct SysButton {
    const char *name;
    // Narrow text that is decoded with fromUtf8, so the bytes must be UTF-8.
    const char *words;
    QStyle::StandardPixmap icon;
    void (TSysActions::*handler)();
};

// The order here is the order on screen, filled row by row with three to a row: b15, at index 3,
// lands in row 1, column 0. The names match the registered command names.
const SysButton SysButtons[] = {
    {"b13", "数据备份", QStyle::SP_DialogSaveButton, &TSysActions::b13Click},
    {"b14", "数据还原", QStyle::SP_BrowserReload, &TSysActions::b14Click},
    {"b30", "数据清空", QStyle::SP_TrashIcon, &TSysActions::b30Click},
    {"b15", "客户备份", QStyle::SP_DialogSaveButton, &TSysActions::b15Click},
    {"b16", "客户还原", QStyle::SP_DialogOpenButton, &TSysActions::b16Click},
    {"b17", "客户清空", QStyle::SP_TrashIcon, &TSysActions::b17Click},
    {"b57", "菜牌备份", QStyle::SP_DialogSaveButton, &TSysActions::b57Click},
    {"b58", "菜牌还原", QStyle::SP_DialogOpenButton, &TSysActions::b58Click},
    {"b59", "菜牌清空", QStyle::SP_TrashIcon, &TSysActions::b59Click},
};

} // namespace

// The form's own TSysActions is a child of the form and keeps gated at its default of true, so
// buttons pressed here go through the function gate.
TfrmSys::TfrmSys(QWidget *parent)
    : QWidget(parent)
    , handlers(new TSysActions(this))
{
    setObjectName(QStringLiteral("paSys"));
    setWindowTitle(QStringLiteral("系统管理"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 30, 40, 30);
    auto *title = new QLabel(QStringLiteral("系统管理"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    title->setFont(titleFont);
    column->addWidget(title);
    column->addSpacing(16);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(58);
    grid->setVerticalSpacing(34);
    int index = 0;
    for (const SysButton &spec : SysButtons) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(spec.name));
        button->setText(QString::fromUtf8(spec.words));
        button->setAccessibleName(button->text());
        button->setIcon(style()->standardIcon(spec.icon));
        button->setIconSize(QSize(40, 40));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFixedSize(96, 71);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        // The receiver is the form's own handlers object, not the shared one behind the commands,
        // and the connection ends by itself when either object is destroyed.
        connect(button, &QToolButton::clicked, handlers, spec.handler);
        grid->addWidget(button, index / 3, index % 3);
        ++index;
    }
    column->addLayout(grid);
    column->addStretch();
}
