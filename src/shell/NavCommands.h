#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

// What a command of the main window does (see TfrmMain::RunCommand).
enum class CommandKind {
    OpenForm,        // gate, then embed the form (one already embedded stays as it is)
    OpenList,        // gate, then today's front-desk list
    OpenBoard,       // gate, then today's room board
    FreshBoard,      // a new room board for today, replacing one already embedded
    FrontDeskAction, // gate, then the list's own action button of that name, or today's list
    ShowPanel,       // a navigation panel instead of the embedded form
    Calendar,        // the month calendar in front of the work area
    Exit,            // close the main window (it asks first)
    Booking,         // gate, then a new, empty booking form
    Comments,        // the comments window; non-administrators see every customer's comments
    History,         // the consumption history; non-administrators see everybody's paid visits
    Maintenance,     // gate, then the data maintenance operation of that button
    AdminForm,       // administrators only (a window without a function name of its own)
};

// One command: the control that starts it (a button's name, or "menu/item" for menu items), the
// function the gate is asked for (group and item of the function table; group -1: no gate),
// what it does and on what (a form class, a panel, an action button or maintenance button).
struct NavCommand {
    QString control;
    int group = -1;
    int item = -1;
    CommandKind kind = CommandKind::OpenForm;
    QString target;

    bool gated() const { return group >= 0; }
    QString functionName() const;
    // The working form the command embeds, or empty text.
    QString openedClass() const;
};

// Every command of the left column, the navigation panels, the toolbar and the two menus.
const QList<NavCommand> &NavCommands();
// The command of a control, or nullptr.
const NavCommand *FindNavCommand(const QString &control);

// Who may have a working form embedded, read from the commands that open it.
struct WorkFormRight {
    bool everyone = false;  // a command without a gate opens it (the room board)
    QStringList functions;  // otherwise a grant of any of these; none: administrators only
};
WorkFormRight WorkFormRightOf(const QString &className);

// A menu item: its text, shortcut and command control (looked up in NavCommands()).
struct MenuItemSpec {
    QString text;
    QKeySequence shortcut;
};

struct MenuSpec {
    QString title;
    QKeySequence shortcut;     // for a menu without items, which is a command itself
    QList<MenuItemSpec> items; // empty: the menu is a command
};

// The main menu, left to right; the control of an item is "<menu title>/<item text>", of a menu
// without items its title.
const QList<MenuSpec> &MainMenuSpec();
// The context menu's items; their controls are "PopupMenu1/<item text>".
const QList<MenuItemSpec> &PopupMenuSpec();

QString mainMenuControl(const QString &menuTitle, const QString &itemText);
QString popupMenuControl(const QString &itemText);
