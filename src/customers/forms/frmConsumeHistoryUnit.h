#pragma once

#include "CustomerFormParts.h"

class QDateEdit;
class QLineEdit;
class QPushButton;
class TSumGrid;

// A customer's paid visits (or everybody's), each with a link to its bill.
//
// Public entries for other windows: create it by class name ("TfrmConsumeHistory") and call
//   QMetaObject::invokeMethod(form, "ShowConsumeHistory", Q_ARG(QString, "0"), Q_ARG(int, servId));
// which lists that customer's paid visits of any date and shows the window modally; free it
// afterwards. The navigation embeds it as a working form (it starts empty) and, for users other
// than administrators, calls it with the flag "1" (the number is then not used), which lists
// everybody's paid visits of any date in the form as it stands.
//
// The link of a visit opens the bill view by its class name "TfrmShowBill", modally, through
//   ShowBill(int destineId, QString servName, bool grouped, QString cardName, QString startTime,
//            QString roomName, QString roomTypeName)
// (a slot or Q_INVOKABLE of the bill view; grouped: the bill is merged into another account).
class TfrmConsumeHistory : public TCustomerWindow {
    Q_OBJECT

public:
    static inline const QString BillViewClass = QStringLiteral("TfrmShowBill");
    static constexpr int BillLinkColumn = 7;

    explicit TfrmConsumeHistory(QWidget *parent = nullptr);
    ~TfrmConsumeHistory() override;

    // The customer chosen in the window with "选择客户&z"; 0 when none.
    int ChosenServId() const { return chosenServId; }
    TSumGrid *Grid() const { return SG_ConsHis; }

public slots:
    // flag "1": everybody's visits in place; any other flag: servId's visits, modally.
    void ShowConsumeHistory(const QString &flag, int servId);
    void ShowConsumeHistory(int servId);
    void ShowAllConsumeHistory();
    void spbQueryClick();
    void spbChooseServClick();
    void SG_ConsHisClick(int col, int row);

private:
    void listVisits(ConsumptionScope scope, int servId, const QDate &firstDay, const QDate &lastDay);
    void openBillView(int row);

    QDateEdit *tBegTime = nullptr;
    QDateEdit *tEndTime = nullptr;
    QLineEdit *edtName = nullptr;
    QPushButton *spbChooseServ = nullptr;
    QPushButton *spbQuery = nullptr;
    TSumGrid *SG_ConsHis = nullptr;
    int chosenServId = 0;
};
