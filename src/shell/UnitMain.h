#pragma once

#include "DatabaseCheck.h"
#include "FileChooser.h"

#include <QFrame>
#include <QMainWindow>
#include <QPointer>
#include <QList>
#include <QString>

#include <utility>

#include <memory>

class BackgroundDatabaseCheck;
class DatabaseServer;
class QFrame;
class QMenu;
class QMenuBar;
class TDatePanel;
struct NavCommand;
class QLabel;
class QAbstractButton;
class QTimer;
class QToolButton;
class TDBPool;
class TPublic;

// The main window: the left column of sections, the toolbar, the navigation panels and the work
// area, which embeds one working form at a time, created by its class name. It also logs the
// user in and keeps who is working (in appState()).
class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    // The window title starts with this; the embedded form's caption and one blank follow.
    static inline const QString BannerText = QStringLiteral("Talvori 餐厅房台预订前台系统 ");
    static inline const QString RoomBoardClass = QStringLiteral("TfrmRoomListNew");
    static inline const QString DestineListClass = QStringLiteral("TfrmDestineList");

    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Logs in, then shows the window maximised and starts the timer that opens the room board.
    // False when nobody logged in: the program ends.
    bool FormShow();

    // Embeds a new form of the class. False when a form of that class is already embedded
    // (nothing happens then) or when it could not be created (workFormError() says why; the
    // previous form is closed by then).
    bool ShowWorkForm(const QString &className);
    void CloseWorkForm();
    QWidget *CurrentWorkForm() const { return currentForm; }
    QString CurrentWorkFormClass() const { return currentForm ? currentClass : QString(); }
    QString workFormError() const { return lastError; }
    // The last ShowWorkForm was refused by the function gate (which told the user).
    bool workFormRefused() const { return gateRefused; }

    // A new, parentless form of the class, or nullptr with the reason in *error.
    static QWidget *CreateFormByClassName(const QString &className, QString *error = nullptr);

    // Runs the command of a button or menu item (see NavCommands()); false when the control has
    // none.
    bool RunCommand(const QString &control);
    void RunCommand(const NavCommand &command);

    // The month calendar: shown in front of the work area with the month's counts.
    TDatePanel *tChooseTime() const { return calendar; }
    void ShowCalendar();
    // Writes each day's booked, consuming and paid counts of the shown month into its cell.
    void CountCalendarMonth();

    QMenuBar *MainMenu1() const;
    QMenu *PopupMenu1() const { return popupMenu; }

    // Makes the panel the only visible navigation panel (or calendar) of the work area.
    void ShowNavPanel(QWidget *panel);
    void ShowNavPanel(const QString &panelName);

    // Starts the program detached and ends this one, whether or not the start worked.
    void StartProgramAndExit(const QString &program, const QString &params);

    // Open and save dialogs of the maintenance operations (through the FileChooser seam).
    FileDialogSettings DlgOpen;
    FileDialogSettings DlgSave;

    // Instead of the room board, open this registered form after login (tried out by hand).
    void setStartForm(const QString &className) { startForm = className; }

    bool HostClosing() const { return hostClosing; }
    bool exitRequested() const { return endRequested; }
    QTimer *timeDd() const { return timer; }
    // The background check of the database file this login found due, and the timer that
    // starts it (single shot; inactive when none is due or it has started).
    DatabaseCheckSchedule::Due databaseCheckDue() const { return checkDue; }
    QTimer *databaseCheckTimer() const { return checkTimer; }
    BackgroundDatabaseCheck *backgroundDatabaseCheck() const { return databaseCheck.get(); }
    QWidget *Panel3() const { return workArea; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void timeDdTimer();

private:
    void FormCreate();
    void buildLeftColumn(QWidget *parent);
    void buildToolBar();
    void buildNavPanels();
    void buildMenus();
    void buildCalendar();
    void connectCommand(QAbstractButton *button);
    // ShowWorkForm that tells the user why a form could not be opened.
    bool openWorkForm(const QString &className);
    bool passWorkFormGate(const QString &className);
    void openForDay(const QString &className, const char *opener);
    void frontDeskAction(const QString &actionButton);
    // The toolbar's front-desk buttons look as the embedded list's action buttons say: off (and
    // why, as the tool tip) when their action cannot act on the chosen reservation.
    void followListActions();
    void calendarDayClicked();
    void layoutWorkArea();
    bool WorkFormClose(QWidget *form, QCloseEvent *event);
    bool FormKeyDown(QWidget *receiver, QKeyEvent *event);
    void requestProgramEnd();
    void updateTitle();
    void scheduleDatabaseCheck();

    QFrame *Panel1 = nullptr;
    QFrame *workArea = nullptr;
    QFrame *paToolBar = nullptr;
    QList<QFrame *> navPanels;
    QList<QToolButton *> frontDeskTools;
    QLabel *statusUser = nullptr;
    QLabel *statusDatabase = nullptr;
    QTimer *timer = nullptr;
    TDatePanel *calendar = nullptr;
    QMenu *popupMenu = nullptr;

    QPointer<QWidget> currentForm;
    QString currentClass;
    QString lastError;
    QString startForm;
    bool hostClosing = false;
    bool gateRefused = false;
    bool forwardingClose = false;
    bool endRequested = false;

    std::unique_ptr<TPublic> ownSql;
    std::unique_ptr<TDBPool> queryPool;
    std::unique_ptr<BackgroundDatabaseCheck> databaseCheck;
    std::unique_ptr<DatabaseCheckSchedule> checkSchedule;
    DatabaseCheckSchedule::Due checkDue = DatabaseCheckSchedule::Due::No;
    QTimer *checkTimer = nullptr;
};

// The main window of this run, or nullptr.
TfrmMain *frmMain();

// A calendar day's text from its counts by pay state, in pay-state order: booked (or any other
// state) first, then a line each for consuming and paid parties.
// The status bar's line on the database in use: the data directory, or server, database and user.
QString DatabaseInUseText(const DatabaseServer &server);

QString CalendarDayText(const QList<std::pair<QString, int>> &payStateCounts);
