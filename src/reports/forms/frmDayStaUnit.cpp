/*
 * Shows the sold lines of a day range with their figures, goods amount and a chart of takings by
 * payment method. The constructor and the statistics button share showDays() and differ only in
 * how the goods amount is written. Any failed step ends showDays() with false, after which the
 * constructor clears the result itself and the base class does so for the button.
 */
#include "frmDayStaUnit.h"

#include "FormRegistry.h"
#include "SumGrid.h"
#include "ReportChart.h"
#include "ReportClassUnit.h"

#include <QHBoxLayout>

TALVORI_REGISTER_FORM(TfrmDaySta)

TfrmDaySta::TfrmDaySta(QWidget *parent)
    : TReportForm(QStringLiteral("frmDaySta"), parent)
{
    setWindowTitle(QStringLiteral("日营业报表"));
    resize(726, 480);
    QHBoxLayout *row = addControlRow();
    addDateRange(row, QStringLiteral("统计日期："));
    addStaButton(row, QStringLiteral("统 计"), QStringLiteral("spbSta"));
    row->addStretch(1);
    addFigureRow();
    // The grid and chart are built here, so this must come before showDays(), which fills both.
    addResultArea(true);
    // Opening writes the goods amount as it comes; "统 计" rounds it.
    if (!showDays(Goods::Unrounded))
        clearResult();
}

TfrmDaySta::~TfrmDaySta() = default;

bool TfrmDaySta::statistics()
{
    return showDays(Goods::Rounded);
}

bool TfrmDaySta::showDays(Goods goods)
{
    // Read once, so that the lines, figures, charges and chart cover the same days.
    const QDate first = firstDay();
    const QDate last = lastDay();
    TBillInfoObj bills;
    bills.setShownColumnsOnly(true);
    if (!bills.ListSoldLines(*grid(), first, last))
        return false;
    // The figures are read even without lines: a bill of room fees alone still took money.
    const std::optional<TPaymentSums> sums = TPayBillInfoObj().SumPayments(PaymentSumMode::Days, first, last, QString());
    if (!sums)
        return false;
    showFigures(*sums);
    // An empty optional means that the charges failed. Without lines the query is skipped and a
    // default TCharges is passed instead, so that an empty day range is not taken for an error.
    const std::optional<TCharges> charges =
        hasLines() ? TBillAccountInfoObj().ComputeChargesInRange(first, last) : std::optional<TCharges>(TCharges{});
    if (!finishSoldLines(charges, goods))
        return false;
    const std::optional<TChartValues> methods = TReportInfoObj().TakingsByPayMethod(first, last);
    if (!methods)
        return false;
    chart()->showSlices(QStringLiteral("各付款方式收入"), *methods);
    return true;
}
