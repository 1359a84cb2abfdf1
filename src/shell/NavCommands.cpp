/*
 * Holds the fixed table that links the main window's controls to a function right, an action and
 * its target, together with the menu texts that lead to it. A press travels by name: the main
 * window passes on a control name, FindNavCommand looks it up, and RunCommand acts on the entry's
 * kind. The same table answers the reverse question in WorkFormRightOf, which collects the rights
 * that lead to a form. The names must therefore agree character for character between
 * buildCommands, the menu lists and the window's buttons.
 */
#include "NavCommands.h"

#include "FunctionTable.h"
#include "UnitMain.h"

namespace {

using K = CommandKind;

// Base of the button entries: open and ungated both go through it. A kind that needs no target
// leaves it empty.
NavCommand gated(const char *control, int group, int item, CommandKind kind, const char *target = "")
{
    return {QString::fromUtf8(control), group, item, kind, QString::fromUtf8(target)};
}

NavCommand open(const char *control, int group, int item, const char *formClass)
{
    return gated(control, group, item, K::OpenForm, formClass);
}

// Group -1 makes NavCommand::gated() false, so functionName() is empty and RunCommand asks for no
// right.
NavCommand ungated(const char *control, CommandKind kind, const char *target = "")
{
    return gated(control, -1, -1, kind, target);
}

// Builds the name with the same helper the window uses for its menu actions, so that 来电管理 and 来电预定
// give 来电管理/来电预定 on both sides.
QString menuItem(const char *menu, const char *item)
{
    return mainMenuControl(QString::fromUtf8(menu), QString::fromUtf8(item));
}

NavCommand menuOpen(const char *menu, const char *item, int group, int index, const char *formClass)
{
    return {menuItem(menu, item), group, index, K::OpenForm, QString::fromUtf8(formClass)};
}

// As menuOpen, but for any kind; group and index are both -1 where the item needs no function
// right, as for 万年历.
NavCommand menuCommand(const char *menu, const char *item, int group, int index, CommandKind kind,
                       const char *target = "")
{
    return {menuItem(menu, item), group, index, kind, QString::fromUtf8(target)};
}

// The blanks inside the text are part of the name: 退  出 here has two, the main menu's 退 出 has one.
NavCommand popup(const char *item, int group, int index, CommandKind kind, const char *target = "")
{
    return {popupMenuControl(QString::fromUtf8(item)), group, index, kind, QString::fromUtf8(target)};
}

// Group and item are the indexes FunctionName takes, so they must match the function table. A
// control belongs here once, as a second entry of the same name would never be found. An entry
// that opens a form also widens who may have that form: its function joins the list from
// WorkFormRightOf, and an entry without a gate opens the form to everyone, AdminForm apart.
QList<NavCommand> buildCommands()
{
    return {
        // Left column: sections show their panel without a gate; the last one exits.
        ungated("SpeedButton9", K::ShowPanel, "paDestine"),
        ungated("SpeedButton10", K::ShowPanel, "paServ"),
        ungated("SpeedButton2", K::ShowPanel, "paPic"),
        ungated("SpeedButton15", K::ShowPanel, "paSta"),
        ungated("SpeedButton13", K::ShowPanel, "paBack"),
        ungated("SpeedButton11", K::ShowPanel, "paForv"),
        ungated("SpeedButton12", K::ShowPanel, "paReso"),
        ungated("SpeedButton14", K::ShowPanel, "paDep"),
        ungated("SpeedButton16", K::ShowPanel, "paSys"),
        ungated("SpeedButton3", K::Exit),
        // paDestine: the six front-desk buttons only open the list; the toolbar acts.
        open("b24", 0, 0, "TfrmDestine"),
        gated("bt63", 0, 2, K::OpenBoard),
        ungated("SpeedButton1", K::Calendar),
        gated("BitBtn6", 2, 0, K::OpenList),
        gated("BitBtn7", 2, 1, K::OpenList),
        gated("BitBtn10", 2, 2, K::OpenList),
        gated("BitBtn5", 2, 3, K::OpenList),
        gated("BitBtn8", 2, 4, K::OpenList),
        gated("BitBtn9", 2, 5, K::OpenList),
        // paServ
        open("b26", 1, 0, "TfrmSevice"),
        gated("b27", 1, 1, K::Comments, "TfrmServComment"),
        open("b29", 1, 3, "TfrmRecommend"),
        // paPic
        open("b52", 8, 1, "TfrmServImage"),
        open("b51", 8, 0, "TfrmServSpeDay"),
        // paSta: every report under its own function name
        open("b9", 6, 0, "TfrmSta"),
        open("b55", 6, 1, "TfrmDaySta"),
        open("b56", 6, 2, "TfrmMonthSta"),
        open("b61", 6, 4, "TfrmCbSta"),
        gated("BitBtn4", 1, 2, K::History, "TfrmConsumeHistory"),
        open("b62", 6, 5, "TfrmCardSta"),
        open("b60", 6, 3, "TfrmEmpSta"),
        open("b63", 6, 6, "TfrmSySta"),
        // paBack
        open("b21", 4, 3, "TfrmCardSet"),
        open("b22", 4, 4, "TfrmDoSet"),
        open("b23", 4, 5, "TfrmPaySet"),
        // paForv
        open("BitBtn12", 4, 0, "TfrmRoomType"),
        open("BitBtn11", 4, 1, "TfrmRoom"),
        // paReso
        open("b1", 3, 0, "TfrmResourceGroup"),
        open("b50", 3, 1, "TfrmResourceTwoGroup"),
        open("BitBtn3", 4, 2, "TfrmResource"),
        // paDep
        open("b11", 5, 1, "TManagerLeveForm"),
        open("b10", 5, 0, "TDeptForm"),
        open("b12", 5, 2, "TfrmFunction"),
        // paSys: data maintenance
        gated("b13", 7, 0, K::Maintenance, "b13"),
        gated("b14", 7, 1, K::Maintenance, "b14"),
        gated("b30", 7, 5, K::Maintenance, "b30"),
        gated("b15", 7, 2, K::Maintenance, "b15"),
        gated("b16", 7, 3, K::Maintenance, "b16"),
        gated("b17", 7, 4, K::Maintenance, "b17"),
        gated("b57", 7, 6, K::Maintenance, "b57"),
        gated("b58", 7, 7, K::Maintenance, "b58"),
        gated("b59", 7, 8, K::Maintenance, "b59"),
        // Toolbar
        gated("spbDest", 0, 0, K::Booking, "TfrmDestine"),
        gated("spbGetBill", 2, 0, K::FrontDeskAction, "spbGetBill"),
        gated("spbPayBill", 2, 1, K::FrontDeskAction, "spbPayBill"),
        gated("spbConvBill", 2, 2, K::FrontDeskAction, "spbConvBill"),
        gated("spbGroupBill", 2, 3, K::FrontDeskAction, "spbGroupBill"),
        gated("spbCancelBill", 2, 4, K::FrontDeskAction, "spbCancelBill"),
        gated("spbViewBill", 2, 5, K::FrontDeskAction, "spbViewBill"),
        // 未到 has no toolbar button: its key (F8), the list's own button and the context menu
        // run it, under the right of 撤消.
        gated("spbNoShow", 2, 4, K::FrontDeskAction, "spbNoShow"),
        ungated("spbWnl", K::Calendar),
        ungated("SpeedButton24", K::FreshBoard),
        // Main menu: its items only open their forms.
        menuOpen("来电管理", "来电预定", 0, 0, "TfrmDestine"),
        menuCommand("来电管理", "点菜结帐", 0, 1, K::OpenList),
        menuCommand("来电管理", "万年历", -1, -1, K::Calendar),
        menuCommand("来电管理", "显示桌面", -1, -1, K::FreshBoard),
        menuOpen("档案编辑", "客户档案编辑", 1, 0, "TfrmSevice"),
        menuOpen("档案编辑", "客户留言", 1, 1, "TfrmServComment"),
        menuOpen("档案编辑", "客源管理", 1, 3, "TfrmRecommend"),
        menuOpen("档案编辑", "会员管理", 3, 2, "TfrmResourceInput"),
        menuOpen("相片签名", "相片签名", 8, 1, "TfrmServImage"),
        menuOpen("相片签名", "客户节日", 8, 0, "TfrmServSpeDay"),
        menuOpen("收入分析", "房台酒菜查询", 6, 0, "TfrmSta"),
        menuOpen("收入分析", "每日营业明细", 6, 1, "TfrmDaySta"),
        menuOpen("收入分析", "每月营业明细", 6, 2, "TfrmMonthSta"),
        menuOpen("收入分析", "部门成本分析", 6, 4, "TfrmCbSta"),
        menuOpen("收入分析", "客户消费查询", 1, 2, "TfrmConsumeHistory"),
        menuOpen("收入分析", "付款明细记录", 6, 5, "TfrmCardSta"),
        menuOpen("收入分析", "员工销售查询", 6, 3, "TfrmEmpSta"),
        menuOpen("收入分析", "收银明细查询", 6, 6, "TfrmSySta"),
        menuOpen("营业设置", "卡类设置", 4, 3, "TfrmCardSet"),
        menuOpen("营业设置", "点单方式", 4, 4, "TfrmDoSet"),
        menuOpen("营业设置", "付款方式", 4, 5, "TfrmPaySet"),
        menuOpen("房台编辑", "房台大类编辑", 4, 0, "TfrmRoomType"),
        menuOpen("房台编辑", "房台项目明细", 4, 1, "TfrmRoom"),
        menuOpen("酒菜编辑", "酒菜大类编辑", 3, 0, "TfrmResourceGroup"),
        menuOpen("酒菜编辑", "酒菜类别编辑", 3, 1, "TfrmResourceTwoGroup"),
        menuOpen("酒菜编辑", "酒菜项目明细", 4, 2, "TfrmResource"),
        menuOpen("权限设置", "级别明细设置", 5, 1, "TManagerLeveForm"),
        menuOpen("权限设置", "部门人员编辑", 5, 0, "TDeptForm"),
        menuOpen("权限设置", "员工操作权限", 5, 2, "TfrmFunction"),
        // The audit log has no function name of its own: administrators only.
        menuCommand("权限设置", "操作日志", -1, -1, K::AdminForm, "TfrmAuditLog"),
        {QStringLiteral("系统备份"), -1, -1, K::ShowPanel, QStringLiteral("paSys")},
        {QStringLiteral("退 出"), -1, -1, K::Exit, QString()},
        // Context menu
        popup("预  订", 0, 0, K::OpenForm, "TfrmDestine"),
        popup("点  单", 2, 0, K::OpenList),
        popup("未  到", 2, 4, K::FrontDeskAction, "spbNoShow"),
        popup("列  表", -1, -1, K::FreshBoard),
        popup("万年历", -1, -1, K::Calendar),
        popup("退  出", -1, -1, K::Exit),
    };
}

MenuItemSpec item(const char *text, QKeySequence shortcut = {})
{
    return {QString::fromUtf8(text), shortcut};
}

} // namespace

QString NavCommand::functionName() const
{
    // gated() is the member here, not the builder of the same name above; without the check
    // FunctionName would be asked for group -1.
    return gated() ? FunctionName(group, item) : QString();
}

// For the kinds that lead to the front-desk list or the room board the class is fixed, because
// their target is empty or, for FrontDeskAction, names a button. The other form kinds carry the
// class as their target.
QString NavCommand::openedClass() const
{
    switch (kind) {
    case K::OpenForm:
    case K::Booking:
    case K::Comments:
    case K::History:
    case K::AdminForm:
        return target;
    case K::OpenList:
    case K::FrontDeskAction:
        return TfrmMain::DestineListClass;
    case K::OpenBoard:
    case K::FreshBoard:
        return TfrmMain::RoomBoardClass;
    case K::ShowPanel:
    case K::Calendar: // its day click opens a day's list, behind that list's own gate
    case K::Exit:
    case K::Maintenance:
        break;
    }
    // Reached by the kinds that embed no form of their own. A new kind that does embed one needs a
    // case above, or its function would not count in WorkFormRightOf.
    return {};
}

// Goes through the commands and gathers the distinct functions of those that open the class. For
// TfrmDestine four entries match (b24, spbDest, the main menu's 来电预定 and the context menu's 预  订),
// all with group 0 and item 0, so one name results. For the room board bt63 adds a function, but
// the FreshBoard entries have no gate and set everyone, which the main window's gate looks at
// first.
WorkFormRight WorkFormRightOf(const QString &className)
{
    WorkFormRight right;
    for (const NavCommand &command : NavCommands()) {
        // An AdminForm entry has group -1 like the ungated ones. Were it not skipped, TfrmAuditLog
        // would be open to everyone; so it ends with neither everyone nor a function, which leaves
        // it to administrators.
        if (command.openedClass() != className || command.kind == K::AdminForm)
            continue;
        if (!command.gated())
            right.everyone = true;
        else if (!right.functions.contains(command.functionName()))
            right.functions.append(command.functionName());
    }
    return right;
}

const QList<NavCommand> &NavCommands()
{
    // Built at the first call and unchanged from then on, so pointers from FindNavCommand stay
    // valid.
    static const QList<NavCommand> commands = buildCommands();
    return commands;
}

// Compares whole names, case included, and returns the first match. For an unknown control,
// RunCommand turns the nullptr into false.
const NavCommand *FindNavCommand(const QString &control)
{
    for (const NavCommand &command : NavCommands())
        if (command.control == control)
            return &command;
    return nullptr;
}

QString mainMenuControl(const QString &menuTitle, const QString &itemText)
{
    return menuTitle + QLatin1Char('/') + itemText;
}

QString popupMenuControl(const QString &itemText)
{
    return QStringLiteral("PopupMenu1/") + itemText;
}

// An item text needs an entry in buildCommands under the same menu title, or choosing it does
// nothing. A menu with an empty item list, such as 系统备份, becomes a clickable action whose control
// is the title alone.
const QList<MenuSpec> &MainMenuSpec()
{
    static const QList<MenuSpec> menus{
        {QStringLiteral("来电管理"), {},
         {item("来电预定", Qt::CTRL | Qt::Key_Z), item("点菜结帐", Qt::CTRL | Qt::Key_X),
          item("万年历", Qt::CTRL | Qt::Key_C), item("显示桌面", Qt::CTRL | Qt::Key_V)}},
        {QStringLiteral("档案编辑"), {},
         {item("客户档案编辑", Qt::CTRL | Qt::Key_A), item("客户留言", Qt::CTRL | Qt::Key_S),
          item("客源管理", Qt::CTRL | Qt::Key_D), item("会员管理", Qt::CTRL | Qt::Key_F)}},
        {QStringLiteral("相片签名"), {},
         {item("相片签名", Qt::CTRL | Qt::Key_Q), item("客户节日", Qt::CTRL | Qt::Key_W)}},
        {QStringLiteral("收入分析"), {},
         {item("房台酒菜查询", Qt::CTRL | Qt::Key_E), item("每日营业明细", Qt::CTRL | Qt::Key_R),
          item("每月营业明细", Qt::CTRL | Qt::Key_T), item("部门成本分析", Qt::CTRL | Qt::Key_Y),
          item("客户消费查询", Qt::CTRL | Qt::Key_U), item("付款明细记录", Qt::CTRL | Qt::Key_I),
          item("员工销售查询", Qt::CTRL | Qt::Key_O), item("收银明细查询", Qt::CTRL | Qt::Key_P)}},
        {QStringLiteral("营业设置"), {},
         {item("卡类设置", Qt::CTRL | Qt::Key_M), item("点单方式", Qt::CTRL | Qt::Key_N),
          item("付款方式", Qt::CTRL | Qt::Key_B)}},
        {QStringLiteral("房台编辑"), {},
         {item("房台大类编辑", Qt::CTRL | Qt::Key_L), item("房台项目明细", Qt::CTRL | Qt::Key_K)}},
        {QStringLiteral("酒菜编辑"), {},
         {item("酒菜大类编辑", Qt::CTRL | Qt::Key_J), item("酒菜类别编辑", Qt::CTRL | Qt::Key_H),
          item("酒菜项目明细", Qt::CTRL | Qt::Key_G)}},
        {QStringLiteral("权限设置"), {},
         {item("级别明细设置", Qt::Key_F9), item("部门人员编辑", Qt::Key_F10),
          item("员工操作权限", Qt::Key_F11), item("操作日志")}},
        {QStringLiteral("系统备份"), QKeySequence(Qt::Key_F2), {}},
        {QStringLiteral("退 出"), QKeySequence(Qt::Key_F1), {}},
    };
    return menus;
}

// The order is the one on screen. The window sets no shortcuts for these items, so one given here
// would have no effect.
const QList<MenuItemSpec> &PopupMenuSpec()
{
    static const QList<MenuItemSpec> items{item("预  订"), item("点  单"), item("未  到"), item("列  表"),
                                           item("万年历"), item("退  出")};
    return items;
}
