#pragma once

#include "ReportForm.h"

class TComboKeyBox;

// The payment-record report: every payment of a day range summed per payment method and room
// ("全部"), or the sold lines paid with one method; printed as "付款明细报表".
class TfrmCardSta : public TReportForm {
    Q_OBJECT

public:
    explicit TfrmCardSta(QWidget *parent = nullptr);
    ~TfrmCardSta() override;

public slots:
    void spbPrintClick();

protected:
    bool statistics() override;

private:
    bool showSummary();

    TComboKeyBox *cmbPayMethod = nullptr;
};
