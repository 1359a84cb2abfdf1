/*
 * Runs the window for departments and staff: a department tree beside the selected department's
 * members, with pages for editing a member, assigning members without a department and giving
 * delegations. Choosing a department refills the member list; choosing a member refills the open
 * page. Each change to the database shares a TransactionGuard with its audit entry, and the
 * controls are refreshed after the commit. The editor's state lies in editing and editedId, which
 * decide whether saving updates the loaded member or inserts a new one. Users who are not
 * administrators can look and change their own entry.
 */
#include "DeptUnit.h"

#include "DeptTreeUnit.h"
#include "InDeptUnit.h"
#include "NewACCREDITUnit.h"
#include "StaffFormSupport.h"

#include "AuditLog.h"

#include "ComboKeyBox.h"
#include "FormRegistry.h"
#include "ModalRunner.h"
#include "PasswordHash.h"
#include "StateCodes.h"
#include "SumGrid.h"
#include "UnitDataConnPool.h"

#include "AppState.h"
#include "Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace StaffForms;

namespace {

// These three texts name the key column in audit entries; the statements themselves do not use
// them.
const QString StaffKey = QStringLiteral("VIP_MANAGER_TAB.VIP_MANAGER_ID");
const QString DepartmentKey = QStringLiteral("VIP_DEPARTMENT.CODE");
const QString AccreditKey = QStringLiteral("VIP_MANAGER_ACCREDIT.VIP_ACCREDIT_ID");
// Stands in the password box when someone who is not an administrator loads another member. It is
// never hashed as a password, because BB_SaveClick turns that user away for an entry that is not
// his own.
const QString HiddenPassword = QStringLiteral("*****");

// The questions of this form are information boxes with Yes and No; only Yes goes on.
bool ask(const QString &text)
{
    return appMessages().show({text, QStringLiteral("提示"), MessageIcon::Information,
                               MessageButton::Yes | MessageButton::No})
        == MessageButton::Yes;
}

TSumGrid *makeGrid(const QString &name, const QString &label, QWidget *parent)
{
    auto *grid = new TSumGrid(parent);
    grid->setObjectName(name);
    grid->setAccessibleName(label);
    grid->setStretchCol(true);
    return grid;
}

} // namespace

TDeptForm::TDeptForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DeptForm"));
    setWindowTitle(QStringLiteral("部门人员"));
    auto *layout = new QHBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    // Both panels must exist before loadTree runs: the tree's currentItemChanged leads to
    // TreeVDeptClick, which uses the staff grid and the page control built by the second call.
    splitter->addWidget(buildTreePanel());
    splitter->addWidget(buildStaffPanel());
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter);
    // FormCreate: the tree is there before the form shows.
    loadTree();
}

TDeptForm::~TDeptForm() = default;

QPushButton *TDeptForm::makeButton(const QString &caption, const QString &name, void (TDeptForm::*slot)(),
                                   QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Push buttons inside a QDialog are auto-default and would answer Enter typed in a field; this
    // keeps them from doing so wherever the form is placed.
    button->setAutoDefault(false);
    button->setMinimumWidth(96);
    connect(button, &QPushButton::clicked, this, slot);
    return button;
}

QLineEdit *TDeptForm::makeEdit(const QString &name, const QString &label, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(label);
    edit->setMaxLength(maxLength);
    return edit;
}

QWidget *TDeptForm::buildTreePanel()
{
    auto *box = new QGroupBox(QStringLiteral("部门结构"), this);
    auto *column = new QVBoxLayout(box);
    TreeVDept = new TDeptTree(box);
    TreeVDept->setObjectName(QStringLiteral("TreeVDept"));
    TreeVDept->setAccessibleName(QStringLiteral("部门结构"));
    column->addWidget(TreeVDept, 1);
    // Following the current item instead of mouse clicks makes keyboard moves, and setCurrentItem
    // in FormShow, refill the staff list too.
    connect(TreeVDept, &QTreeWidget::currentItemChanged, this, &TDeptForm::TreeVDeptClick);
    auto *buttons = new QHBoxLayout;
    BB_Adddept = makeButton(QStringLiteral("增加部门&a"), QStringLiteral("BB_Adddept"), &TDeptForm::BB_AdddeptClick, box);
    BB_DelDept = makeButton(QStringLiteral("删除部门&s"), QStringLiteral("BB_DelDept"), &TDeptForm::BB_DelDeptClick, box);
    buttons->addWidget(BB_Adddept);
    buttons->addWidget(BB_DelDept);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return box;
}

QWidget *TDeptForm::buildStaffPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);

    auto *staffBox = new QGroupBox(QStringLiteral("部门用户"), panel);
    auto *staffColumn = new QVBoxLayout(staffBox);
    SG_DepMan = makeGrid(QStringLiteral("SG_DepMan"), QStringLiteral("部门用户"), staffBox);
    staffColumn->addWidget(SG_DepMan, 1);
    connect(SG_DepMan, &TSumGrid::OnClick, this, &TDeptForm::SG_DepManClick);
    // Moving through the list with the keyboard loads the member as a click does.
    connect(SG_DepMan, &TSumGrid::OnSelectCell, this, &TDeptForm::SG_DepManClick);
    auto *staffButtons = new QHBoxLayout;
    BB_NotFp = makeButton(QStringLiteral("取消分派&q"), QStringLiteral("BB_NotFp"), &TDeptForm::BB_NotFpClick, staffBox);
    staffButtons->addStretch(1);
    staffButtons->addWidget(BB_NotFp);
    staffColumn->addLayout(staffButtons);
    column->addWidget(staffBox, 2);

    PageC_USER = new QTabWidget(panel);
    PageC_USER->setObjectName(QStringLiteral("PageC_USER"));
    // The three pages are created without a parent; addTab below hands them to the tab widget,
    // which then owns them.
    Tab_Detail = buildDetailPage();
    Tab_NotFp = buildUnassignedPage();
    TS_ACCREDIT = buildAccreditPage();
    PageC_USER->addTab(Tab_Detail, QStringLiteral("用户信息"));
    PageC_USER->addTab(Tab_NotFp, QStringLiteral("未分派部门的人员"));
    PageC_USER->addTab(TS_ACCREDIT, QStringLiteral(" 授 权 "));
    // Connected after the tabs are added, because adding the first tab makes it current and emits
    // currentChanged, which would run PageC_USERChange while the form is still being built.
    connect(PageC_USER, &QTabWidget::currentChanged, this, &TDeptForm::PageC_USERChange);
    column->addWidget(PageC_USER, 3);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    SpeedButton3 = makeButton(QStringLiteral("退 出&z"), QStringLiteral("SpeedButton3"), &TDeptForm::SpeedButton3Click, panel);
    bottom->addWidget(SpeedButton3);
    column->addLayout(bottom);
    return panel;
}

QWidget *TDeptForm::buildDetailPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Tab_Detail"));
    auto *grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    const auto addField = [&](int row, const QString &label, QWidget *field) {
        auto *caption = new QLabel(label, page);
        caption->setBuddy(field);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(caption, row, 0);
        grid->addWidget(field, row, 1);
    };
    // The length limits hold for text set by code as well as typed text, so loadStaff shows at
    // most 10 characters of a login name and 20 of a member's name.
    Ed_userId = makeEdit(QStringLiteral("Ed_userId"), QStringLiteral("用户名"), 10, page);
    Ed_userPass = makeEdit(QStringLiteral("Ed_userPass"), QStringLiteral("密码"), 64, page);
    Ed_userPass->setEchoMode(QLineEdit::Password);
    Ed_Name = makeEdit(QStringLiteral("Ed_Name"), QStringLiteral("用户姓名"), 20, page);
    CKB_Level = new TComboKeyBox(page);
    CKB_Level->setObjectName(QStringLiteral("CKB_Level"));
    CKB_Level->setAccessibleName(QStringLiteral("级别"));
    addField(0, QStringLiteral("用户名:"), Ed_userId);
    addField(1, QStringLiteral("密码:"), Ed_userPass);
    addField(2, QStringLiteral("用户姓名:"), Ed_Name);
    addField(3, QStringLiteral("级别:"), CKB_Level);

    // The box parameter is a reference to the form's own pointer: a call creates the check box and
    // stores it where loadStaff, BB_NewClick and BB_SaveClick reach it.
    const auto addBox = [&](int row, QCheckBox *&box, const QString &name, const QString &caption, const QString &note) {
        auto *line = new QHBoxLayout;
        box = new QCheckBox(caption, page);
        box->setObjectName(name);
        line->addWidget(box);
        if (!note.isEmpty()) {
            auto *explanation = new QLabel(note, page);
            explanation->setStyleSheet(QStringLiteral("color: #606060;"));
            line->addWidget(explanation);
        }
        line->addStretch(1);
        grid->addLayout(line, row, 1);
    };
    addBox(4, admin, QStringLiteral("admin"), QStringLiteral("系统管理员"), QStringLiteral("（开放所有权限）"));
    addBox(5, CB_efficuser, QStringLiteral("CB_efficuser"), QStringLiteral("有效用户"),
           QStringLiteral("（可以进入系统没有权限 ") + QStringLiteral(" 由管理员受权才能使用）"));
    // CB_LeveFzr carries the suspension: loadStaff ticks it from SUSPENDED and BB_SaveClick copies
    // it to member.suspended. It has nothing to do with the leader mark.
    addBox(6, CB_LeveFzr, QStringLiteral("CB_LeveFzr"), QStringLiteral("暂停使用"), {});
    auto *note = new QLabel(QStringLiteral("注意：新增用户必须选一项"), page);
    note->setStyleSheet(QStringLiteral("color: #b03030;"));
    grid->addWidget(note, 7, 1);

    auto *buttons = new QHBoxLayout;
    BB_Save = makeButton(QStringLiteral("保 存&c"), QStringLiteral("BB_Save"), &TDeptForm::BB_SaveClick, page);
    BB_New = makeButton(QStringLiteral("清 空&v"), QStringLiteral("BB_New"), &TDeptForm::BB_NewClick, page);
    BB_Del = makeButton(QStringLiteral("删 除&x"), QStringLiteral("BB_Del"), &TDeptForm::BB_DelClick, page);
    buttons->addWidget(BB_Save);
    buttons->addWidget(BB_New);
    buttons->addWidget(BB_Del);
    buttons->addStretch(1);
    grid->addLayout(buttons, 8, 0, 1, 2);
    grid->setRowStretch(9, 1);
    return page;
}

QWidget *TDeptForm::buildAccreditPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TS_ACCREDIT"));
    auto *column = new QVBoxLayout(page);
    column->addWidget(new QLabel(QStringLiteral("已经授权用户"), page));
    SG_Qx = makeGrid(QStringLiteral("SG_Qx"), QStringLiteral("已经授权用户"), page);
    column->addWidget(SG_Qx, 1);
    auto *buttons = new QHBoxLayout;
    NewACCREDIT = makeButton(QStringLiteral("新 授 权"), QStringLiteral("NewACCREDIT"), &TDeptForm::NewACCREDITClick, page);
    DelACCREDIT = makeButton(QStringLiteral("取 消 授 权"), QStringLiteral("DelACCREDIT"), &TDeptForm::DelACCREDITClick, page);
    buttons->addWidget(NewACCREDIT);
    buttons->addWidget(DelACCREDIT);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return page;
}

QWidget *TDeptForm::buildUnassignedPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Tab_NotFp"));
    auto *column = new QVBoxLayout(page);
    SG_VipManage = makeGrid(QStringLiteral("SG_VipManage"), QStringLiteral("未分派部门的人员"), page);
    column->addWidget(SG_VipManage, 1);
    auto *buttons = new QHBoxLayout;
    BB_FP = makeButton(QStringLiteral("分派部门&w"), QStringLiteral("BB_FP"), &TDeptForm::BB_FPClick, page);
    buttons->addStretch(1);
    buttons->addWidget(BB_FP);
    column->addLayout(buttons);
    return page;
}

// --- state --------------------------------------------------------------------------------

bool TDeptForm::isAdministrator() const
{
    return appState().isAdministrator();
}

int TDeptForm::currentUserId() const
{
    // UserId is text, and one that is not a number becomes 0. That equals the editedId of a new
    // member, so BB_SaveClick also tests editing and a zero editedId instead of relying on the
    // comparison alone.
    return appState().UserId.toInt();
}

void TDeptForm::inform(const QString &text)
{
    appMessages().inform(text);
}

QString TDeptForm::selectedCode() const
{
    return TDeptTree::codeOf(TreeVDept->currentItem());
}

QString TDeptForm::selectedName() const
{
    const QTreeWidgetItem *item = TreeVDept->currentItem();
    return item ? item->text(0) : QString();
}

void TDeptForm::loadTree()
{
    // Cleared before the query, so a failed load leaves an empty tree and not an outdated one.
    TreeVDept->clear();
    const std::optional<QList<TDepartment>> departments = staff.DepartmentTree();
    if (!departments)
        return;
    // Depth-first order: a node's parent is the last node one level up.
    QList<QTreeWidgetItem *> lastAtDepth;
    for (const TDepartment &department : *departments) {
        // Example: A, B, C, D arrive with depths 0, 1, 2, 1. After C the list is [A, B, C]. D
        // takes entry 0, A, as its parent; then the list is cut to one entry and D appended,
        // giving [A, D], so a following node of depth 2 goes under D and not under B. A depth
        // beyond the end of the list makes a top-level node instead of reading past the end.
        QTreeWidgetItem *item = department.depth == 0 || department.depth > lastAtDepth.size()
            ? new QTreeWidgetItem(TreeVDept)
            : new QTreeWidgetItem(lastAtDepth.at(department.depth - 1));
        item->setText(0, department.DEPNAME.trimmed());
        item->setData(0, TDeptTree::CodeRole, department.CODE);
        lastAtDepth.resize(department.depth);
        lastAtDepth.append(item);
    }
    TreeVDept->expandAll();
}

void TDeptForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window gets a show event again when it is hidden and shown once more. The flag limits
    // FormShow to the first time, so a later showing keeps the selected department and the unsaved
    // input.
    if (!shown) {
        shown = true;
        FormShow();
    }
}

void TDeptForm::FormShow()
{
    // The company's own staff show at once.
    if (!TreeVDept->currentItem() && TreeVDept->topLevelItemCount() > 0)
        TreeVDept->setCurrentItem(TreeVDept->topLevelItem(0));
    PageC_USER->setCurrentWidget(Tab_Detail);
    CKB_Level->Clear();
    // If the levels cannot be read the box stays empty, and BB_SaveClick then stops at its level
    // check. The box is filled once per form, so levels changed meanwhile do not appear in it.
    if (const std::optional<KeyedTexts> valid = levels.ValidLevels())
        for (const KeyedText &level : *valid)
            CKB_Level->AddKeyItem(level.text, level.key);
    CKB_Level->setCurrentIndex(-1);
    // Leaves the editor ready for a new member, and through applyUserRestrictions sets what a user
    // who is not an administrator may touch before he has chosen a row.
    BB_NewClick();
}

void TDeptForm::applyUserRestrictions()
{
    if (isAdministrator())
        return;
    // Anyone else looks, and may change only his own entry (when he loads it).
    const QList<QPushButton *> buttons = findChildren<QPushButton *>();
    // The search covers the whole form, so a button added later is disabled for these users as
    // well unless it is excepted here. The exit button stays usable.
    for (QPushButton *button : buttons)
        button->setEnabled(button == SpeedButton3);
    for (QCheckBox *box : findChildren<QCheckBox *>())
        box->setEnabled(false);
    // loadStaff opens the fields again when the user picks his own entry. It does not enable the
    // check boxes, so he cannot change his own type or suspension.
    setEditorEnabled(false, false);
}

void TDeptForm::setEditorEnabled(bool editable, bool canSave)
{
    // Read-only fields still let their text be selected, which disabled ones would not.
    for (QLineEdit *edit : {Ed_userId, Ed_userPass, Ed_Name})
        edit->setReadOnly(!editable);
    CKB_Level->setEnabled(editable);
    BB_Save->setEnabled(canSave);
}

// --- tree -----------------------------------------------------------------------------------

void TDeptForm::TreeVDeptClick()
{
    // The list comes first because listAccredits takes its member from the grid's current row,
    // which must already belong to the new department.
    listDepartmentStaff();
    // The delegation page follows the list it belongs to.
    if (PageC_USER->currentWidget() == TS_ACCREDIT)
        listAccredits();
}

void TDeptForm::listDepartmentStaff()
{
    // While this is set, SG_DepManClick ignores the signals of the grid. Refilling the list
    // therefore loads nobody into the editor: after BB_SaveClick the editor stays empty, and after
    // a change of department it keeps its content.
    listing = true;
    if (TreeVDept->currentItem())
        staff.ListDepartmentStaff(selectedCode(), *SG_DepMan);
    else
        SG_DepMan->ClearGrid();
    listing = false;
}

void TDeptForm::BB_AdddeptClick()
{
    QTreeWidgetItem *parentItem = TreeVDept->currentItem();
    if (!parentItem)
        return;
    TInDeptForm dialog(parentItem->text(0), TreeVDept->codes(), window());
    if (appModalRunner().run(dialog) != QDialog::Accepted)
        return;
    const QString parentCode = TDeptTree::codeOf(parentItem);
    bool duplicate = false;
    {
        // The guard lives in this block alone and is gone before the message about a duplicate
        // code opens. The duplicate flag carries the outcome out, since a plain return here would
        // end without telling the user.
        TransactionGuard guard;
        if (!guard.beganOrSay())
            return;
        // Another desk may have used the code, or it belongs to a department outside the tree.
        const std::optional<bool> exists = staff.DepartmentExists(dialog.Code());
        if (!exists)
            return;
        duplicate = *exists;
        // The chain stops at the first step that fails, so the commit is reached only when both
        // the department and its audit entry have been written.
        if (!duplicate
            && (!staff.AddDepartment(dialog.Code(), dialog.Name(), parentCode)
                || !AuditLog::Write(QStringLiteral("新增"), DepartmentKey + QLatin1Char('=') + dialog.Code(),
                                    QStringLiteral("部门：") + dialog.Name() + QStringLiteral(" 上级：") + parentItem->text(0))
                || !guard.commitOrSay()))
            return;
    }
    if (duplicate) {
        inform(QStringLiteral("输入部门代码重复"));
        return;
    }
    // The node is added by hand, not by reloading the tree, so the selection and the expanded
    // branches stay. It stands last among its siblings until a new form loads the tree in code
    // order.
    auto *item = new QTreeWidgetItem(parentItem);
    item->setText(0, dialog.Name());
    item->setData(0, TDeptTree::CodeRole, dialog.Code());
    parentItem->setExpanded(true);
    // A first child changes the colour of the parent's border, and the connecting lines run
    // outside the new node's own row, so the whole view is painted again.
    TreeVDept->viewport()->update();
}

void TDeptForm::BB_DelDeptClick()
{
    QTreeWidgetItem *item = TreeVDept->currentItem();
    if (!item)
        return;
    const QString code = TDeptTree::codeOf(item);
    const QString name = item->text(0);
    const std::optional<bool> hasChildren = staff.HasSubDepartments(code);
    if (!hasChildren)
        return;
    // Both sources count: the query finds a sub-department added at another desk that this tree
    // does not show, and childCount covers one that is still shown here.
    if (*hasChildren || item->childCount() > 0) {
        inform(QStringLiteral("部门") + name + QStringLiteral("有下级部门，不能删除"));
        return;
    }
    // Trimmed because a stored code may carry trailing blanks, which would make the comparison
    // with RootCode fail and let the company department through.
    if (code.trimmed() == TDeptInfoObj::RootCode) {
        inform(QStringLiteral("部门") + name + QStringLiteral(" ，不能删除"));
        return;
    }
    if (!ask(QStringLiteral("是否删除部门：") + name))
        return;
    {
        TransactionGuard guard;
        if (!guard.beganOrSay() || !staff.DeleteDepartment(code)
            || !AuditLog::Write(QStringLiteral("删除"), DepartmentKey + QLatin1Char('=') + code.trimmed(),
                                QStringLiteral("部门：") + name)
            || !guard.commitOrSay())
            return;
    }
    // Destroying the node also takes it out of the tree. The list is then filled for whatever
    // department is current afterwards, or cleared when none is left.
    delete item;
    listDepartmentStaff();
    // The staff of the deleted department now have none, so they belong on the unassigned page if
    // it is open.
    if (PageC_USER->currentWidget() == Tab_NotFp)
        listUnassigned();
}

// --- staff list and pages ---------------------------------------------------------------------

void TDeptForm::SG_DepManClick(int, int row)
{
    if (listing || SG_DepMan->isEmpty() || row < 1)
        return;
    // Choosing a member and turning to a page need the same work, so both go through this method,
    // which fills the open page.
    PageC_USERChange();
}

void TDeptForm::PageC_USERChange()
{
    QWidget *page = PageC_USER->currentWidget();
    if (page == Tab_Detail)
        loadStaff(SG_DepMan->Row());
    else if (page == Tab_NotFp)
        listUnassigned();
    else if (page == TS_ACCREDIT)
        listAccredits();
}

void TDeptForm::loadStaff(int row)
{
    // Leaving here keeps the editor as it is, including editing and editedId, so a page change
    // without a chosen row does not lose the input.
    if (SG_DepMan->isEmpty() || row < 1 || row >= SG_DepMan->RowCount())
        return;
    const int id = SG_DepMan->GetHiddenValue(QStringLiteral("VIP_MANAGER_ID"), row).toInt();
    Ed_Name->setText(SG_DepMan->GetCellByTitle(row, QStringLiteral("客户经理")));
    Ed_userId->setText(SG_DepMan->GetHiddenValue(QStringLiteral("VIP_MANAGER_USERID"), row).trimmed());
    // A stored password is never shown; an empty box keeps it.
    Ed_userPass->clear();
    if (!isAdministrator()) {
        // His own entry opens the fields and the save button; another member's closes them and
        // shows the mask. Both cases must be set each time, since the previous row may have left
        // the opposite state.
        const bool own = id == currentUserId();
        if (!own)
            Ed_userPass->setText(HiddenPassword);
        setEditorEnabled(own, own);
    }
    // The box holds the valid levels only. A member whose level has been made invalid is shown
    // without one, and a level must be chosen before he can be saved.
    if (!CKB_Level->SelectKey(SG_DepMan->GetHiddenValue(QStringLiteral("LEVE_ID"), row)))
        CKB_Level->setCurrentIndex(-1);
    const QString type = SG_DepMan->GetHiddenValue(QStringLiteral("VIP_MANAGER_TYPE"), row);
    admin->setChecked(type.contains(StateCode::AdministratorType));
    CB_efficuser->setChecked(type.contains(StateCode::ValidUserType));
    CB_LeveFzr->setChecked(SG_DepMan->GetHiddenValue(QStringLiteral("SUSPENDED"), row).toInt() == StateCode::Suspended);
    editedId = id;
    editing = true;
}

void TDeptForm::listUnassigned()
{
    staff.ListUnassignedStaff(*SG_VipManage);
}

void TDeptForm::listAccredits()
{
    const int row = SG_DepMan->Row();
    const bool none = SG_DepMan->isEmpty() || row < 1;
    // 0 means that no giver is chosen: the grid is cleared and NewACCREDITClick asks for a member.
    // Number and name are kept together so that later actions and their audit entries speak of the
    // member whose delegations are shown.
    accreditFromId = none ? 0 : SG_DepMan->GetHiddenValue(QStringLiteral("VIP_MANAGER_ID"), row).toInt();
    accreditFromName = none ? QString() : SG_DepMan->GetCellByTitle(row, QStringLiteral("客户经理"));
    if (accreditFromId == 0) {
        SG_Qx->ClearGrid();
        return;
    }
    accredits.ListAccredits(accreditFromId, *SG_Qx);
}

// --- editor -----------------------------------------------------------------------------------

void TDeptForm::BB_SaveClick()
{
    const QString name = Ed_Name->text().trimmed();
    const QString login = Ed_userId->text().trimmed();
    // The login trims what is typed, so a password is stored as it will be typed there.
    const QString password = Ed_userPass->text().trimmed();
    // Hands the condition back after showing the message, so the chain below stops at the first
    // missing entry and the user sees one box, not several.
    const auto check = [](bool ok, const QString &text) {
        if (!ok)
            appMessages().inform(text);
        return ok;
    };
    // A password is required for a new member only. When editing, an empty box passes and leaves
    // passwordHash empty, so the stored one is kept.
    if (!check(!name.isEmpty(), QStringLiteral("请输入用户姓名")) || !check(!login.isEmpty(), QStringLiteral("请输入用户名"))
        || !check(editing || !password.isEmpty(), QStringLiteral("请输入用户口令"))
        || !check(CKB_Level->currentIndex() >= 0, QStringLiteral("请输入用户级别")))
        return;
    if (editing && editedId == 0)
        return; // a row without a staff number: nothing to update
    // Only an administrator creates members or changes others.
    if (!isAdministrator() && (!editing || editedId != currentUserId()))
        return;

    TStaffMember member;
    member.VIP_MANAGER_ID = editing ? editedId : 0;
    member.VIP_MANAGER_USERID = login;
    member.VIP_MANAGER_NAME = name;
    // With both boxes ticked the type is "AB". With neither it is empty, and CheckLogin then
    // answers InvalidUser although the password fits.
    member.VIP_MANAGER_TYPE = QString(admin->isChecked() ? StateCode::AdministratorType : QString())
        + (CB_efficuser->isChecked() ? StateCode::ValidUserType : QString());
    member.LEVE_ID = CKB_Level->SelectedKey().toInt();
    member.suspended = CB_LeveFzr->isChecked();
    // Hashing takes a moment on purpose; it happens before the write lock is taken.
    if (!password.isEmpty())
        member.passwordHash = HashPassword(password);

    // Declared outside the block so that the message box opens after the guard is gone, not while
    // the user's answer would keep it alive.
    StaffRefusal refusal = StaffRefusal::None;
    {
        TransactionGuard guard;
        if (!guard.beganOrSay())
            return;
        const std::optional<StaffRefusal> checked = staff.CheckSave(member, currentUserId());
        if (!checked)
            return;
        refusal = *checked;
        if (refusal == StaffRefusal::None) {
            // Both ways end in one optional key: an update returns editedId, an insert the new
            // number. An empty one means the write failed, and the test of id comes first below
            // because the audit entry reads its value.
            const std::optional<int> id = editing ? (staff.UpdateStaff(member) ? std::optional<int>(editedId) : std::nullopt)
                                                  : staff.AddStaff(member);
            if (!id
                || !AuditLog::Write(editing ? QStringLiteral("修改") : QStringLiteral("新增"), auditKeys(StaffKey, {*id}),
                                    auditText(member))
                || !guard.commitOrSay())
                return;
        }
    }
    if (refusal != StaffRefusal::None) {
        showRefusal(refusal, login);
        return;
    }
    // Reached only after the commit. A refusal or a failed step returns earlier and leaves the
    // input in the editor, so it can be corrected and saved again.
    BB_NewClick();
    listDepartmentStaff();
}

QString TDeptForm::auditText(const TStaffMember &member)
{
    // What changed, never the password itself.
    QString text = QStringLiteral("客户经理：") + member.VIP_MANAGER_NAME + QStringLiteral(" 用户名：")
        + member.VIP_MANAGER_USERID + QStringLiteral(" 类型：")
        + (member.VIP_MANAGER_TYPE.isEmpty() ? QStringLiteral("无") : member.VIP_MANAGER_TYPE);
    if (member.suspended)
        text += QStringLiteral(" 暂停使用");
    if (!member.passwordHash.isEmpty())
        text += QStringLiteral(" 密码已设");
    return text;
}

void TDeptForm::showRefusal(StaffRefusal refusal, const QString &loginName)
{
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // new StaffRefusal value without a message.
    switch (refusal) {
    case StaffRefusal::None:
        return;
    case StaffRefusal::LoginNameInUse:
        inform(QStringLiteral("用户名[") + loginName + QStringLiteral("]已经被使用,请输入其他用户名"));
        return;
    case StaffRefusal::DeletesSelf:
        inform(QStringLiteral("不能删除当前登录的用户自己"));
        return;
    case StaffRefusal::UnticksOwnAdministrator:
        inform(QStringLiteral("不能取消当前登录用户自己的系统管理员权限"));
        return;
    case StaffRefusal::LastAdministrator:
        inform(QStringLiteral("系统中必须保留一个可以登录的系统管理员,不能删除、暂停或取消最后一个系统管理员"));
        return;
    }
}

void TDeptForm::BB_NewClick()
{
    Ed_Name->clear();
    Ed_userId->clear();
    Ed_userPass->clear();
    CKB_Level->setCurrentIndex(-1);
    admin->setChecked(false);
    CB_efficuser->setChecked(false);
    CB_LeveFzr->setChecked(false);
    // Without a loaded member, BB_SaveClick inserts for an administrator and does nothing for
    // anyone else.
    editedId = 0;
    editing = false;
    // Someone who is not an administrator creates nobody: the editor is closed to him again.
    applyUserRestrictions();
}

void TDeptForm::BB_DelClick()
{
    // Numbers and names are collected once, before the question, so the check, the deletion and
    // the audit entry concern the same members.
    const Marked rows = marked(SG_DepMan, QStringLiteral("VIP_MANAGER_ID"), QStringLiteral("客户经理"));
    const QList<int> &ids = rows.ids;
    if (ids.isEmpty()) {
        inform(QStringLiteral("请选择要删除的客户经理"));
        return;
    }
    if (!ask(QStringLiteral("是否删除选择的客户经理")))
        return;
    StaffRefusal refusal = StaffRefusal::None;
    {
        TransactionGuard guard;
        if (!guard.beganOrSay())
            return;
        const std::optional<StaffRefusal> checked = staff.CheckDelete(ids, currentUserId());
        if (!checked)
            return;
        refusal = *checked;
        // A refusal stops the condition before DeleteStaff, and the block is left with nothing
        // written and nothing committed.
        if (refusal == StaffRefusal::None
            && (!staff.DeleteStaff(ids)
                || !AuditLog::Write(QStringLiteral("删除"), auditKeys(StaffKey, ids),
                                    auditNames(QStringLiteral("客户经理"), rows.names))
                || !guard.commitOrSay()))
            return;
    }
    if (refusal != StaffRefusal::None) {
        showRefusal(refusal, {});
        return;
    }
    // The member in the editor was among the deleted. Left there, a later save would try to update
    // a row that no longer exists.
    if (ids.contains(editedId))
        BB_NewClick();
    listDepartmentStaff();
}

void TDeptForm::BB_NotFpClick()
{
    const Marked rows = marked(SG_DepMan, QStringLiteral("VIP_MANAGER_ID"), QStringLiteral("客户经理"));
    if (rows.ids.isEmpty()) {
        inform(QStringLiteral("请选择部门用户"));
        return;
    }
    {
        TransactionGuard guard;
        if (!guard.beganOrSay() || !staff.UnassignStaff(rows.ids)
            || !AuditLog::Write(QStringLiteral("取消分派"), auditKeys(StaffKey, rows.ids),
                                auditNames(QStringLiteral("客户经理"), rows.names) + QStringLiteral(" 部门：") + selectedName())
            || !guard.commitOrSay())
            return;
    }
    // The department's list is refilled first, since the page change takes the current row from
    // it. If the unassigned page is open, the members just released appear there.
    listDepartmentStaff();
    PageC_USERChange();
}

void TDeptForm::BB_FPClick()
{
    const Marked rows = marked(SG_VipManage, QStringLiteral("VIP_MANAGER_ID"), QStringLiteral("客户经理"));
    if (rows.ids.isEmpty()) {
        inform(QStringLiteral("请选择用户"));
        return;
    }
    if (!TreeVDept->currentItem()) {
        inform(QStringLiteral("请选择部门"));
        return;
    }
    if (!ask(QStringLiteral("是否将选择的用户分派到部门[") + selectedName() + QStringLiteral("]?")))
        return;
    {
        TransactionGuard guard;
        // The audit entry carries the department's code beside the staff numbers, because the
        // members alone would not tell where they were assigned.
        if (!guard.beganOrSay() || !staff.AssignStaff(rows.ids, selectedCode())
            || !AuditLog::Write(QStringLiteral("分派部门"),
                                auditKeys(StaffKey, rows.ids) + QLatin1Char(' ') + DepartmentKey + QLatin1Char('=')
                                    + selectedCode().trimmed(),
                                auditNames(QStringLiteral("客户经理"), rows.names) + QStringLiteral(" 部门：") + selectedName())
            || !guard.commitOrSay())
            return;
    }
    // The button stands on the unassigned page, so this takes the assigned members off that list;
    // the next call shows them in their department.
    PageC_USERChange();
    listDepartmentStaff();
}

void TDeptForm::SpeedButton3Click()
{
    close();
}

// --- delegations ------------------------------------------------------------------------------

void TDeptForm::NewACCREDITClick()
{
    if (accreditFromId == 0) {
        inform(QStringLiteral("请选择部门用户"));
        return;
    }
    // Nobody delegates to himself; the logged-in user is left out as well.
    TFormNewACCREDIT dialog({currentUserId(), accreditFromId}, window());
    if (appModalRunner().run(dialog) != QDialog::Accepted)
        return;
    {
        TransactionGuard guard;
        if (!guard.beganOrSay())
            return;
        // The giver is the member whose delegations the page shows, not the logged-in user, who
        // may be entering it on that member's behalf.
        const std::optional<int> id = accredits.AddAccredit(accreditFromId, dialog.ChosenManagerId(), dialog.ChosenRight());
        if (!id
            || !AuditLog::Write(QStringLiteral("新授权"), auditKeys(AccreditKey, {*id}),
                                QStringLiteral("授权人：") + accreditFromName + QStringLiteral(" 被授权人：")
                                    + dialog.ChosenManagerName() + QStringLiteral(" 权限：") + dialog.ChosenRightName())
            || !guard.commitOrSay())
            return;
    }
    // Lists by the stored giver, the same one the new delegation was written for, without reading
    // the staff grid again.
    accredits.ListAccredits(accreditFromId, *SG_Qx);
}

void TDeptForm::DelACCREDITClick()
{
    // The numbers are those of delegations, not of staff members. The names are the receivers and
    // serve the audit entry.
    const Marked rows = marked(SG_Qx, QStringLiteral("VIP_ACCREDIT_ID"), QStringLiteral("大客户经理"));
    if (rows.ids.isEmpty()) {
        inform(QStringLiteral("请选择要删除所选择的授权"));
        return;
    }
    if (!ask(QStringLiteral("是否要删除所选择的授权")))
        return;
    {
        TransactionGuard guard;
        if (!guard.beganOrSay() || !accredits.DeleteAccredits(rows.ids)
            || !AuditLog::Write(QStringLiteral("取消授权"), auditKeys(AccreditKey, rows.ids),
                                QStringLiteral("授权人：") + accreditFromName + QLatin1Char(' ')
                                    + auditNames(QStringLiteral("被授权人"), rows.names))
            || !guard.commitOrSay())
            return;
    }
    // Takes the giver from the staff grid's current row again, so the number, the name and the
    // list shown stay in step.
    listAccredits();
}

TALVORI_REGISTER_FORM(TDeptForm)
