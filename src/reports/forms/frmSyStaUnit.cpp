/*
 * Builds a form with a date range and a cashier box, lists the sold lines that the base form
 * narrows to the chosen cashier, and prints that list under the cashier's name. The cashier box
 * drives both paths: its key selects the lines in statistics, and its visible text goes on the
 * printed page.
 */
#include "frmSyStaUnit.h"

#include "ComboKeyBox.h"
#include "FormRegistry.h"
#include "SumGrid.h"
#include "PrintObj.h"
#include "UnitFunction.h"

#include "AppState.h"
#include "Messages.h"

#include <QHBoxLayout>
#include <QPushButton>

TALVORI_REGISTER_FORM(TfrmSySta)

TfrmSySta::TfrmSySta(QWidget *parent)
    : TReportForm(QStringLiteral("frmSySta"), parent)
{
    setWindowTitle(QStringLiteral("收银明细报表"));
    resize(1032, 746);
    QHBoxLayout *row = addControlRow();
    addDateRange(row, QStringLiteral("统计日期："));
    cmbCashier = new TComboKeyBox(this);
    cmbCashier->setObjectName(QStringLiteral("cmbCashier"));
    cmbCashier->setMinimumContentsLength(8);
    addLabelled(row, QStringLiteral("选择收银员："), cmbCashier);
    addStaButton(row, QStringLiteral("统 计&x"), QStringLiteral("spbSta"));
    connect(addButton(row, QStringLiteral("打 印&z"), QStringLiteral("spbPrint")), &QPushButton::clicked, this,
            &TfrmSySta::spbPrintClick);
    row->addStretch(1);
    addFigureRow();
    addResultArea(false);
    TFunction().FillStaffList(cmbCashier);
}

TfrmSySta::~TfrmSySta() = default;

bool TfrmSySta::statistics()
{
    // Having no cashier chosen counts as success, not as a failed statement: the method returns
    // before the key is turned into a number, so no query runs for a cashier 0.
    if (cmbCashier->SelectedKey().isEmpty())
        return true;
    return showNarrowedSoldLines(Narrowing::Cashier, cmbCashier->SelectedKey().toInt());
}

void TfrmSySta::spbPrintClick()
{
    // Without a cashier there is nothing to head the page with: the printing stops before it starts.
    if (cmbCashier->currentIndex() < 0) {
        appMessages().plain(TPrintObj::PrintErrorText);
        return;
    }
    PrintReport(printout(QStringLiteral("收银明细报表"), QStringLiteral("收银员工：") + cmbCashier->currentText(),
                         SoldPrintColumns, 30));
}
