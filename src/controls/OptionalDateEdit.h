#pragma once

#include <QDate>
#include <QDateEdit>

#include <optional>

// A date picker that may hold no date (a customer whose birthday nobody knows). Without a date it
// shows nothing; the first touch (focus by key or click, the calendar) starts from a stand-in
// twenty years back, which counts as chosen only once the operator changes it. Leaving it
// unchanged shows nothing again. A date set by the program is a chosen date.
class OptionalDateEdit : public QDateEdit {
    Q_OBJECT

public:
    explicit OptionalDateEdit(QWidget *parent = nullptr);

    // The zero date of the date-time scale: what old files hold for "no date". It is the
    // picker's lowest date and never counts as chosen.
    static QDate noDate() { return QDate(1899, 12, 30); }

    std::optional<QDate> chosenDate() const;
    void setChosenDate(const std::optional<QDate> &date);
    // The years from the chosen date's year to this year, or empty without a date.
    QString ageText() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void keepChosen() { standInShown = false; }
    void showStandIn();
    void showNothing();

    bool standInShown = false; // the stand-in is on the screen and not yet changed
};
