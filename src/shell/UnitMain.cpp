#include "UnitMain.h"

#include "AppState.h"
#include "CommandRegistry.h"
#include "Clock.h"
#include "DatabaseCheck.h"
#include "DatePanel.h"
#include "DestineClassUnit.h"
#include "FormRegistry.h"
#include "FunctionClassUnit.h"
#include "Messages.h"
#include "ModalRunner.h"
#include "NavCommands.h"
#include "PrivateFiles.h"
#include "QtProcessStarter.h"
#include "StateCodes.h"
#include "UnitDataConnPool.h"
#include "Unitlogin.h"
#include "f_Public.h"
#include "uDAL.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this stays a global function outside the
// anonymous one below.
static void initShellResources()
{
    Q_INIT_RESOURCE(shell);
}

namespace {

// Not owning. The constructor sets it first thing, so code run during construction can already
// reach the window through frmMain(), and the destructor clears it if it still points to that
// window.
TfrmMain *globalMain = nullptr;

constexpr int ToolBarHeight = 69;
constexpr QSize ToolButtonSize(96, 67);
// Measured from the top of the work area, so the panels start 117 - 69 = 48 pixels below the
// toolbar.
constexpr int NavTop = 117;
// Distance from one button's left edge to the next; with buttons 96 wide this leaves a gap of 58
// pixels. The row step of 105 leaves 34 below a height of 71.
constexpr int NavColumnStep = 154;
constexpr int NavRowStep = 105;
constexpr QSize NavButtonSize(96, 71);

struct ButtonSpec {
    // Becomes the button's object name and thereby the key RunCommand looks up, so renaming it
    // here without the command table disconnects the button from its command.
    const char *name;
    const char *words;
    const char *icon;
};

struct SectionSpec {
    const char *name;
    const char *words;
    const char *icon;
    // The key alone; buildLeftColumn combines it with Alt for the shortcut and shows the same pair
    // in the tooltip.
    Qt::Key accelerator;
};

const SectionSpec Sections[] = {
    {"SpeedButton9", "来电管理", "sec_destine", Qt::Key_1},
    {"SpeedButton10", "档案编辑", "sec_serv", Qt::Key_2},
    {"SpeedButton2", "相片签名", "sec_pic", Qt::Key_3},
    {"SpeedButton15", "收入分析", "sec_sta", Qt::Key_4},
    {"SpeedButton13", "营业设置", "sec_back", Qt::Key_5},
    {"SpeedButton11", "房台编辑", "sec_forv", Qt::Key_6},
    {"SpeedButton12", "酒菜编辑", "sec_reso", Qt::Key_7},
    {"SpeedButton14", "权限设置", "sec_dep", Qt::Key_8},
    {"SpeedButton16", "系统备份", "sec_sys", Qt::Key_9},
    {"SpeedButton3", "退 出", "sec_exit", Qt::Key_0},
};

struct ToolSpec {
    const char *name;
    const char *words;
    const char *icon;
    QKeyCombination accelerator; // Qt::Key_unknown: none
};

// spbWnl shares Alt+, with spbPayBill in the old layout; the key belongs to the checkout, so the
// calendar gets none.
const ToolSpec ToolButtons[] = {
    {"spbDest", "预定", "tb_dest", Qt::ALT | Qt::Key_Slash},
    {"spbGetBill", "点单", "tb_getbill", Qt::ALT | Qt::Key_Period},
    {"spbPayBill", "结帐", "tb_paybill", Qt::ALT | Qt::Key_Comma},
    {"spbConvBill", "转换", "tb_convbill", QKeyCombination(Qt::Key_unknown)},
    {"spbGroupBill", "合并", "tb_groupbill", QKeyCombination(Qt::Key_unknown)},
    {"spbCancelBill", "撤消", "tb_cancelbill", QKeyCombination(Qt::Key_unknown)},
    {"spbViewBill", "查询", "tb_viewbill", QKeyCombination(Qt::Key_unknown)},
    {"spbWnl", "万年历", "tb_wnl", QKeyCombination(Qt::Key_unknown)},
    {"SpeedButton24", "列表", "tb_list", Qt::ALT | Qt::Key_M},
};

// The list member does not own its elements. It works because the table below is initialised in
// place at namespace scope, which keeps the backing arrays alive as long as the table; a PanelSpec
// copied from a temporary would be left with a dangling list.
struct PanelSpec {
    const char *name;
    std::initializer_list<ButtonSpec> buttons; // row by row, three to a row
};

// The panel names are what ShowNavPanel compares with, and the order of the buttons fixes their
// place in the grid, so inserting one shifts those after it.
const PanelSpec Panels[] = {
    {"paDestine", {{"b24", "预定", "destine_book"}, {"bt63", "显示桌面", "destine_board"},
                   {"SpeedButton1", "万年历", "destine_calendar"}, {"BitBtn6", "点单", "destine_getbill"},
                   {"BitBtn7", "结帐", "destine_paybill"}, {"BitBtn10", "转换", "destine_convbill"},
                   {"BitBtn5", "合并", "destine_groupbill"}, {"BitBtn8", "撤消", "destine_cancelbill"},
                   {"BitBtn9", "查询", "destine_viewbill"}}},
    {"paServ", {{"b26", "客户资料", "serv_file"}, {"b27", "客户留言", "serv_comment"},
                {"b29", "客源管理", "serv_recommend"}}},
    {"paForv", {{"BitBtn12", "房台大类", "forv_type"}, {"BitBtn11", "房台项目", "forv_room"}}},
    {"paReso", {{"b1", "酒菜大类", "reso_group"}, {"b50", "酒菜类别", "reso_next"},
                {"BitBtn3", "酒菜项目", "reso_item"}}},
    {"paBack", {{"b21", "卡类设置", "back_card"}, {"b22", "点单方式", "back_do"},
                {"b23", "付款方式", "back_pay"}}},
    {"paDep", {{"b11", "级别设置", "dep_level"}, {"b10", "部门组织", "dep_dept"},
               {"b12", "操作权限", "dep_rights"}}},
    {"paSta", {{"b9", "消费分析", "sta_consume"}, {"b55", "每日营业", "sta_day"},
               {"b56", "每月列表", "sta_month"}, {"b61", "成本明细", "sta_cost"},
               {"BitBtn4", "客户列表", "sta_history"}, {"b62", "付款记录", "sta_card"},
               {"b60", "员工销售", "sta_emp"}, {"b63", "收银记录", "sta_cashier"}}},
    {"paSys", {{"b13", "数据备份", "sys_backup"}, {"b14", "数据还原", "sys_restore"},
               {"b30", "数据清空", "sys_clear"}, {"b15", "客户备份", "sys_servbackup"},
               {"b16", "客户还原", "sys_servrestore"}, {"b17", "客户清空", "sys_servclear"},
               {"b57", "菜牌备份", "sys_menubackup"}, {"b58", "菜牌还原", "sys_menurestore"},
               {"b59", "菜牌清空", "sys_menuclear"}}},
    {"paPic", {{"b52", "相片签名", "pic_photo"}, {"b51", "记念日", "pic_day"}}},
};

QIcon shellIcon(const char *name)
{
    return QIcon(QStringLiteral(":/shell/icons/%1.png").arg(QLatin1String(name)));
}

// Shared base of the section, toolbar and panel buttons; the callers add size, style and shortcut.
// The name has to be set here because connectCommand reads it back from the button. Setting the
// text also resets a button's shortcut, so callers assign theirs after this returns.
QToolButton *pictureButton(const char *name, const char *words, const char *icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QString::fromUtf8(words));
    // Blanks that merely space out the caption are dropped for assistive tools and tests: "退 出"
    // becomes "退出".
    button->setAccessibleName(QString::fromUtf8(words).remove(QLatin1Char(' ')));
    button->setIcon(shellIcon(icon));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus in the field being edited, and the Enter key's walk to the
    // next field in FormKeyDown passes these buttons by.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void setBackground(QWidget *widget, const QColor &colour)
{
    // A child widget does not paint its own background unless this is on, so the palette colour
    // alone would not show.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

// A navigation panel, the calendar panel: the frames of the work area that ShowNavPanel
// switches (pictures are labels, which are frames too, but never panels).
bool isPanel(const QWidget *widget)
{
    return qobject_cast<const QFrame *>(widget) && !qobject_cast<const QLabel *>(widget);
}

// While a modal window runs, whoever opened it (a working form, as a rule) waits on the stack
// under it, so the working form must stay: the refusal that says which window to close first,
// or empty when none runs. Only the accessibility interface (or a timer) reaches the main
// window then; a person's clicks go to the modal window.
QString closeModalFirst()
{
    const QList<QWidget *> windows = runningModalWindows();
    if (windows.isEmpty())
        return {};
    const QString title = windows.last()->windowTitle().trimmed();
    return title.isEmpty() ? QStringLiteral("请先关闭打开的窗口！") : QStringLiteral("请先关闭“%1”窗口！").arg(title);
}

} // namespace

TfrmMain *frmMain()
{
    return globalMain;
}

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                              | Qt::WindowCloseButtonHint)
{
    initShellResources();
    globalMain = this;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(BannerText.trimmed());
    setWindowIcon(shellIcon("logo"));
    setMinimumSize(1000, 700);

    auto *central = new QWidget(this);
    auto *columns = new QHBoxLayout(central);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    buildLeftColumn(central);
    columns->addWidget(Panel1);

    workArea = new QFrame(central);
    workArea->setObjectName(QStringLiteral("Panel3"));
    setBackground(workArea, QColor(0xee, 0xf1, 0xf5));
    workArea->installEventFilter(this);
    columns->addWidget(workArea, 1);
    setCentralWidget(central);

    buildToolBar();
    buildNavPanels();
    buildCalendar();
    buildMenus();

    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    auto *userCaption = new QLabel(QStringLiteral("用户："), bar);
    userCaption->setObjectName(QStringLiteral("StatusBarPanel0"));
    userCaption->setFixedWidth(50);
    statusUser = new QLabel(bar);
    statusUser->setObjectName(QStringLiteral("StatusBarPanel1"));
    statusUser->setAccessibleName(QStringLiteral("用户"));
    bar->addWidget(userCaption);
    bar->addWidget(statusUser, 1);
    statusDatabase = new QLabel(bar);
    statusDatabase->setObjectName(QStringLiteral("StatusBarDatabase"));
    statusDatabase->setAccessibleName(QStringLiteral("数据库"));
    bar->addPermanentWidget(statusDatabase);
    setStatusBar(bar);

    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timeDd"));
    timer->setInterval(500);
    connect(timer, &QTimer::timeout, this, &TfrmMain::timeDdTimer);

    for (FileDialogSettings *dialog : {&DlgOpen, &DlgSave}) {
        dialog->defaultSuffix = QStringLiteral("dat");
        dialog->filter = QStringLiteral("dat文件 (*.dat)");
    }
    DlgSave.confirmOverwrite = true;

    // Forms that lead elsewhere (the empty board to its room editors) open through here, and
    // so through the function gate.
    appState().openWorkForm = [this](const QString &className) {
        QTimer::singleShot(0, this, [this, className] { openWorkForm(className); });
    };
    appState().runCommand = [this](const QString &control) { RunCommand(control); };

    // Key preview: the window sees the keys of every embedded form first.
    qApp->installEventFilter(this);

    FormCreate();
}

TfrmMain::~TfrmMain()
{
    if (qApp)
        qApp->removeEventFilter(this);
    if (DBPool() == queryPool.get())
        setDBPool(nullptr);
    if (ownSql || FunctionRights()) {
        // Closed without FormClose (the program was told to end): free what it would have.
        delete FunctionRights();
        setFunctionRights(nullptr);
    }
    if (globalMain == this) {
        globalMain = nullptr;
        appState().openWorkForm = nullptr;
        appState().runCommand = nullptr;
    }
}

// Creates the per-run objects that closeEvent releases again. The rights object is held through a
// plain shared pointer, so an earlier one is deleted before being replaced.
void TfrmMain::FormCreate()
{
    ownSql = std::make_unique<TPublic>();
    delete FunctionRights();
    setFunctionRights(new TPFunctionInfoObj);
}

void TfrmMain::buildLeftColumn(QWidget *parent)
{
    Panel1 = new QFrame(parent);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(177);
    setBackground(Panel1, QColor(0x2b, 0x3a, 0x4a));
    auto *column = new QVBoxLayout(Panel1);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(2);

    auto *Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(64);
    setBackground(Panel2, QColor(0x1f, 0x2b, 0x38));
    auto *logoRow = new QHBoxLayout(Panel2);
    logoRow->setContentsMargins(10, 6, 6, 6);
    auto *Image12 = new QLabel(Panel2);
    Image12->setObjectName(QStringLiteral("Image12"));
    Image12->setPixmap(QPixmap(QStringLiteral(":/shell/icons/logo.png"))
                           .scaled(44, 44, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto *brand = new QLabel(QStringLiteral("Talvori"), Panel2);
    QFont brandFont = brand->font();
    brandFont.setPixelSize(22);
    brandFont.setBold(true);
    brand->setFont(brandFont);
    brand->setStyleSheet(QStringLiteral("color: white;"));
    logoRow->addWidget(Image12);
    logoRow->addWidget(brand, 1);
    column->addWidget(Panel2);
    column->addSpacing(6);

    for (const SectionSpec &section : Sections) {
        QToolButton *button = pictureButton(section.name, section.words, section.icon, Panel1);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIconSize(QSize(36, 36));
        button->setFixedSize(177, 58);
        // The shortcut clicks the button, so it takes the same way to RunCommand as the mouse:
        // Qt::Key_1 gives Alt+1 for the first section.
        button->setShortcut(QKeySequence(Qt::ALT | section.accelerator));
        button->setToolTip(QStringLiteral("%1 (Alt+%2)").arg(QString::fromUtf8(section.words),
                                                             QKeySequence(section.accelerator).toString()));
        button->setStyleSheet(QStringLiteral(
            "QToolButton { color: white; font-size: 16px; text-align: left; padding-left: 14px;"
            " border: none; }"
            "QToolButton:hover { background: #3d5166; }"
            "QToolButton:pressed { background: #4a6580; }"));
        column->addWidget(button);
        connectCommand(button);
    }
    column->addStretch();
}

void TfrmMain::buildToolBar()
{
    paToolBar = new QFrame(workArea);
    paToolBar->setObjectName(QStringLiteral("paToolBar"));
    setBackground(paToolBar, Qt::white);
    auto *row = new QHBoxLayout(paToolBar);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(4);
    for (const ToolSpec &tool : ToolButtons) {
        QToolButton *button = pictureButton(tool.name, tool.words, tool.icon, paToolBar);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(32, 32));
        button->setFixedSize(ToolButtonSize);
        if (tool.accelerator.key() != Qt::Key_unknown) {
            button->setShortcut(QKeySequence(tool.accelerator));
            button->setToolTip(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(tool.words),
                                                            QKeySequence(tool.accelerator).toString(QKeySequence::NativeText)));
        }
        row->addWidget(button);
        connectCommand(button);
        const NavCommand *command = FindNavCommand(button->objectName());
        if (command && command->kind == CommandKind::FrontDeskAction) {
            button->setProperty("ownIcon", button->icon());
            button->setProperty("ownToolTip", button->toolTip());
            frontDeskTools.append(button);
        }
    }
    row->addStretch();
}

// Builds the panels hidden and at no particular position: ShowNavPanel reveals one by name, and
// layoutWorkArea moves them all to their common place.
void TfrmMain::buildNavPanels()
{
    for (const PanelSpec &spec : Panels) {
        auto *panel = new QFrame(workArea);
        panel->setObjectName(QLatin1String(spec.name));
        panel->setFrameShape(QFrame::NoFrame);
        int index = 0;
        for (const ButtonSpec &buttonSpec : spec.buttons) {
            QToolButton *button = pictureButton(buttonSpec.name, buttonSpec.words, buttonSpec.icon, panel);
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setIconSize(QSize(44, 44));
            button->setFixedSize(NavButtonSize);
            // Fills rows of three from the left: index 4 has column 1 and row 1, so it lands at
            // (154, 105).
            button->move((index % 3) * NavColumnStep, (index / 3) * NavRowStep);
            connectCommand(button);
            ++index;
        }
        // Rounds up to whole rows. The eight buttons of paSta give (8 + 2) / 3 = 3 rows and 3
        // columns, hence a panel of 2 * 154 + 96 = 404 by 2 * 105 + 71 = 281. A panel needs at
        // least one button; with none the width would come out negative.
        const int rows = (index + 2) / 3;
        const int columns = std::min(index, 3);
        panel->resize((columns - 1) * NavColumnStep + NavButtonSize.width(),
                      (rows - 1) * NavRowStep + NavButtonSize.height());
        panel->hide();
        navPanels.append(panel);
    }
}

// Takes the name by value at connection time, so the object name must be set before the call and a
// later rename has no effect on the command. A control without a command does nothing when
// clicked, as the result of RunCommand is dropped.
void TfrmMain::connectCommand(QAbstractButton *button)
{
    const QString control = button->objectName();
    connect(button, &QAbstractButton::clicked, this, [this, control] { RunCommand(control); });
}

void TfrmMain::buildMenus()
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    for (const MenuSpec &menuSpec : MainMenuSpec()) {
        if (menuSpec.items.isEmpty()) {
            // A menu without items is a command of its own (系统备份, 退 出).
            QAction *action = bar->addAction(menuSpec.title);
            action->setObjectName(menuSpec.title);
            action->setShortcut(menuSpec.shortcut);
            const QString control = menuSpec.title;
            connect(action, &QAction::triggered, this, [this, control] { RunCommand(control); });
            continue;
        }
        QMenu *menu = bar->addMenu(menuSpec.title);
        menu->setObjectName(menuSpec.title);
        for (const MenuItemSpec &item : menuSpec.items) {
            QAction *action = menu->addAction(item.text);
            const QString control = mainMenuControl(menuSpec.title, item.text);
            action->setObjectName(control);
            action->setShortcut(item.shortcut);
            connect(action, &QAction::triggered, this, [this, control] { RunCommand(control); });
        }
    }
    setMenuBar(bar);

    // 未到 has no button of the main window's: this key runs it as the front-desk list's own
    // button and the context menu do, through the function gate.
    auto *noShow = new QAction(QStringLiteral("未到"), this);
    noShow->setObjectName(QStringLiteral("spbNoShow"));
    noShow->setShortcut(QKeySequence(Qt::Key_F8));
    addAction(noShow);
    connect(noShow, &QAction::triggered, this, [this] { RunCommand(QStringLiteral("spbNoShow")); });

    popupMenu = new QMenu(this);
    popupMenu->setObjectName(QStringLiteral("PopupMenu1"));
    for (const MenuItemSpec &item : PopupMenuSpec()) {
        QAction *action = popupMenu->addAction(item.text);
        const QString control = popupMenuControl(item.text);
        action->setObjectName(control);
        connect(action, &QAction::triggered, this, [this, control] { RunCommand(control); });
    }
}

QMenuBar *TfrmMain::MainMenu1() const
{
    return menuBar();
}

void TfrmMain::contextMenuEvent(QContextMenuEvent *event)
{
    // Reaches the window only when the widget under the mouse has no menu of its own.
    popupMenu->popup(event->globalPos());
    event->accept();
}

void TfrmMain::buildCalendar()
{
    calendar = new TDatePanel(workArea);
    calendar->setObjectName(QStringLiteral("tChooseTime"));
    calendar->hide();
    // Turning the month recounts it: CountCalendarMonth reads the panel's date anew on each call.
    connect(calendar, &TDatePanel::OnLeftButtonClick, this, &TfrmMain::CountCalendarMonth);
    connect(calendar, &TDatePanel::OnRightButtonClick, this, &TfrmMain::CountCalendarMonth);
    connect(calendar, &TDatePanel::OnClickDayButton, this, &TfrmMain::calendarDayClicked);
}

// True means that the control has a command, not that it succeeded: a refused gate or a form that
// failed to open still gives true.
bool TfrmMain::RunCommand(const QString &control)
{
    const NavCommand *command = FindNavCommand(control);
    if (!command)
        return false;
    RunCommand(*command);
    return true;
}

void TfrmMain::RunCommand(const NavCommand &command)
{
    if (const QString refusal = closeModalFirst(); !refusal.isEmpty()) {
        appMessages().inform(refusal);
        return;
    }
    const bool administrator = appState().isAdministrator();
    // Comments and history ask the gate only of non-administrators, and only then narrow the list.
    const bool ownGate = command.kind == CommandKind::Comments || command.kind == CommandKind::History;
    if (command.gated() && !ownGate && !PassFunctionGate(command.functionName()))
        return;

    switch (command.kind) {
    case CommandKind::OpenForm:
        openWorkForm(command.target);
        break;
    case CommandKind::OpenList:
        if (openWorkForm(DestineListClass))
            openForDay(DestineListClass, "OpenDestineList");
        break;
    case CommandKind::OpenBoard:
        if (openWorkForm(RoomBoardClass))
            openForDay(RoomBoardClass, "OpenRoomBoard");
        break;
    case CommandKind::FreshBoard:
        CloseWorkForm();
        if (openWorkForm(RoomBoardClass))
            openForDay(RoomBoardClass, "OpenRoomBoard");
        break;
    case CommandKind::FrontDeskAction:
        frontDeskAction(command.target);
        break;
    case CommandKind::ShowPanel:
        CloseWorkForm();
        ShowNavPanel(command.target);
        break;
    case CommandKind::Calendar:
        ShowCalendar();
        break;
    case CommandKind::Exit:
        close();
        break;
    case CommandKind::Booking:
        // The toolbar's booking always starts an empty form, replacing one already open.
        CloseWorkForm();
        openWorkForm(command.target);
        break;
    case CommandKind::Comments:
    case CommandKind::History: {
        if (administrator) {
            openWorkForm(command.target);
            break;
        }
        const char *narrow = command.kind == CommandKind::Comments ? "ShowComments" : "ShowConsumeHistory";
        if (PassFunctionGate(command.functionName()) && openWorkForm(command.target))
            QMetaObject::invokeMethod(currentForm, narrow, Q_ARG(QString, QStringLiteral("1")), Q_ARG(int, 0));
        break;
    }
    case CommandKind::Maintenance:
        if (!CommandRegistry::run(command.target))
            appMessages().error(QStringLiteral("这个维护功能没有装入本程序（%1）。").arg(command.target));
        break;
    case CommandKind::AdminForm:
        if (administrator)
            openWorkForm(command.target);
        else
            appMessages().warn(QStringLiteral("您无权限操作,请与管理员联系！"), QStringLiteral("提示"));
        break;
    }
}

QString DatabaseInUseText(const DatabaseServer &server)
{
    if (server.settings().engine == DatabaseEngine::Sqlite)
        return QStringLiteral("数据库：SQLite，数据目录 %1")
            .arg(QDir::toNativeSeparators(QFileInfo(server.settings().dataDirectory).absoluteFilePath()));
    return QStringLiteral("数据库：") + server.describe(DatabaseServer::MainDatabase);
}

// Tells apart the two reasons for a false from ShowWorkForm: an empty lastError means the form was
// already open, which deserves no message.
bool TfrmMain::openWorkForm(const QString &className)
{
    if (ShowWorkForm(className))
        return true;
    if (!lastError.isEmpty())
        appMessages().error(lastError);
    return false;
}

// Calls the opener by name through the meta-object system, so the shell needs no header of the
// form. The method must be a slot or invokable and take a QString; a mismatch shows up as a
// run-time warning, not as a compile error.
void TfrmMain::openForDay(const QString &className, const char *opener)
{
    if (currentForm && currentClass == className)
        QMetaObject::invokeMethod(currentForm, opener, Q_ARG(QString, QStringLiteral("1")));
}

void TfrmMain::frontDeskAction(const QString &actionButton)
{
    // With the list open the action works on its chosen reservation; otherwise the first press
    // opens today's list, where the user chooses one. The list's handler checks the reservation
    // itself and says why it refuses: its own button may be off, which must not swallow the press.
    if (currentForm && currentClass == DestineListClass) {
        const QByteArray handler = (actionButton + QStringLiteral("Click")).toLatin1();
        if (!QMetaObject::invokeMethod(currentForm, handler.constData()))
            appMessages().error(QStringLiteral("前台列表没有“%1”这个功能。").arg(actionButton));
        return;
    }
    CloseWorkForm();
    if (openWorkForm(DestineListClass))
        openForDay(DestineListClass, "OpenDestineList");
}

void TfrmMain::followListActions()
{
    const bool list = currentForm && currentClass == DestineListClass;
    for (QToolButton *button : std::as_const(frontDeskTools)) {
        const auto *own = list ? currentForm->findChild<QAbstractButton *>(button->objectName()) : nullptr;
        // Without the list the button opens it, which it always can.
        const bool available = !own || own->isEnabled();
        const QString reason = available ? QString() : own->toolTip();
        if (button->property("actionAvailable").isValid() && button->property("actionAvailable").toBool() == available
            && button->accessibleDescription() == reason)
            continue;
        // It stays enabled, so that a press says why the action cannot act.
        button->setProperty("actionAvailable", available);
        const QIcon ownIcon = button->property("ownIcon").value<QIcon>();
        button->setIcon(available ? ownIcon : QIcon(ownIcon.pixmap(button->iconSize(), QIcon::Disabled)));
        QPalette look = button->palette();
        look.setColor(QPalette::ButtonText, palette().color(available ? QPalette::Active : QPalette::Disabled,
                                                            QPalette::ButtonText));
        button->setPalette(look);
        button->setToolTip(available ? button->property("ownToolTip").toString() : reason);
        button->setAccessibleDescription(reason);
    }
}

void TfrmMain::ShowCalendar()
{
    // Leaves the toolbar uncovered. Raising it afterwards puts the calendar above an embedded
    // form, which stays open behind it.
    calendar->setGeometry(0, ToolBarHeight, workArea->width(), std::max(0, workArea->height() - ToolBarHeight));
    calendar->show();
    calendar->raise();
    CountCalendarMonth();
}

// Relies on the order of its input: the booked figure is assigned and the other two are appended,
// so booked has to come first or it would wipe them. Booked 3, consuming 2 and paid 1 give
// "预定数:3", "消费数:2" and "结帐数:1" on three lines. With consuming 2 alone the text starts with the
// line break, so the figure keeps to the second line. No counts, or zeros throughout, give an
// empty text.
QString CalendarDayText(const QList<std::pair<QString, int>> &payStateCounts)
{
    // One line per figure, so that all three fit a day cell.
    QString text;
    for (const auto &[payState, count] : payStateCounts) {
        if (count == 0)
            continue;
        if (payState == StateCode::Consuming)
            text += QStringLiteral("\n消费数:%1").arg(count);
        else if (payState == StateCode::Paid)
            text += QStringLiteral("\n结帐数:%1").arg(count);
        else
            text = QStringLiteral("预定数:%1").arg(count);
    }
    return text;
}

void TfrmMain::CountCalendarMonth()
{
    // Cleared first, because days without a count are not written below and would keep the text of
    // the month shown before.
    calendar->clearDayTexts();
    TDestineInfoObj destines;
    const std::optional<QList<TDayPayStateCount>> counts = destines.CountMonthPayStates(calendar->Date());
    // If the count fails there is no value, and the month is shown with empty cells.
    if (counts) {
        QMap<int, QList<std::pair<QString, int>>> byDay;
        // The day number suffices as key since the counts cover a single month. Appending keeps
        // the order in which the counts arrive, which CalendarDayText depends on.
        for (const TDayPayStateCount &count : *counts)
            byDay[count.day.day()].append({count.payState, count.count});
        for (auto day = byDay.cbegin(); day != byDay.cend(); ++day)
            calendar->setDayText(day.key(), CalendarDayText(day.value()));
    }
    calendar->ShowDayTexts();
}

void TfrmMain::calendarDayClicked()
{
    // Asked before the embedded form is closed, so a refusal leaves everything as it was.
    if (!passWorkFormGate(DestineListClass))
        return;
    calendar->hide();
    CloseWorkForm();
    if (openWorkForm(DestineListClass))
        QMetaObject::invokeMethod(currentForm, "OpenDestineList", Q_ARG(QString, QStringLiteral("0")),
                                  Q_ARG(QDate, calendar->ClickedDate()));
}

// Places the direct children of the work area by hand; runs on each resize and whenever a form is
// embedded. Hidden panels and the calendar are placed too, so they are right when shown.
void TfrmMain::layoutWorkArea()
{
    const int width = workArea->width();
    const int height = workArea->height();
    paToolBar->setGeometry(0, 0, width, ToolBarHeight);
    // The clamp keeps the height from going negative while the work area is lower than the
    // toolbar.
    const QRect below(0, ToolBarHeight, width, std::max(0, height - ToolBarHeight));
    if (currentForm)
        currentForm->setGeometry(below);
    if (QWidget *calendar = workArea->findChild<QWidget *>(QStringLiteral("tChooseTime"), Qt::FindDirectChildrenOnly))
        calendar->setGeometry(below);
    // All panels stand at one place, a little left of centre.
    for (QFrame *panel : std::as_const(navPanels)) {
        // Centres the panel and shifts it left by a tenth of the width, but keeps a margin of 24.
        // A width of 1200 and a panel of 404 give 398 - 120 = 278.
        const int left = std::max(24, (width - panel->width()) / 2 - width / 10);
        panel->move(left, NavTop);
    }
}

bool TfrmMain::FormShow()
{
    QString userType, userName, userId, userLevel;
    {
        TFormLogin login;
        if (!login.Login(QStringLiteral("1.0"), userType, userName, userId, userLevel)) {
            requestProgramEnd();
            return false;
        }
    }
    AppState &state = appState();
    state.UserType = userType;
    state.UserName = userName;
    state.UserId = userId;
    state.UserLevelId = userLevel;
    statusUser->setText(userName);
    statusDatabase->setText(DatabaseInUseText(TDataConnPool::current().server()));
    hostClosing = false;
    state.ExeDir = QDir::cleanPath(QCoreApplication::applicationDirPath());

    // Maximised and centred; the geometry first, for desktops without a window manager.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    activateWindow(); // the keyboard comes here from the closed login window
    QCoreApplication::processEvents();

    // Once a run: a database file every account of the PC may read.
    const QString exposed = PrivateFiles::ExposedDatabase(TDataConnPool::current().server());
    if (!exposed.isEmpty())
        appMessages().warn(exposed, QStringLiteral("提醒"));
    queryPool = std::make_unique<TDBPool>(mainConnection());
    setDBPool(queryPool.get());
    scheduleDatabaseCheck();
    // The first form opens now, with the window; the timer only tries again when it could not.
    timer->start();
    timeDdTimer();
    return true;
}

void TfrmMain::scheduleDatabaseCheck()
{
    const DatabaseServer &server = TDataConnPool::current().server();
    const QString file = server.fileToCheck(DatabaseServer::MainDatabase);
    if (file.isEmpty())
        return; // a database server checks its own files
    // A file damaged in a crash is told soon after the next login, rather than halfway through
    // someone's delete; a sound one is read again once a day. The check reads on a connection
    // of its own, off this thread, so the desk works meanwhile.
    checkSchedule = std::make_unique<DatabaseCheckSchedule>(server.dataDirectory());
    checkDue = checkSchedule->beginRun(appClock().today());
    databaseCheck = std::make_unique<BackgroundDatabaseCheck>();
    connect(databaseCheck.get(), &BackgroundDatabaseCheck::finished, this, [this] {
        if (databaseCheck->result().outcome == DatabaseCheckResult::Sound)
            checkSchedule->recordSound(appClock().today());
    });
    if (checkDue == DatabaseCheckSchedule::Due::No)
        return;
    if (!checkTimer) {
        checkTimer = new QTimer(this);
        checkTimer->setObjectName(QStringLiteral("timeCheck"));
        checkTimer->setSingleShot(true);
        connect(checkTimer, &QTimer::timeout, this, [this, file] {
            // Another desk of the directory may have done the day's check meanwhile.
            if (checkDue == DatabaseCheckSchedule::Due::Daily && !checkSchedule->dailyDue(appClock().today()))
                return;
            databaseCheck->start(file);
        });
    }
    checkTimer->start(DatabaseCheckSchedule::delayMs(checkDue));
}

void TfrmMain::timeDdTimer()
{
    const QString className = startForm.isEmpty() ? RoomBoardClass : startForm;
    if (!startForm.isEmpty() && !FormRegistry::contains(className)) {
        timer->stop();
        appMessages().error(QStringLiteral("没有名为 %1 的窗体。").arg(className));
        return;
    }
    // Until the board is part of the program this check is all a tick costs.
    if (!FormRegistry::contains(className))
        return;
    const bool opened = ShowWorkForm(className);
    if (gateRefused && !startForm.isEmpty()) {
        // Not this member's form (the gate said so): the board, where everyone starts, at the
        // next tick.
        startForm.clear();
        return;
    }
    if (opened) {
        // The forms of a day open for today, as the navigation opens them.
        if (className == RoomBoardClass)
            QMetaObject::invokeMethod(currentForm, "OpenRoomBoard", Q_ARG(QString, QStringLiteral("1")));
        else if (className == DestineListClass)
            QMetaObject::invokeMethod(currentForm, "OpenDestineList", Q_ARG(QString, QStringLiteral("1")));
    }
    if (!lastError.isEmpty())
        return; // tried again at the next tick
    timer->stop();
}

QWidget *TfrmMain::CreateFormByClassName(const QString &className, QString *error)
{
    return FormRegistry::create(className, error);
}

// Every working form passes here, whoever asks for it (navigation, start-up, --form, the
// calendar, another form): a member who is not an administrator needs a grant of a function
// that opens it; a form no function opens is for administrators only.
bool TfrmMain::passWorkFormGate(const QString &className)
{
    const WorkFormRight right = WorkFormRightOf(className);
    gateRefused = !right.everyone && !PassAnyFunctionGate(right.functions);
    return !gateRefused;
}

bool TfrmMain::ShowWorkForm(const QString &className)
{
    lastError.clear();
    gateRefused = false;
    DbConnection &conn = mainConnection();
    if (!conn.connected() && !conn.open()) {
        lastError = conn.lastError();
        return false;
    }
    if (currentForm && currentClass == className)
        return false;
    if (!passWorkFormGate(className))
        return false;
    if (currentForm) {
        lastError = closeModalFirst();
        if (!lastError.isEmpty())
            return false;
        hostClosing = true;
        currentForm->close();
        hostClosing = false;
    }

    QWidget *form = CreateFormByClassName(className, &lastError);
    if (!form)
        return false;
    form->setParent(workArea, Qt::Widget);
    // The panel it was opened from stays behind it and must not show through.
    form->setAutoFillBackground(true);
    currentForm = form;
    currentClass = className;

    // A field of an embedded form must never switch the user's keyboard input method; only
    // what hides a password stays asked for.
    const QList<QWidget *> fields = form->findChildren<QWidget *>();
    for (QWidget *field : fields) {
        if (qobject_cast<QLineEdit *>(field) || qobject_cast<QTextEdit *>(field)
            || qobject_cast<QPlainTextEdit *>(field) || qobject_cast<QComboBox *>(field)
            || qobject_cast<QAbstractSpinBox *>(field) || qobject_cast<QListView *>(field)) {
            field->setInputMethodHints(field->inputMethodHints()
                                       & (Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText));
        }
    }

    layoutWorkArea();
    form->show();
    form->raise();
    // WorkFormClose runs before the form's own close handler (which it calls itself).
    form->installEventFilter(this);
    updateTitle();
    followListActions();
    return true;
}

// A request, not an order: hostClosing is not set here, so the form may refuse and stay, and
// callers cannot assume that currentForm is null afterwards.
void TfrmMain::CloseWorkForm()
{
    if (currentForm)
        currentForm->close();
}

bool TfrmMain::WorkFormClose(QWidget *form, QCloseEvent *event)
{
    if (const QString refusal = closeModalFirst(); !refusal.isEmpty()) {
        hostClosing = false;
        event->ignore();
        appMessages().inform(refusal);
        return true;
    }
    // The form's own close handler decides first (it may refuse, e.g. after asking the user).
    QCloseEvent own;
    own.setAccepted(true);
    forwardingClose = true;
    QCoreApplication::sendEvent(form, &own);
    forwardingClose = false;
    bool free = own.isAccepted();
    // Replacing the form or ending the program: it goes, whatever it said.
    if (hostClosing)
        free = true;
    if (free) {
        form->removeEventFilter(this);
        form->setAttribute(Qt::WA_DeleteOnClose);
        currentForm = nullptr;
        currentClass.clear();
        updateTitle();
        followListActions();
    }
    hostClosing = false;
    event->setAccepted(free);
    return true;
}

void TfrmMain::ShowNavPanel(QWidget *panel)
{
    // A null panel gives a name that none of the built panels has, so all of them are hidden.
    ShowNavPanel(panel ? panel->objectName() : QString());
}

void TfrmMain::ShowNavPanel(const QString &panelName)
{
    const QList<QWidget *> children = workArea->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        // The embedded form has to be excepted by pointer, since it may be a QFrame itself and
        // would then be hidden as if it were a panel.
        if (child == currentForm || child == paToolBar || !isPanel(child))
            continue;
        child->setVisible(child->objectName() == panelName);
    }
}

void TfrmMain::StartProgramAndExit(const QString &program, const QString &params)
{
    endRequested = true;
    // Splits the way a command line is read, with double quotes holding blanks together: -a "b c"
    // becomes the two arguments -a and b c.
    StartProgramAndQuit(program, QProcess::splitCommand(params));
}

void TfrmMain::requestProgramEnd()
{
    endRequested = true;
    // Deferred, because quit() has no effect before the event loop runs and a failed login can
    // come earlier than that; the timer fires once the loop is running.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// The banner ends in a blank, which separates it from the caption; without a form that blank is
// trimmed off.
void TfrmMain::updateTitle()
{
    if (currentForm)
        setWindowTitle(BannerText + currentForm->windowTitle() + QLatin1Char(' '));
    else
        setWindowTitle(BannerText.trimmed());
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (const QString refusal = closeModalFirst(); !refusal.isEmpty()) {
        event->ignore();
        appMessages().inform(refusal);
        return;
    }
    if (!appMessages().askYesNo(QStringLiteral("确定退出本系统吗？"), QStringLiteral("提示"))) {
        event->ignore();
        return;
    }
    if (currentForm) {
        DbConnection &conn = mainConnection();
        if (conn.connected())
            conn.close();
        hostClosing = true;
        currentForm->close();
        hostClosing = false;
    }
    timer->stop();
    ownSql.reset();
    delete FunctionRights();
    setFunctionRights(nullptr);
    event->accept();
}

// Makes Enter move to the next field, for the main key and the one on the keypad alike. Multi-line
// editors are left out because they need Enter for a new line.
bool TfrmMain::FormKeyDown(QWidget *receiver, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Only once per key (it travels up to the parents) and only for this window's fields.
    if (receiver != QApplication::focusWidget() || receiver->window() != this)
        return false;
    if (qobject_cast<QTextEdit *>(receiver) || qobject_cast<QPlainTextEdit *>(receiver))
        return false;
    focusNextChild();
    return false; // the field still sees its Enter
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Close:
        if (watched == currentForm && !forwardingClose)
            return WorkFormClose(currentForm, static_cast<QCloseEvent *>(event));
        break;
    case QEvent::Resize:
        if (watched == workArea)
            layoutWorkArea();
        break;
    case QEvent::KeyPress:
        if (watched->isWidgetType())
            return FormKeyDown(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
        break;
    case QEvent::WindowTitleChange:
        if (watched == currentForm)
            updateTitle();
        break;
    case QEvent::EnabledChange:
    case QEvent::ToolTipChange:
        // The list's action buttons say whether their action can act on its chosen reservation.
        if (currentForm && watched->parent() == currentForm && currentClass == DestineListClass
            && qobject_cast<QAbstractButton *>(watched))
            followListActions();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
