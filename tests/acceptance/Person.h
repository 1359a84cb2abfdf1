#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

// What a person does with the mouse and the keyboard, on visible controls only: every step is a
// mouse click or key press sent to the control (never a call of its handler), followed by the
// events it posted. A control that is hidden or off fails the test, as it would stop a person.
namespace Person {

// Lets the posted events (a posted Tab, a deferred refresh) run, as between two key presses.
inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

template <typename T>
T *find(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no control %s in %s", qPrintable(name), qPrintable(window->objectName()));
    return found;
}

// A control a person can reach: shown on the screen and not switched off.
inline bool reachable(const QWidget *control)
{
    return control && control->isVisible() && control->isEnabled();
}

inline void click(QWidget *control, const QPoint &at = QPoint())
{
    QVERIFY2(reachable(control), qPrintable(QStringLiteral("%1 cannot be clicked").arg(control->objectName())));
    QTest::mouseClick(control, Qt::LeftButton, {}, at.isNull() ? control->rect().center() : at);
    settle();
}

inline void click(QWidget *window, const QString &buttonName)
{
    click(find<QAbstractButton>(window, buttonName));
}

inline void key(QWidget *control, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(control, key, modifiers);
    settle();
}

// Types the text into the control that holds the keyboard: Latin letters and digits key by
// key, Chinese as an input method hands it over (a committed string).
inline void typeText(QWidget *field, const QString &text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        const bool latin = text.at(i).unicode() < 0x7f;
        while (end < text.size() && (text.at(end).unicode() < 0x7f) == latin)
            ++end;
        const QString run = text.mid(i, end - i);
        if (latin) {
            QTest::keyClicks(field, run);
        } else {
            QInputMethodEvent committed;
            committed.setCommitString(run);
            QCoreApplication::sendEvent(field, &committed);
        }
        i = end;
    }
    settle();
}

// Clicks into the field, selects what it holds and types the text over it.
inline void type(QWidget *field, const QString &text)
{
    click(field);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    else
        typeText(field, text);
    settle();
}

inline void type(QWidget *window, const QString &fieldName, const QString &text)
{
    type(find<QWidget>(window, fieldName), text);
}

// Picks the entry of a drop-down list by its shown text with the arrow keys, as a person who
// keeps the hands on the keyboard does: the box is reached as Tab reaches it, and each move is a
// choice the box reports.
inline void pick(QComboBox *box, const QString &text)
{
    QVERIFY2(box->findText(text) >= 0, qPrintable(QStringLiteral("%1 has no entry %2").arg(box->objectName(), text)));
    QVERIFY2(reachable(box), qPrintable(QStringLiteral("%1 cannot be reached").arg(box->objectName())));
    box->setFocus(Qt::TabFocusReason);
    settle();
    for (int guard = 0; box->currentText() != text && guard <= box->count(); ++guard)
        QTest::keyClick(box, box->currentIndex() < box->findText(text) ? Qt::Key_Down : Qt::Key_Up);
    settle();
    QCOMPARE(box->currentText(), text);
}

inline void pick(QWidget *window, const QString &boxName, const QString &text)
{
    pick(find<QComboBox>(window, boxName), text);
}

// Types a date into a date field from the keyboard, as digits: tabbed into, the field selects
// its year, and each section typed in full moves on to the next. (A click would put the cursor
// between two digits, where the field takes none.)
inline void typeDate(QDateEdit *field, const QDate &day)
{
    QVERIFY2(reachable(field), qPrintable(QStringLiteral("%1 cannot be typed into").arg(field->objectName())));
    field->clearFocus();
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, day.toString(QStringLiteral("yyyyMMdd")));
    QTest::keyClick(field, Qt::Key_Tab); // leaving the field takes the date
    settle();
    QCOMPARE(field->date(), day);
}

inline void typeNumber(QSpinBox *field, int value)
{
    type(field, QString::number(value));
    QCOMPARE(field->value(), value);
}

// Opens the menu of the window's menu bar and clicks its item.
inline void menu(QMenuBar *bar, const QString &title, const QString &item)
{
    QAction *menuAction = nullptr;
    for (QAction *action : bar->actions())
        if (action->text() == title)
            menuAction = action;
    QVERIFY2(menuAction && menuAction->menu(), qPrintable(QStringLiteral("no menu %1").arg(title)));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menuAction).center());
    settle();
    QMenu *opened = menuAction->menu();
    QVERIFY2(opened->isVisible(), qPrintable(QStringLiteral("menu %1 did not open").arg(title)));
    QAction *itemAction = nullptr;
    for (QAction *action : opened->actions())
        if (action->text() == item)
            itemAction = action;
    QVERIFY2(itemAction, qPrintable(QStringLiteral("no item %1 in %2").arg(item, title)));
    QTest::mouseClick(opened, Qt::LeftButton, {}, opened->actionGeometry(itemAction).center());
    settle();
}

// Clicks a node of a tree by the path of its texts (each node's text starts with its part),
// opening the nodes on the way with the right arrow key.
inline void clickTreePath(QTreeWidget *tree, const QStringList &path)
{
    QTreeWidgetItem *node = nullptr;
    for (const QString &part : path) {
        QTreeWidgetItem *next = nullptr;
        const int count = node ? node->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem *child = node ? node->child(i) : tree->topLevelItem(i);
            if (child->text(0).startsWith(part))
                next = child;
        }
        QVERIFY2(next, qPrintable(QStringLiteral("no node %1 in the tree").arg(part)));
        node = next;
        const QRect rect = tree->visualItemRect(node);
        QVERIFY2(rect.isValid(), qPrintable(QStringLiteral("node %1 is not shown").arg(part)));
        click(tree->viewport(), rect.center());
        if (node->childCount() > 0 && !node->isExpanded())
            key(tree, Qt::Key_Right);
    }
}

// Clicks a data row of a list (row 0 is the first row of the model).
inline void clickRow(QAbstractItemView *view, int row, int column = 1)
{
    const QRect rect = view->visualRect(view->model()->index(row, column));
    QVERIFY2(rect.isValid(), qPrintable(QStringLiteral("row %1 of %2 is not shown").arg(row).arg(view->objectName())));
    click(view->viewport(), rect.center());
}

} // namespace Person
