/*
 * Prepares the database while the dialog is being built, then takes a name and password until a
 * check succeeds or the user leaves. The constructor ends in prepareDatabase(), whose outcome
 * rests in provisioned and serverProblem; Login() reads both to choose between giving up at once
 * and showing the window. The login button and Enter in the password field both lead to
 * SB_InClick(), which prepares again if needed, opens the main connection, checks the pair and
 * stores the result fields before accept(). Login() copies those fields to the caller after an
 * accepted run, so a failed login leaves the outputs as they were.
 */
#include "Unitlogin.h"

#include "AppState.h"
#include "DataBaseClassUnit.h"
#include "Messages.h"
#include "ModalRunner.h"
#include "LoginClassUnit.h"
#include "Settings.h"
#include "StartupCheck.h"
#include "UnitDataConnPool.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString QuoteRefused = QStringLiteral("用户名或密码中不允许输入单引号,请重新输入!");
const QString LoginFailed = QStringLiteral("数据库登录失败");
// Names both the user name and the password, so the text does not say which of the two was wrong.
const QString WrongPassword = QStringLiteral("用户名或密码错误!");
const QString InvalidUser = QStringLiteral("用户为无效用户!");

// The size is in pixels, not points, so the banner lines keep their proportion to the 64-pixel
// logo whatever the desktop's font resolution.
QLabel *bannerLabel(const QString &text, int pixelSize, bool bold, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

// CustomizeWindowHint drops the default title bar decorations and only the title is asked for
// again, so the window requests no close button; the way out is LogoutBtn.
TFormLogin::TFormLogin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(QStringLiteral("Talvori 登录"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("Image1"));
    // The picture is fitted into 64 x 64 without distortion: one of 128 x 64 would come out as 64
    // x 32.
    logo->setPixmap(QPixmap(QStringLiteral(":/shell/icons/logo.png"))
                        .scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    auto *brand = bannerLabel(QStringLiteral("Talvori"), 30, true, QColor(0x2a, 0x6f, 0xb5), this);
    brand->setObjectName(QStringLiteral("Label1"));
    auto *subtitle = bannerLabel(QStringLiteral("餐厅房台预订前台系统"), 18, false, QColor(0x33, 0x33, 0x33), this);
    subtitle->setObjectName(QStringLiteral("Label2"));
    auto *version = bannerLabel(QStringLiteral("版本 ") + QCoreApplication::applicationVersion(), 12, false,
                                QColor(0x88, 0x88, 0x88), this);
    version->setObjectName(QStringLiteral("Label5"));

    auto *Label3 = new QLabel(QStringLiteral("用户："), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    EditUser = new QLineEdit(this);
    EditUser->setObjectName(QStringLiteral("EditUser"));
    EditUser->setAccessibleName(QStringLiteral("用户"));
    Label3->setBuddy(EditUser);

    auto *Label4 = new QLabel(QStringLiteral("密码："), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setAccessibleName(QStringLiteral("密码"));
    EditPassword->setEchoMode(QLineEdit::Password);
    // A star for every character, whatever the desktop style's own mask would be.
    EditPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    // Asks an input method not to predict or remember what is typed here.
    EditPassword->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    Label4->setBuddy(EditPassword);

    // Enter is ours (see the key handlers): no button may take it as the dialog's default.
    SB_In = new QPushButton(QStringLiteral("  进入系统"), this);
    SB_In->setObjectName(QStringLiteral("SB_In"));
    SB_In->setAccessibleName(QStringLiteral("进入系统"));
    SB_In->setAutoDefault(false);
    SB_In->setFlat(true);
    SB_In->setIcon(QIcon(QStringLiteral(":/shell/icons/login.png")));
    LogoutBtn = new QPushButton(QStringLiteral("  退    出"), this);
    LogoutBtn->setObjectName(QStringLiteral("LogoutBtn"));
    LogoutBtn->setAccessibleName(QStringLiteral("退出"));
    LogoutBtn->setAutoDefault(false);
    LogoutBtn->setFlat(true);
    LogoutBtn->setIcon(QIcon(QStringLiteral(":/shell/icons/sec_exit.png")));
    for (QPushButton *button : {SB_In, LogoutBtn}) {
        button->setIconSize(QSize(24, 24));
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumHeight(34);
    }

    auto *bannerText = new QVBoxLayout;
    bannerText->setSpacing(2);
    bannerText->addWidget(brand);
    bannerText->addWidget(subtitle);
    bannerText->addWidget(version);
    auto *banner = new QHBoxLayout;
    banner->addWidget(logo, 0, Qt::AlignTop);
    banner->addSpacing(12);
    banner->addLayout(bannerText);
    banner->addStretch();

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(10);
    fields->addWidget(Label3, 0, 0);
    fields->addWidget(EditUser, 0, 1);
    fields->addWidget(Label4, 1, 0);
    fields->addWidget(EditPassword, 1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SB_In);
    buttons->addSpacing(16);
    buttons->addWidget(LogoutBtn);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(16);
    layout->addLayout(banner);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // Only the width is fixed; the height stays with the layout, which can follow a larger font.
    setFixedWidth(420);

    // setTabOrder() links pairs, so each call starts with the widget the one before ended with.
    // keyPressEvent() walks the same chain through focusNextChild().
    setTabOrder(EditUser, EditPassword);
    setTabOrder(EditPassword, SB_In);
    setTabOrder(SB_In, LogoutBtn);

    connect(SB_In, &QPushButton::clicked, this, &TFormLogin::SB_InClick);
    connect(LogoutBtn, &QPushButton::clicked, this, &TFormLogin::LogoutBtnClick);
    // The filter sees the fields' keys before the line edits do, so Enter can be used up there and
    // does not go on to keyPressEvent().
    EditUser->installEventFilter(this);
    EditPassword->installEventFilter(this);

    // Comes after the widgets exist. The window is not on screen yet, so a server problem found
    // now is only kept in serverProblem and told later.
    FormCreate();
}

void TFormLogin::FormCreate()
{
    success = false;
    // A folder we cannot use or a file that is not our database is told as such, and never
    // built over.
    prepareDatabase();
}

// ProvisionDatabase() runs only if the server check passed, because && stops at the first false.
// After a false result serverProblem tells the callers which case they have: set, another try
// makes sense; not set, the login ends. SB_InClick() calls this again for as long as provisioned
// is false.
bool TFormLogin::prepareDatabase()
{
    provisioned = CheckDataDirectoryAndDatabase(TDataConnPool::current().server(), &serverProblem)
        && ProvisionDatabase(TDataConnPool::current(), TalvoriSettings::initialAdminPassword());
    return provisioned;
}

void TFormLogin::tellServerProblem()
{
    // Works on a copy: the copy loses its detail before the main text is built, while
    // serverProblem keeps the detail for the lines below.
    StartupProblem shown = serverProblem;
    shown.detail.clear();
    // The driver's own text is for whoever looks after the server; it stays behind 显示细节.
    QString details = serverProblem.detail;
    details.replace(QLatin1Char('\t'), QLatin1Char(' '));
    appMessages().show({startupProblemText(shown) + QStringLiteral("\n服务器恢复后，按“进入系统”再试。"),
                        QStringLiteral("提醒"), MessageIcon::Warning, int(MessageButton::Ok), details.trimmed()});
}

bool TFormLogin::Login(const QString &version, QString &userType, QString &userName, QString &userId,
                       QString &userLevelId)
{
    versionText = version;
    // Provisioning has shown why the database is not there; the program ends. A server that did
    // not answer is told over the window, which stays for another try.
    if (!provisioned && !serverProblem)
        return false;
    // A zero timer fires once an event loop runs, here the one of the modal run below. Called
    // directly, the box would come up before the login window.
    if (serverProblem)
        QTimer::singleShot(0, this, &TFormLogin::tellServerProblem);
    // Being accepted is not enough by itself: success is set only in SB_InClick(), after the check
    // has passed, and both must hold.
    if (appModalRunner().run(*this) != QDialog::Accepted || !success)
        return false;
    userType = resultType;
    userName = resultName;
    userId = resultId;
    userLevelId = resultLevel;
    return true;
}

void TFormLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    EditUser->setFocus();
}

// True means the key is used up; eventFilter() returns it to Qt, which then keeps the key from the
// field. Key_Return is the main Enter key, Key_Enter the one on the keypad.
bool TFormLogin::EditUserKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    EditPassword->setFocus();
    return true;
}

bool TFormLogin::EditPasswordKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    // A direct call: the whole attempt, with its message boxes and accept(), has run before the
    // filter returns.
    SB_InClick();
    return true;
}

bool TFormLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == EditUser)
            return EditUserKeyDown(key);
        if (watched == EditPassword)
            return EditPasswordKeyDown(key);
    }
    return QDialog::eventFilter(watched, event);
}

// Receives the keys that the focused child did not use. QDialog's own handler would reject the
// dialog on Esc, hence the branch that accepts the event and stops.
void TFormLogin::keyPressEvent(QKeyEvent *event)
{
    // Only "退    出" leaves the login: Esc must not end the program by accident.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // FormKeyDown: Enter anywhere else in the window moves on, as Tab would.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Tells why the attempt failed and returns to the user name. Neither field is cleared, so a small
// typing error can be corrected in place.
void TFormLogin::refuse(const QString &text)
{
    appMessages().plain(text);
    EditUser->setFocus();
}

// One login attempt. The early returns leave the window open for another, except where reject() is
// called because the database cannot be prepared and no server problem explains it. Refused input
// goes through refuse(), which also moves the focus; a failing database only shows a message.
void TFormLogin::SB_InClick()
{
    if (!provisioned && !prepareDatabase()) {
        if (serverProblem)
            tellServerProblem();
        else
            reject(); // its box has said why; the program ends
        return;
    }
    // Blanks around either entry do not count, in the password too: " 12 " is checked as "12".
    const QString loginName = EditUser->text().trimmed();
    const QString password = EditPassword->text().trimmed();
    if (loginName.contains(QLatin1Char('\'')) || password.contains(QLatin1Char('\''))) {
        refuse(QuoteRefused);
        return;
    }

    // A reference to the pool's own main connection, not a copy. It may still be open from an
    // attempt that failed after connecting, so it is closed before the catalog is set and opened
    // anew.
    DbConnection &conn = TDataConnPool::current().ADOConnMain();
    conn.close();
    conn.setCatalog(DatabaseServer::MainDatabase);
    if (!conn.open()) {
        // The connection's error text goes to the log; the user gets the short message.
        qWarning("login: cannot connect: %s", qPrintable(conn.lastError()));
        appMessages().plain(LoginFailed);
        return;
    }

    const TLoginResult login = CheckLogin(conn, loginName, password);
    if (login.check == LoginCheck::DatabaseFailed) {
        appMessages().plain(LoginFailed);
        return;
    }
    if (login.check == LoginCheck::WrongPassword) {
        refuse(WrongPassword);
        return;
    }
    if (login.check == LoginCheck::InvalidUser) {
        refuse(InvalidUser);
        return;
    }
    // Whatever passes the three tests above is taken as a valid login, so a further failing
    // LoginCheck value would need its own return before this point.
    resultType = login.staff.VIP_MANAGER_TYPE;
    resultName = login.staff.VIP_MANAGER_NAME;
    resultId = QString::number(login.staff.VIP_MANAGER_ID);
    // The level is optional: level 3 gives "3", a staff member without one gives an empty string.
    resultLevel = login.staff.LEVE_ID ? QString::number(*login.staff.LEVE_ID) : QString();
    success = true;
    // The main window connects again when it first needs the database.
    conn.close();
    accept();
}

// Makes the modal run end without Accepted, so Login() returns false.
void TFormLogin::LogoutBtnClick()
{
    reject();
}
