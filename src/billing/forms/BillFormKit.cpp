/*
 * Small helpers that build named, accessible widgets for forms and place a window on its owner's
 * screen.
 */
#include "BillFormKit.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace BillFormKit {

// Strips any run of trailing colons, full-width or ASCII, and then the inner blanks: "姓 名：" gives
// "姓名".
QString spokenLabel(const QString &caption)
{
    QString words = caption.trimmed();
    while (words.endsWith(QChar(0xFF1A)) || words.endsWith(QLatin1Char(':')))
        words.chop(1);
    return words.remove(QLatin1Char(' '));
}

void maximise(QWidget &window)
{
    QWidget *owner = window.parentWidget();
    // The geometry is set first so that the window maximises on its owner's screen, or on the
    // primary one without an owner.
    if (QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

QPushButton *button(const QString &objectName, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    // Keeps only the text before the first '&'.
    b->setAccessibleName(QString(caption).remove(QLatin1Char(' ')).section(QLatin1Char('&'), 0, 0));
    // Push buttons in a dialog are auto-default, so Enter could otherwise press one.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLineEdit *readOnlyField(const QString &objectName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setReadOnly(true);
    return field;
}

// Takes two grid columns, column and column + 1. The control's parent also becomes the label's.
QLabel *addLabelled(QGridLayout *grid, int row, int column, const QString &caption, QWidget *control)
{
    auto *label = new QLabel(caption, control->parentWidget());
    label->setBuddy(control);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    control->setAccessibleName(spokenLabel(caption));
    grid->addWidget(label, row, column);
    grid->addWidget(control, row, column + 1);
    return label;
}

} // namespace BillFormKit
