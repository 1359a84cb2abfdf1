/*
 * Shows which system functions a staff member may use and, on the second page, changes them. Both
 * pages are built by buildPage and consist of a staff grid, a check list of functions and a grid
 * of the marked member's grants; marking a member runs listGrants. btnAddClick creates grants from
 * the checked functions, while the other four buttons pass a step to changeMarkedGrants, which
 * runs it for each marked grant. Every change is written with its audit entry in one transaction,
 * and the grants are listed again afterwards.
 */
#include "frmFunctionUnit.h"

#include "StaffFormSupport.h"

#include "AuditLog.h"
#include "CheckListKeyBox.h"
#include "FormRegistry.h"
#include "FunctionTable.h"
#include "StateCodes.h"
#include "SumGrid.h"
#include "UnitDataConnPool.h"
#include "UnitFunction.h"

#include "AppState.h"
#include "Clock.h"
#include "Messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace StaffForms;

namespace {

const QString GrantKey = QStringLiteral("VIP_MANAGER_FUNCTION.VIP_MANAGER_ID");
constexpr int StaffNumberWidth = 70;
constexpr int StaffNameWidth = 120;

QWidget *titled(const QString &title, QWidget *content, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(title, box);
    label->setBuddy(content);
    column->addWidget(label);
    column->addWidget(content, 1);
    return box;
}

} // namespace

TfrmFunction::TfrmFunction(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFunction"));
    setWindowTitle(QStringLiteral("  "));
    auto *layout = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));

    // The first page gets no mode buttons and no change buttons, so it can only display. The
    // suffix "2" keeps the object names of the second page's widgets distinct.
    QWidget *queryPage = buildPage(query, QString(), nullptr);
    auto *modes = new QWidget(this);
    auto *modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(0, 0, 0, 0);
    rbQuery = new QRadioButton(QStringLiteral("查询"), modes);
    rbQuery->setObjectName(QStringLiteral("rbQuery"));
    rbModify = new QRadioButton(QStringLiteral("修改"), modes);
    rbModify->setObjectName(QStringLiteral("rbModify"));
    rbQuery->setChecked(true);
    modeRow->addWidget(rbQuery);
    modeRow->addWidget(rbModify);
    modeRow->addStretch(1);
    QWidget *managePage = buildPage(manage, QStringLiteral("2"), modes);
    managePage->layout()->addWidget(buildChangeButtons());
    pages->addTab(queryPage, QStringLiteral("权限查询"));
    // The order of the tabs matters: PageChange recognises this page by index 1.
    pages->addTab(managePage, QStringLiteral("权限管理"));
    layout->addWidget(pages, 1);
    connect(pages, &QTabWidget::currentChanged, this, &TfrmFunction::PageChange);

    // FormCreate: the first page is filled; the second each time it is turned to.
    fillPage(query);
}

TfrmFunction::~TfrmFunction() = default;

// Creates the widgets of one page and stores them in the given Page. The connected lambdas keep a
// reference to that Page, so it must live as long as the widgets do; pass a member, never a local.
QWidget *TfrmFunction::buildPage(Page &page, const QString &suffix, QWidget *middle)
{
    auto *widget = new QWidget(this);
    auto *column = new QVBoxLayout(widget);
    auto *row = new QHBoxLayout;

    page.staff = new TSumGrid(widget);
    page.staff->setObjectName(QStringLiteral("SG_Mana") + suffix);
    page.staff->setAccessibleName(QStringLiteral("部门人员"));
    // One member at a time: markedStaff looks only at the first marked row.
    page.staff->setMuitSelect(false);
    page.functions = new TCheckListKeyBox(widget);
    page.functions->setObjectName(QStringLiteral("ckbFunc") + suffix);
    page.functions->setAccessibleName(QStringLiteral("系统功能"));
    page.grants = new TSumGrid(widget);
    page.grants->setObjectName(QStringLiteral("SG_MyFunc") + suffix);
    page.grants->setAccessibleName(QStringLiteral("我的权限"));
    page.grants->setStretchCol(true);

    row->addWidget(titled(QStringLiteral("部门人员"), page.staff, widget), 2);
    auto *right = new QVBoxLayout;
    right->addWidget(titled(QStringLiteral("系统功能"), page.functions, widget), 3);
    if (middle)
        right->addWidget(middle);
    right->addWidget(titled(QStringLiteral("我的权限"), page.grants, widget), 2);
    row->addLayout(right, 3);
    column->addLayout(row, 1);

    // A click on a member marks him (one at a time) and shows his grants.
    TSumGrid *staffGrid = page.staff;
    // A click beside the mark column on an unmarked row marks it, and the OnSelectRow handler
    // below then lists the grants. A click on a marked row, or in column 0, changes no mark here,
    // so the grants are listed directly. Row 0 is ignored, as the data starts at row 1.
    connect(staffGrid, &TSumGrid::OnClick, this, [this, &page, staffGrid](int col, int row) {
        if (staffGrid->isEmpty() || row < 1)
            return;
        if (col != 0 && !staffGrid->IsRowSelected(row))
            staffGrid->SelectRow(row, true);
        else
            listGrants(page);
    });
    // Runs for unmarking too. markedStaff then returns 0 and the grants grid is emptied, so it
    // does not keep showing the rights of a member who is no longer marked.
    connect(staffGrid, &TSumGrid::OnSelectRow, this, [this, &page](int, bool) { listGrants(page); });
    // A click on a grant marks or unmarks it, as the mark column does.
    TSumGrid *grantGrid = page.grants;
    // Column 0 is left out because the grid handles its mark column itself; toggling here as well
    // would undo that mark.
    connect(grantGrid, &TSumGrid::OnClick, this, [grantGrid](int col, int row) {
        if (col != 0 && !grantGrid->isEmpty() && row >= 1)
            grantGrid->SelectRow(row, !grantGrid->IsRowSelected(row));
    });
    return widget;
}

QWidget *TfrmFunction::buildChangeButtons()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const auto makeButton = [&](const QString &caption, const QString &name, void (TfrmFunction::*slot)()) {
        auto *button = new QPushButton(caption, bar);
        button->setObjectName(name);
        button->setAutoDefault(false);
        button->setMinimumWidth(80);
        connect(button, &QPushButton::clicked, this, slot);
        row->addWidget(button);
    };
    makeButton(QStringLiteral("添加&b"), QStringLiteral("btnAdd"), &TfrmFunction::btnAddClick);
    makeButton(QStringLiteral("失效&v"), QStringLiteral("btnInvalid"), &TfrmFunction::btnInvalidClick);
    makeButton(QStringLiteral("恢复&c"), QStringLiteral("btnRestore"), &TfrmFunction::btnRestoreClick);
    makeButton(QStringLiteral("修改&x"), QStringLiteral("btnModify"), &TfrmFunction::btnModifyClick);
    makeButton(QStringLiteral("删除&z"), QStringLiteral("btnDelete"), &TfrmFunction::btnDeleteClick);
    row->addStretch(1);
    return bar;
}

// Brings a page back to its starting state: staff read again, no grants, no function checked. The
// grants have to go because the refilled staff grid no longer has the mark they belonged to.
void TfrmFunction::fillPage(Page &page)
{
    TFunction().ShowStaffGrid(*page.staff);
    // Widths are set for columns 1 and 2, so the grid needs at least three columns.
    if (!page.staff->isEmpty() && page.staff->ColCount() > 2) {
        page.staff->setColWidths(1, StaffNumberWidth);
        page.staff->setColWidths(2, StaffNameWidth);
    }
    page.grants->ClearGrid();
    page.functions->Clear();
    // The key is the position inside the group and starts again at "0" for each group, so keys
    // repeat across groups. With groups of 3 and 2 functions they are 0, 1, 2, 0, 1. A function
    // must therefore be identified by its text, as btnAddClick does.
    for (const FunctionGroup &group : FunctionGroups())
        for (int index = 0; index < group.functions.size(); ++index)
            page.functions->AddKeyItem(group.functions.at(index), QString::number(index));
}

// Returns the number of the marked member, or 0 when the grid is empty, no row is marked or the
// cell holds no number. Callers treat 0 as "nobody chosen".
int TfrmFunction::markedStaff(const Page &page)
{
    const TSumGrid *grid = page.staff;
    if (grid->isEmpty())
        return 0;
    const QList<int> marked = grid->SelectedRows();
    return marked.isEmpty() ? 0 : grid->GetCellByTitle(marked.first(), QStringLiteral("人员编号")).toInt();
}

void TfrmFunction::listGrants(Page &page)
{
    const int managerId = markedStaff(page);
    if (managerId == 0) {
        page.grants->ClearGrid();
        return;
    }
    rights.ListFunctions(managerId, *page.grants);
}

// Turning to the second page reads the staff anew and drops its marks and checks; the first page
// keeps its content.
void TfrmFunction::PageChange()
{
    if (pages->currentIndex() == 1)
        fillPage(manage);
}

// The radio buttons serve two actions: the right given to new grants and the right that
// btnModifyClick writes to existing ones.
QString TfrmFunction::chosenReadFlag() const
{
    return rbModify->isChecked() ? StateCode::MayChange : StateCode::ReadOnly;
}

// Grants all checked functions to the marked member, or none: the first AddFunction that fails
// ends the loop and leaves the transaction uncommitted.
void TfrmFunction::btnAddClick()
{
    const int managerId = markedStaff(manage);
    if (managerId == 0) {
        appMessages().plain(QStringLiteral("请选择人员！"));
        return;
    }
    QStringList names;
    for (int i = 0; i < manage.functions->count(); ++i)
        if (manage.functions->Checked(i))
            names.append(manage.functions->item(i)->text());
    if (names.isEmpty()) {
        appMessages().plain(QStringLiteral("请选择系统功能！"));
        return;
    }
    // Declared outside the block so that the result can be reported after the guard is gone; no
    // message box then holds the transaction open.
    bool done = false;
    {
        TransactionGuard guard;
        if (!guard.beganOrSay())
            return;
        // One record serves the whole loop. Member, right, time and state are the same for every
        // function, and only FUNCTION_NAME is replaced.
        TPFunction grant;
        grant.VIP_MANAGER_ID = managerId;
        grant.READ_FLAG = chosenReadFlag();
        grant.CREATE_DATE = appClock().now();
        grant.STATE = StateCode::Valid;
        done = true;
        for (const QString &name : std::as_const(names)) {
            grant.FUNCTION_NAME = name;
            if (!rights.AddFunction(grant)) {
                done = false;
                break;
            }
        }
        // The && chain stops at the first failure: no audit entry after a failed insert, no commit
        // after a failed audit entry. Three functions for member 7 make one entry, with the key
        // "VIP_MANAGER_FUNCTION.VIP_MANAGER_ID=7" and all three names in its text.
        done = done
            && AuditLog::Write(QStringLiteral("添加权限"), auditKeys(GrantKey, {managerId}),
                               auditNames(QStringLiteral("功能名称"), names) + QStringLiteral(" 操作权限：")
                                   + StateWords::readFlag(grant.READ_FLAG))
            && guard.commit();
    }
    if (!done) {
        appMessages().plain(QStringLiteral("添加失败！"));
        return;
    }
    appMessages().plain(QStringLiteral("添加成功！"));
    // The checks are removed only after success; after a failure they stay, so the user can try
    // again without choosing anew.
    for (int i = 0; i < manage.functions->count(); ++i)
        manage.functions->setChecked(i, false);
    listGrants(manage);
}

// Common path of the four actions on existing grants. The change supplies the audit action and the
// messages, and step does the database work for one grant, returning false to abandon the whole
// batch. Only the member id and the function name are filled in from the grid; a step that writes
// another field must set it itself.
void TfrmFunction::changeMarkedGrants(const GrantChange &change, const std::function<bool(const TPFunction &)> &step)
{
    TSumGrid *grid = manage.grants;
    const QList<int> rows = grid->isEmpty() ? QList<int>() : grid->SelectedRows();
    if (rows.isEmpty()) {
        appMessages().plain(change.noneText);
        return;
    }
    QList<int> managers;
    QStringList names;
    int lastManagerId = 0;
    bool done = false;
    {
        TransactionGuard guard;
        if (!guard.beganOrSay())
            return;
        done = true;
        for (const int row : rows) {
            TPFunction grant;
            grant.VIP_MANAGER_ID = grid->GetHiddenValue(QStringLiteral("VIP_MANAGER_ID"), row).toInt();
            grant.FUNCTION_NAME = grid->GetCellByTitle(row, QStringLiteral("功能名称"));
            lastManagerId = grant.VIP_MANAGER_ID;
            // Each member is named once in the audit keys: three marked grants of member 7 give a
            // single key, not three equal ones.
            if (!managers.contains(grant.VIP_MANAGER_ID))
                managers.append(grant.VIP_MANAGER_ID);
            names.append(grant.FUNCTION_NAME);
            if (!step(grant)) {
                done = false;
                break;
            }
        }
        done = done
            && AuditLog::Write(change.action, auditKeys(GrantKey, managers),
                               auditNames(QStringLiteral("功能名称"), names) + change.auditText)
            && guard.commit();
    }
    if (!done) {
        appMessages().plain(change.failureText);
        return;
    }
    appMessages().plain(change.successText);
    // Uses the id stored with the grants and not the mark in the staff grid, so the list shown
    // again belongs to the member whose grants were changed. At least one row was processed, so
    // the id has been set.
    rights.ListFunctions(lastManagerId, *grid);
}

void TfrmFunction::btnInvalidClick()
{
    // The texts are, in order, the audit action, the message when nothing is marked, the one for
    // success and the one for failure. btnModifyClick adds a fifth, which is appended to the audit
    // text.
    changeMarkedGrants({QStringLiteral("权限失效"), QStringLiteral("请选择要失效的功能!"), QStringLiteral("处理成功!"),
                        QStringLiteral("使失效失败!")},
                       [this](TPFunction grant) {
                           // The lambda takes the grant by value, so setting the state here alters
                           // a copy and not the record held by changeMarkedGrants.
                           grant.STATE = StateCode::Invalid;
                           return rights.UpdateFunctionState(grant);
                       });
}

void TfrmFunction::btnRestoreClick()
{
    changeMarkedGrants({QStringLiteral("权限恢复"), QStringLiteral("请选择要恢复的功能!"), QStringLiteral("处理成功!"),
                        QStringLiteral("使恢复失败!")},
                       [this](TPFunction grant) {
                           grant.STATE = StateCode::Valid;
                           return rights.UpdateFunctionState(grant);
                       });
}

void TfrmFunction::btnModifyClick()
{
    // Read once and used for both the audit text and the update, so the log names the same right
    // that the grants receive.
    const QString readFlag = chosenReadFlag();
    changeMarkedGrants({QStringLiteral("修改权限"), QStringLiteral("请选择要修改的功能!"), QStringLiteral("修改成功!"),
                        QStringLiteral("修改失败!"), QStringLiteral(" 操作权限：") + StateWords::readFlag(readFlag)},
                       [this, readFlag](TPFunction grant) {
                           grant.READ_FLAG = readFlag;
                           return rights.UpdateReadFlag(grant);
                       });
}

void TfrmFunction::btnDeleteClick()
{
    changeMarkedGrants({QStringLiteral("删除权限"), QStringLiteral("请选择要删除的功能！"), QStringLiteral("删除成功!"),
                        QStringLiteral("删除失败！")},
                       [this](const TPFunction &grant) { return rights.DeleteFunction(grant); });
}

TALVORI_REGISTER_FORM(TfrmFunction)
