#pragma once

#include "Person.h"

#include "SumGrid.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTreeWidget>

// The modal windows of the front desk's actions as a person works in them, for the steps of
// FrontDesk::inNextWindow. Each operation is clicks and keys on the window's visible controls.

// Sends a key to whatever control holds the keyboard, as a person's key press goes.
inline void pressKey(Qt::Key key)
{
    QWidget *focused = QApplication::focusWidget();
    QVERIFY2(focused, "nothing holds the keyboard");
    Person::key(focused, key);
}

// Ordering and checkout take the whole screen: maximised, and of the screen's free area where no
// window manager maximises them.
inline void fillsTheScreen(QDialog &window)
{
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QCOMPARE(window.size(), window.screen()->availableGeometry().size());
}

// The texts of one column of a list, its total row left out.
inline QStringList columnTexts(TSumGrid *grid, const QString &title)
{
    QStringList cells;
    if (!grid->isEmpty())
        for (int row = 1; row < grid->RowCount(); ++row)
            if (!grid->RowTexts(row).contains(QStringLiteral(" 合计")))
                cells.append(grid->GetCellByTitle(row, title));
    return cells;
}

// The ordering window (点单).
struct OrderingWindow {
    QDialog &window;

    QString info() { return Person::find<QLabel>(&window, QStringLiteral("labInfo"))->text(); }
    QStringList lines() { return columnTexts(Person::find<TSumGrid>(&window, QStringLiteral("SG_Bill")), QStringLiteral("消费项目")); }

    // The order method for the lines that follow (类别).
    void method(const QString &name) { Person::pick(&window, QStringLiteral("cmbDoMethod"), name); }
    void waiter(const QString &name) { Person::pick(&window, QStringLiteral("cmbServManager"), name); }
    void handWritten(const QString &name, const QString &amount)
    {
        Person::type(&window, QStringLiteral("edtDepiction"), name);
        Person::type(&window, QStringLiteral("edtServCharge"), amount);
    }

    // Picks the item in the menu tree, types the quantity and presses "确 定".
    void byTree(const QStringList &path, const QString &quantity)
    {
        Person::clickTreePath(Person::find<QTreeWidget>(&window, QStringLiteral("tvResource")), path);
        Person::type(&window, QStringLiteral("edtNum"), quantity);
        Person::click(&window, QStringLiteral("spbOk"));
    }

    // The cashier's keyboard way: the quick key, Enter to its results, Enter on the first one,
    // the quantity, Enter, and Enter once more to save.
    void byQuickKey(const QString &quickKey, const QString &quantity)
    {
        Person::type(&window, QStringLiteral("edtQuickKey"), quickKey);
        pressKey(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("SG_Quick"));
        pressKey(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edtNum"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        Person::typeText(QApplication::focusWidget(), quantity);
        pressKey(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edtConfirm"));
        pressKey(Qt::Key_Return);
    }

    int exit()
    {
        Person::click(&window, QStringLiteral("spbExit"));
        return window.result();
    }
};

// The checkout window (结帐).
struct CheckoutWindow {
    QDialog &window;

    QString field(const char *name) { return Person::find<QLineEdit>(&window, QLatin1String(name))->text(); }
    QString due() { return field("edtDueCharge"); }
    QStringList lines() { return columnTexts(Person::find<TSumGrid>(&window, QStringLiteral("SG_Bill")), QStringLiteral("消费项目")); }
    void cashier(const QString &name) { Person::pick(&window, QStringLiteral("cmbSyMan"), name); }
    void customerName(const QString &name) { Person::type(&window, QStringLiteral("edtServName"), name); }
    void compute() { Person::click(&window, QStringLiteral("spbCompute")); }
    void confirm() { Person::click(&window, QStringLiteral("spbConfirm")); }
    void print() { Person::click(&window, QStringLiteral("spbPrint")); }
    void restore() { Person::click(&window, QStringLiteral("spbRestore")); }
    int exit()
    {
        Person::click(&window, QStringLiteral("spbExit"));
        return window.result();
    }
};

// The room choosers of 合并 and 转换: pick the room, press "确 定".
inline int chooseRoom(QDialog &window, const QString &roomName)
{
    Person::pick(&window, QStringLiteral("cmbRoom"), roomName);
    Person::click(&window, QStringLiteral("spbOk"));
    return window.result();
}
