#include "UnitMain.h"

#include "AppState.h"
#include "DatabaseCheck.h"
#include "FormRegistry.h"
#include "FunctionClassUnit.h"
#include "FunctionTable.h"
#include "Messages.h"
#include "QtProcessStarter.h"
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
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

static void initShellResources()
{
    Q_INIT_RESOURCE(shell);
}

namespace {

TfrmMain *globalMain = nullptr;

constexpr int ToolBarHeight = 63;
constexpr int NavTop = 117;
constexpr int NavColumnStep = 154;
constexpr int NavRowStep = 105;
constexpr QSize NavButtonSize(96, 71);

struct ButtonSpec {
    const char *name;
    const char *words;
    const char *icon;
    // An "open form" command: the working form and the function the gate asks for (group, item).
    const char *form = nullptr;
    int group = -1;
    int item = -1;
};

struct SectionSpec {
    const char *name;
    const char *words;
    const char *icon;
    Qt::Key accelerator;
    const char *panel; // nullptr: the exit button
};

const SectionSpec Sections[] = {
    {"SpeedButton9", "来电管理", "sec_destine", Qt::Key_1, "paDestine"},
    {"SpeedButton10", "档案编辑", "sec_serv", Qt::Key_2, "paServ"},
    {"SpeedButton2", "相片签名", "sec_pic", Qt::Key_3, "paPic"},
    {"SpeedButton15", "收入分析", "sec_sta", Qt::Key_4, "paSta"},
    {"SpeedButton13", "营业设置", "sec_back", Qt::Key_5, "paBack"},
    {"SpeedButton11", "房台编辑", "sec_forv", Qt::Key_6, "paForv"},
    {"SpeedButton12", "酒菜编辑", "sec_reso", Qt::Key_7, "paReso"},
    {"SpeedButton14", "权限设置", "sec_dep", Qt::Key_8, "paDep"},
    {"SpeedButton16", "系统备份", "sec_sys", Qt::Key_9, "paSys"},
    {"SpeedButton3", "退 出", "sec_exit", Qt::Key_0, nullptr},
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

// The toolbar buttons that act on the front-desk list, with the function name each must pass.
const std::pair<const char *, const char *> FrontDeskActions[] = {
    {"spbGetBill", "点单"},  {"spbPayBill", "结帐"},    {"spbConvBill", "转换"},
    {"spbGroupBill", "合并"}, {"spbCancelBill", "撤消"}, {"spbViewBill", "查询"},
};

struct PanelSpec {
    const char *name;
    std::initializer_list<ButtonSpec> buttons; // row by row, three to a row
};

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
    {"paDep", {{"b11", "级别设置", "dep_level", "TManagerLeveForm", 5, 1},
               {"b10", "部门组织", "dep_dept", "TDeptForm", 5, 0},
               {"b12", "操作权限", "dep_rights", "TfrmFunction", 5, 2}}},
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

QToolButton *pictureButton(const char *name, const char *words, const char *icon, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QString::fromUtf8(words));
    button->setAccessibleName(QString::fromUtf8(words).remove(QLatin1Char(' ')));
    button->setIcon(shellIcon(icon));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void setBackground(QWidget *widget, const QColor &colour)
{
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
    if (globalMain == this)
        globalMain = nullptr;
}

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
        button->setShortcut(QKeySequence(Qt::ALT | section.accelerator));
        button->setToolTip(QStringLiteral("%1 (Alt+%2)").arg(QString::fromUtf8(section.words),
                                                             QKeySequence(section.accelerator).toString()));
        button->setStyleSheet(QStringLiteral(
            "QToolButton { color: white; font-size: 16px; text-align: left; padding-left: 14px;"
            " border: none; }"
            "QToolButton:hover { background: #3d5166; }"
            "QToolButton:pressed { background: #4a6580; }"));
        column->addWidget(button);
        // The section buttons only show their panel (no rights needed); the last one exits.
        if (section.panel) {
            const QString panel = QLatin1String(section.panel);
            connect(button, &QToolButton::clicked, this, [this, panel] {
                CloseWorkForm();
                ShowNavPanel(panel);
            });
        } else {
            connect(button, &QToolButton::clicked, this, &QWidget::close);
        }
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
        button->setFixedSize(80, 59);
        if (tool.accelerator.key() != Qt::Key_unknown) {
            button->setShortcut(QKeySequence(tool.accelerator));
            button->setToolTip(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(tool.words),
                                                            QKeySequence(tool.accelerator).toString(QKeySequence::NativeText)));
        }
        row->addWidget(button);
        for (const auto &[action, function] : FrontDeskActions)
            if (qstrcmp(tool.name, action) == 0)
                connect(button, &QToolButton::clicked, this,
                        [this, action, function] { FrontDeskAction(QLatin1String(action), QString::fromUtf8(function)); });
    }
    row->addStretch();
}

void TfrmMain::FrontDeskAction(const QString &actionButton, const QString &functionName)
{
    if (!PassFunctionGate(functionName))
        return;
    // With the list open the action works on its chosen reservation; otherwise the first press
    // opens today's list, where the user chooses one.
    if (currentForm && currentClass == DestineListClass) {
        if (auto *action = currentForm->findChild<QAbstractButton *>(actionButton))
            action->click();
        return;
    }
    CloseWorkForm();
    if (ShowWorkForm(DestineListClass))
        QMetaObject::invokeMethod(currentForm, "OpenDestineList", Q_ARG(QString, QStringLiteral("1")));
}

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
            button->move((index % 3) * NavColumnStep, (index / 3) * NavRowStep);
            ++index;
            if (buttonSpec.form) {
                const QString form = QLatin1String(buttonSpec.form);
                const QString function = FunctionName(buttonSpec.group, buttonSpec.item);
                connect(button, &QToolButton::clicked, this, [this, form, function] {
                    if (PassFunctionGate(function))
                        ShowWorkForm(form);
                });
            }
        }
        const int rows = (index + 2) / 3;
        const int columns = std::min(index, 3);
        panel->resize((columns - 1) * NavColumnStep + NavButtonSize.width(),
                      (rows - 1) * NavRowStep + NavButtonSize.height());
        panel->hide();
        navPanels.append(panel);
    }
}

void TfrmMain::layoutWorkArea()
{
    const int width = workArea->width();
    const int height = workArea->height();
    paToolBar->setGeometry(0, 0, width, ToolBarHeight);
    const QRect below(0, ToolBarHeight, width, std::max(0, height - ToolBarHeight));
    if (currentForm)
        currentForm->setGeometry(below);
    if (QWidget *calendar = workArea->findChild<QWidget *>(QStringLiteral("tChooseTime"), Qt::FindDirectChildrenOnly))
        calendar->setGeometry(below);
    // All panels stand at one place, a little left of centre.
    for (QFrame *panel : std::as_const(navPanels)) {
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
    hostClosing = false;
    state.ExeDir = QDir::cleanPath(QCoreApplication::applicationDirPath());

    // Maximised and centred; the geometry first, for desktops without a window manager.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    activateWindow(); // the keyboard comes here from the closed login window
    QCoreApplication::processEvents();

    queryPool = std::make_unique<TDBPool>(mainConnection());
    setDBPool(queryPool.get());
    // A damaged file is told now rather than halfway through someone's delete. The check reads
    // on a connection of its own, off this thread, so the board comes up meanwhile.
    databaseCheck = std::make_unique<BackgroundDatabaseCheck>();
    databaseCheck->start(TDataConnPool::current().server().databasePath(DatabaseServer::MainDatabase));
    timer->start();
    return true;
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
    if (ShowWorkForm(className)) {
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

bool TfrmMain::ShowWorkForm(const QString &className)
{
    lastError.clear();
    DbConnection &conn = mainConnection();
    if (!conn.connected() && !conn.open()) {
        lastError = conn.lastError();
        return false;
    }
    if (currentForm && currentClass == className)
        return false;
    if (currentForm) {
        hostClosing = true;
        currentForm->close();
        hostClosing = false;
    }

    QWidget *form = CreateFormByClassName(className, &lastError);
    if (!form)
        return false;
    form->setParent(workArea, Qt::Widget);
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
    return true;
}

void TfrmMain::CloseWorkForm()
{
    if (currentForm)
        currentForm->close();
}

bool TfrmMain::WorkFormClose(QWidget *form, QCloseEvent *event)
{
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
    }
    hostClosing = false;
    event->setAccepted(free);
    return true;
}

void TfrmMain::ShowNavPanel(QWidget *panel)
{
    ShowNavPanel(panel ? panel->objectName() : QString());
}

void TfrmMain::ShowNavPanel(const QString &panelName)
{
    const QList<QWidget *> children = workArea->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child == currentForm || child == paToolBar || !isPanel(child))
            continue;
        child->setVisible(child->objectName() == panelName);
    }
}

void TfrmMain::StartProgramAndExit(const QString &program, const QString &params)
{
    const QStringList arguments = QProcess::splitCommand(params);
    if (!appProcessStarter().startDetached(program, arguments, QDir::currentPath()))
        appMessages().error(QStringLiteral("指定程序启动失败!"), QStringLiteral("错误"));
    requestProgramEnd();
}

void TfrmMain::requestProgramEnd()
{
    endRequested = true;
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void TfrmMain::updateTitle()
{
    if (currentForm)
        setWindowTitle(BannerText + currentForm->windowTitle() + QLatin1Char(' '));
    else
        setWindowTitle(BannerText.trimmed());
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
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
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}
