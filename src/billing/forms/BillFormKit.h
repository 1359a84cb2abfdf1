#pragma once

#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The small pieces the ordering and bill windows are built from, so that every caption,
// accessible name and button behaves alike.
namespace BillFormKit {

// A caption's words without the closing colon, as a screen reader should say them.
QString spokenLabel(const QString &caption);

// A button that never acts as the dialog's default: Enter belongs to the fields.
QPushButton *button(const QString &objectName, const QString &caption, QWidget *parent);

// A read-only line edit.
QLineEdit *readOnlyField(const QString &objectName, QWidget *parent);

// Asks for the window maximised, having first given it the free area of its owner's screen: a
// desktop whose window manager does not maximise (or one without any) shows it that size all the
// same. For a window about to be shown.
void maximise(QWidget &window);

// Puts the caption and the control into the next row of grid at column pair (column, column + 1);
// the control's accessible name is the caption's words. Returns the caption.
QLabel *addLabelled(QGridLayout *grid, int row, int column, const QString &caption, QWidget *control);

} // namespace BillFormKit
