#pragma once

#include "CustomerFormParts.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
class TSumGrid;

// The three special days (free text) of one customer and, opened without a customer, the coming
// days of every customer: whose birthday or special day falls in a range of dates (today and the
// next 7 days at first), with the telephone numbers to call him, his visits and last visit, and
// his history, comments and photos a row away.
//
// Public entry for other windows: create it by class name ("TfrmServSpeDay") and call
//   QMetaObject::invokeMethod(form, "ShowSpecialDays", Q_ARG(int, servId));
// which lists that customer's special days and shows the window modally; free it afterwards.
class TfrmServSpeDay : public TCustomerWindow {
    Q_OBJECT

public:
    // The range the list opens with: today and the days after it.
    static constexpr int DaysAhead = 7;

    explicit TfrmServSpeDay(QWidget *parent = nullptr);
    ~TfrmServSpeDay() override;

    QStringList Days() const;
    TSumGrid *DaysGrid() const { return SG_Days; }

public slots:
    void ShowSpecialDays(int servId);
    void spbChooseServClick();
    void SpeedButton3Click();

    // The coming days of the range the two pickers show.
    void spbQueryClick();
    // The customer windows for the customer of the list's current row.
    void spbHistoryClick();
    void spbCommentClick();
    void spbPhotoClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // False when the customer's file could not be read (its error box is shown).
    bool listDays(int servId);
    QWidget *buildComingDays();
    // The customer of the current row; 0 after telling the user to choose one.
    int chosenRowCustomer();

    QLineEdit *edtName = nullptr;
    QPushButton *spbChooseServ = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QListWidget *lstDay = nullptr;

    QWidget *panDays = nullptr;
    QDateEdit *tBegTime = nullptr;
    QDateEdit *tEndTime = nullptr;
    QPushButton *spbQuery = nullptr;
    QLabel *labCount = nullptr;
    TSumGrid *SG_Days = nullptr;
    QPushButton *spbHistory = nullptr;
    QPushButton *spbComment = nullptr;
    QPushButton *spbPhoto = nullptr;

    bool oneCustomer = false; // opened for one customer's three days
    bool listed = false;      // the coming days have been listed once
};
