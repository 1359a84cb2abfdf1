#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class TSumGrid;

// The call log: the missed calls the booking form recorded, or the answered calls (the bookings
// taken), for a range of days and optionally one customer. Opened modally from the booking form.
class TfrmPhoneReceive : public QDialog {
    Q_OBJECT

public:
    explicit TfrmPhoneReceive(QWidget *parent = nullptr);
    ~TfrmPhoneReceive() override;

    // Mode "0": today's missed calls; "1": today's answered calls. Then shown modally; returns
    // the dialog's result.
    int Open(const QString &mode);
    // The customer the list is narrowed to; 0: everybody.
    int ChosenCustomer() const { return servId; }

public slots:
    void spbQueryClick();
    void spbChooseServClick();
    void SG_NotRecClick(int col, int row);

private:
    void showMissed();
    void showAnswered();

    TSumGrid *SG_NotRec = nullptr;
    QDateEdit *tBegTime = nullptr;
    QDateEdit *tEndTime = nullptr;
    QCheckBox *ckbN = nullptr;
    QCheckBox *ckbY = nullptr;
    QLineEdit *edtName = nullptr;
    QPushButton *spbChooseServ = nullptr;
    QPushButton *spbQuery = nullptr;
    QPushButton *spbDestine = nullptr;
    int servId = 0;
};
