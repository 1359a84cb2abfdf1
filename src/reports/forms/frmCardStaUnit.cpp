/*
 * Builds the payment-method form and turns the key of the chosen method into one of two results, a
 * summary over the methods or the sold lines of a single one. The base class runs statistics()
 * from the button and clears the result when it returns false. Printing runs no statistics of its
 * own; it takes the grid's current contents, so a result has to be listed first for the paper to
 * show any lines.
 */
#include "frmCardStaUnit.h"

#include "ComboKeyBox.h"
#include "FormRegistry.h"
#include "SumGrid.h"
#include "UnitFunction.h"

#include <QHBoxLayout>
#include <QPushButton>

TALVORI_REGISTER_FORM(TfrmCardSta)

namespace {

const QString AllMethods = QStringLiteral("全部");
// The constructor adds the entry with this key, and both statistics() and spbPrintClick() test for
// it, so a payment method must not use the key 0 itself.
const QString AllMethodsKey = QStringLiteral("0");

} // namespace

TfrmCardSta::TfrmCardSta(QWidget *parent)
    : TReportForm(QStringLiteral("frmCardSta"), parent)
{
    setWindowTitle(QStringLiteral("付款明细报表"));
    resize(1032, 746);
    QHBoxLayout *row = addControlRow();
    addDateRange(row, QStringLiteral("统计日期："));
    cmbPayMethod = new TComboKeyBox(this);
    cmbPayMethod->setObjectName(QStringLiteral("cmbPayMethod"));
    cmbPayMethod->setMinimumContentsLength(8);
    addLabelled(row, QStringLiteral("付款方式："), cmbPayMethod);
    addStaButton(row, QStringLiteral("统 计&z"), QStringLiteral("spbSta"));
    connect(addButton(row, QStringLiteral("打 印&x"), QStringLiteral("spbPrint")), &QPushButton::clicked, this,
            &TfrmCardSta::spbPrintClick);
    row->addStretch(1);
    addFigureRow();
    addResultArea(false);
    TFunction().FillPayMethodList(cmbPayMethod);
    // Added after the methods are filled in, so that count() - 1 below lands on this entry and the
    // form starts with the summary as its choice.
    cmbPayMethod->AddKeyItem(AllMethods, AllMethodsKey);
    cmbPayMethod->setCurrentIndex(cmbPayMethod->count() - 1);
}

TfrmCardSta::~TfrmCardSta() = default;

bool TfrmCardSta::statistics()
{
    const QString method = cmbPayMethod->SelectedKey();
    // An empty key, when nothing is selected, counts as the entry for all methods.
    if (method.isEmpty() || method == AllMethodsKey)
        return showSummary();
    return showNarrowedSoldLines(Narrowing::PayMethod, method.toInt());
}

bool TfrmCardSta::showSummary()
{
    // The list goes by the day of payment, its figures by the reservations' booked start.
    if (!TBillInfoObj().ListPayMethodSummary(*grid(), firstDay(), lastDay()))
        return false;
    const std::optional<TPaymentSums> sums =
        TPayBillInfoObj().SumPayments(PaymentSumMode::Days, firstDay(), lastDay(), QString());
    if (!sums)
        return false;
    showFigures(*sums);
    // The total row goes in last, over the listed rows; a false from it is passed on like a failed
    // statement.
    return addTotalRow({QStringLiteral("金额"), QStringLiteral("数量")});
}

void TfrmCardSta::spbPrintClick()
{
    const QString method = cmbPayMethod->SelectedKey();
    const QString choice = method.isEmpty() || method == AllMethodsKey ? AllMethods : cmbPayMethod->currentText();
    // The grid is printed as it shows: the payment summary, or the lines of one method.
    const bool summary = columnOf(QStringLiteral("名称")) > 0;
    // The returned bool can be dropped, because PrintReport has shown the error box itself before
    // it returns false.
    PrintReport(printout(QStringLiteral("付款明细报表"), QStringLiteral("结帐方式：") + choice,
                         summary ? SummaryPrintColumns : SoldPrintColumns, 32));
}
