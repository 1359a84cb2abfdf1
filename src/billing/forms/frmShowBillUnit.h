#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TSumGrid;

// Shows one bill read-only: its lines (a host's whole account, a merged bill only its own), the
// goods amount in the total row, and once paid what was settled.
class TfrmShowBill : public QDialog {
    Q_OBJECT

public:
    explicit TfrmShowBill(QWidget *parent = nullptr);
    ~TfrmShowBill() override;

    // Fills the view for the reservation and runs it modally. grouped: the reservation's bill
    // has been merged into another room's account.
    Q_INVOKABLE int ShowBill(int destineId, const QString &servName, bool grouped, const QString &cardName,
                             const QString &startTime, const QString &roomName, const QString &roomTypeName);
    // The filling part of ShowBill.
    void LoadBill(int destineId, const QString &servName, bool grouped, const QString &cardName,
                  const QString &startTime, const QString &roomName, const QString &roomTypeName);

public slots:
    void spbExitClick();

private:
    void buildControls();
    void addTotalRow();
    void showGoods(double goods);
    void showPayment(int billId);

    QListWidget *lstPayMethod = nullptr;
    QLineEdit *edtRoomType = nullptr;
    QLineEdit *edtRoomName = nullptr;
    QLineEdit *edtBillId = nullptr;
    QLineEdit *edtStartTime = nullptr;
    QLabel *labGroupBill = nullptr;
    TSumGrid *SG_GroupBill = nullptr;
    QLineEdit *edtDueCharge = nullptr;
    QLabel *labInfo = nullptr;
    TSumGrid *SG_Bill = nullptr;
    QLineEdit *edtCard = nullptr;
    QLineEdit *edtCardFee = nullptr;
    QLineEdit *edtRoomCharge = nullptr;
    QLineEdit *edtPecCharge = nullptr;
    QLineEdit *edtPecFee = nullptr;
    QLineEdit *edtEarnManager = nullptr;
    QLineEdit *edtDepiction = nullptr;
    QPushButton *spbExit = nullptr;
};
