#pragma once

#include "ReportForm.h"

class TComboKeyBox;

// The cost report: cost and sales of every paid line of a day range, or of one menu group, and
// the profit; beside them cost against sales per group.
class TfrmCbSta : public TReportForm {
    Q_OBJECT

public:
    explicit TfrmCbSta(QWidget *parent = nullptr);
    ~TfrmCbSta() override;

protected:
    bool statistics() override;

private:
    bool showAllGroups();
    bool showGroup(int groupId);
    // Cost against sales per group of the lines listed (groupId 0: every group).
    bool showGroupChart(int groupId);

    TComboKeyBox *cmbGroup = nullptr;
};
