#pragma once

#include "ReportForm.h"

// The daily business report: the sold lines of paid reservations of a day range, their goods
// amount, the settlement figures and the takings per payment method.
class TfrmDaySta : public TReportForm {
    Q_OBJECT

public:
    explicit TfrmDaySta(QWidget *parent = nullptr);
    ~TfrmDaySta() override;

protected:
    bool statistics() override;

private:
    bool showDays(Goods goods);
};
