/*
 * Shows the sold lines of one staff member over a day range by handing the chosen key to the base
 * class, which lists the lines and narrows the figures.
 */
#include "frmEmpStaUnit.h"

#include "ComboKeyBox.h"
#include "FormRegistry.h"
#include "SumGrid.h"
#include "UnitFunction.h"

#include <QHBoxLayout>

TALVORI_REGISTER_FORM(TfrmEmpSta)

TfrmEmpSta::TfrmEmpSta(QWidget *parent)
    : TReportForm(QStringLiteral("frmEmpSta"), parent)
{
    setWindowTitle(QStringLiteral("员工报表"));
    resize(1032, 746);
    QHBoxLayout *row = addControlRow();
    addDateRange(row, QStringLiteral("统计日期："));
    cmbStaff = new TComboKeyBox(this);
    cmbStaff->setObjectName(QStringLiteral("cmbStaff"));
    cmbStaff->setMinimumContentsLength(8);
    addLabelled(row, QStringLiteral("选择营业员工："), cmbStaff);
    addStaButton(row, QStringLiteral("统 计&z"), QStringLiteral("spbSta"));
    row->addStretch(1);
    addFigureRow();
    addResultArea(false);
    // The constructor runs no statistics, so the form opens without a result and waits for the
    // button.
    TFunction().FillStaffList(cmbStaff);
}

TfrmEmpSta::~TfrmEmpSta() = default;

bool TfrmEmpSta::statistics()
{
    // The member credited at checkout, not the one who wrote the order.
    if (cmbStaff->SelectedKey().isEmpty())
        return true;
    // Reached only with a member chosen; without one the method has returned true, which reports
    // no failure and starts no query.
    return showNarrowedSoldLines(Narrowing::EarnManager, cmbStaff->SelectedKey().toInt());
}
