#pragma once

#include "ReportForm.h"

class TComboKeyBox;

// The cashier report: the sold lines of the paid reservations one cashier settled; printed as
// "收银明细报表".
class TfrmSySta : public TReportForm {
    Q_OBJECT

public:
    explicit TfrmSySta(QWidget *parent = nullptr);
    ~TfrmSySta() override;

public slots:
    void spbPrintClick();

protected:
    bool statistics() override;

private:
    TComboKeyBox *cmbCashier = nullptr;
};
