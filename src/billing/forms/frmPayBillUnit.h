#pragma once

#include "CheckoutActions.h"

#include <QDialog>
#include <QString>

#include <optional>

class DeskFollower;
class QLabel;
class QLineEdit;
class QPushButton;
class TCheckListKeyBox;
class TComboKeyBox;
class TDataTypeEdit;
class TSumGrid;

// The checkout: settles a bill account (the room's own bill and every bill combined into it),
// records the payment of each bill, frees the rooms, prints the customer's receipt and can undo
// a checkout.
//
// Entry point for the front desk, which creates the window by its class name and need not see
// this header:
//
//   std::unique_ptr<QWidget> form(FormRegistry::create("TfrmPayBill"));
//   int result = QDialog::Rejected;
//   QMetaObject::invokeMethod(form.get(), "Open", Q_RETURN_ARG(int, result),
//                             Q_ARG(int, destineId), Q_ARG(QString, cardName),
//                             Q_ARG(QString, startTime), Q_ARG(QString, roomName),
//                             Q_ARG(QString, roomTypeName));
//   // then reload the list: the window ends with "退 出" (Rejected) whatever was done in it
//
// Open takes the reservation whose bill is checked out (pay state "JF1", or "JF4" to reprint or
// undo) and the texts the desk shows for it; the bill and its account are looked up from the
// reservation. The desk refuses a bill combined into another account before opening.
class TfrmPayBill : public QDialog {
    Q_OBJECT

public:
    explicit TfrmPayBill(QWidget *parent = nullptr);
    ~TfrmPayBill() override;

    // Loads the account of the reservation and shows the window modally; returns its result.
    Q_INVOKABLE int Open(int destineId, const QString &cardName, const QString &startTime, const QString &roomName,
                         const QString &roomTypeName);
    // Loads without showing (Open does this first).
    bool Load(int destineId, const QString &cardName, const QString &startTime, const QString &roomName,
              const QString &roomTypeName);

    int DestineId() const { return destineId; }
    int BillId() const { return billId; }
    int BillAccount() const { return account; }
    // The amount due of the last computation (0 before the first).
    double DueCharge() const { return due; }

public slots:
    void spbComputeClick();
    void spbConfirmClick();
    void spbPrintClick();
    void spbExitClick();
    void spbRestoreClick();
    void edtPayChargeEnter();
    void chkPayMethodClickCheck(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    enum class Empty { Say, Quiet };
    // The amount due from the form's figures, shown in its fields; a paid account shows the one
    // settled. False when a figure cannot be read or the figures cannot be settled (its box is
    // shown). Say: an account without lines is noted first (its room fee is still charged).
    bool compute(Empty empty);
    std::optional<TCheckoutFigures> readFigures();
    std::optional<double> readNumber(TDataTypeEdit *edit, const QString &label);
    // Shows why the figures cannot be settled and puts the cursor into the figure at fault.
    void refuse(CheckoutRefusal refusal, const QString &text);
    void showAmounts();
    bool printReceipt();
    void listLines();
    // Another desk changed the account (its lines, rooms or payments) since the window showed it:
    // the window shows it anew and says so; the next confirmation first says so in a box.
    void followOtherDesks();
    void noteChangedElsewhere();
    void loadPayment();
    void showPayment();
    bool paid() const;
    int servicePercent() const;

    void buildControls();
    QLineEdit *readOnlyField(const QString &name, const QString &label);
    TDataTypeEdit *numberField(const QString &name, const QString &label, const QString &text);
    QPushButton *button(const QString &name, const QString &caption, const QString &accessible);

    int destineId = 0;
    int billId = 0;
    int account = 0;
    int capacity = 0;
    double due = 0;
    TCheckoutFigures typed; // the figures of the last computation
    // The last computation: the account's lines and amounts; of a paid account, as settled (it
    // then carries the payment row that the form shows, reprints and undoes).
    std::optional<TCheckoutReview> review;
    bool shown = false;
    bool movingOn = false; // Enter moves the focus on after computing
    // What the lines grid was filled from (AccountFingerprint.h), and the account's bills then.
    QByteArray listedFingerprint;
    QList<int> listedBills;
    // The window showed a change of another desk that the cashier has not been told of in a box.
    bool changedUnseen = false;
    DeskFollower *follower = nullptr;

    TCheckListKeyBox *chkPayMethod = nullptr;
    QLineEdit *edtRoomType = nullptr;
    QLineEdit *edtRoomName = nullptr;
    QLineEdit *edtBillId = nullptr;
    QLineEdit *edtStartTime = nullptr;
    QLabel *labGroupBill = nullptr;
    TSumGrid *SG_GroupBill = nullptr;
    QLineEdit *edtDueCharge = nullptr;
    TDataTypeEdit *edtPayCharge = nullptr;
    QLineEdit *edtBackCharge = nullptr;
    QLabel *labChanged = nullptr; // says that another desk changed the account
    QLineEdit *edtServName = nullptr;
    TSumGrid *SG_Bill = nullptr;
    QLineEdit *edtCardName = nullptr;
    TDataTypeEdit *edtCardFee = nullptr;
    TDataTypeEdit *edtRoomCharge = nullptr;
    TComboKeyBox *cmbPecCharge = nullptr;
    TDataTypeEdit *edtPecFee = nullptr;
    TDataTypeEdit *edtRate = nullptr;
    TComboKeyBox *cmbEarnManager = nullptr;
    TComboKeyBox *cmbSyMan = nullptr;
    QLineEdit *edtDepiction = nullptr;
    QPushButton *spbCompute = nullptr;
    QPushButton *spbConfirm = nullptr;
    QPushButton *spbPrint = nullptr;
    QPushButton *spbExit = nullptr;
    QPushButton *spbRestore = nullptr;
};
