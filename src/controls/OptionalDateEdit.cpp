#include "OptionalDateEdit.h"

#include "AppState.h"
#include "Clock.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QSignalBlocker>

OptionalDateEdit::OptionalDateEdit(QWidget *parent)
    : QDateEdit(parent)
{
    setMinimumDate(noDate());
    // Shown instead of the lowest date; an empty text would turn the replacement off.
    setSpecialValueText(QStringLiteral(" "));
    showNothing();
    connect(this, &QDateEdit::dateChanged, this, &OptionalDateEdit::keepChosen);
}

std::optional<QDate> OptionalDateEdit::chosenDate() const
{
    if (standInShown || date() <= noDate())
        return std::nullopt;
    return date();
}

void OptionalDateEdit::setChosenDate(const std::optional<QDate> &date)
{
    if (date && date->isValid() && *date > noDate()) {
        setDate(*date);
        standInShown = false;
    } else {
        showNothing();
        if (hasFocus())
            showStandIn();
    }
}

QString OptionalDateEdit::ageText() const
{
    const std::optional<QDate> chosen = chosenDate();
    return chosen ? QString::number(appClock().today().year() - chosen->year()) : QString();
}

void OptionalDateEdit::focusInEvent(QFocusEvent *event)
{
    // Typing into the blank text would not read as a date: the operator edits the stand-in.
    if (date() <= noDate())
        showStandIn();
    QDateEdit::focusInEvent(event);
}

void OptionalDateEdit::focusOutEvent(QFocusEvent *event)
{
    // The calendar taking the focus is still this picker's edit.
    if (standInShown && event->reason() != Qt::PopupFocusReason)
        showNothing();
    QDateEdit::focusOutEvent(event);
}

void OptionalDateEdit::showStandIn()
{
    const QSignalBlocker quiet(this);
    setDate(appClock().today().addYears(-20));
    standInShown = true;
    // A day clicked in the calendar is chosen, even the stand-in's own day.
    if (QCalendarWidget *calendar = calendarWidget())
        connect(calendar, &QCalendarWidget::clicked, this, &OptionalDateEdit::keepChosen, Qt::UniqueConnection);
}

void OptionalDateEdit::showNothing()
{
    const QSignalBlocker quiet(this);
    setDate(noDate());
    standInShown = false;
}
