#pragma once

#include "ReportForm.h"

class TComboKeyBox;

// The staff report: what the paid reservations credited to one staff member at checkout sold.
class TfrmEmpSta : public TReportForm {
    Q_OBJECT

public:
    explicit TfrmEmpSta(QWidget *parent = nullptr);
    ~TfrmEmpSta() override;

protected:
    bool statistics() override;

private:
    TComboKeyBox *cmbStaff = nullptr;
};
