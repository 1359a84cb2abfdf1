#pragma once

#include "ReportForm.h"

class QComboBox;

// The monthly business report: the daily report's content for one month of bill lines, with
// the takings of each day of the month.
class TfrmMonthSta : public TReportForm {
    Q_OBJECT

public:
    explicit TfrmMonthSta(QWidget *parent = nullptr);
    ~TfrmMonthSta() override;

protected:
    bool statistics() override;

private:
    bool showMonth(Goods goods);

    QComboBox *cmbMonth = nullptr;
};
