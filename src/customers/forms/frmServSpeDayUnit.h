#pragma once

#include "CustomerFormParts.h"

class QLineEdit;
class QListWidget;
class QPushButton;

// The three special days (free text) of one customer.
//
// Public entry for other windows: create it by class name ("TfrmServSpeDay") and call
//   QMetaObject::invokeMethod(form, "ShowSpecialDays", Q_ARG(int, servId));
// which lists that customer's special days and shows the window modally; free it afterwards.
class TfrmServSpeDay : public TCustomerWindow {
    Q_OBJECT

public:
    explicit TfrmServSpeDay(QWidget *parent = nullptr);
    ~TfrmServSpeDay() override;

    QStringList Days() const;

public slots:
    void ShowSpecialDays(int servId);
    void spbChooseServClick();
    void SpeedButton3Click();

private:
    // False when the customer's file could not be read (its error box is shown).
    bool listDays(int servId);

    QLineEdit *edtName = nullptr;
    QPushButton *spbChooseServ = nullptr;
    QPushButton *SpeedButton3 = nullptr;
    QListWidget *lstDay = nullptr;
};
