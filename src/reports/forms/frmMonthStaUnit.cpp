/*
 * Shows the sold lines, figures and goods amount of one month, with a bar for the takings of each
 * day returned. The month is picked from a list filled from the bills, and its text is the key
 * that the queries receive. The constructor and the statistics button share showMonth(), which
 * stops with false at the first step that fails.
 */
#include "frmMonthStaUnit.h"

#include "FormRegistry.h"
#include "SumGrid.h"
#include "ReportChart.h"
#include "ReportClassUnit.h"

#include <QComboBox>
#include <QHBoxLayout>

TALVORI_REGISTER_FORM(TfrmMonthSta)

TfrmMonthSta::TfrmMonthSta(QWidget *parent)
    : TReportForm(QStringLiteral("frmMonthSta"), parent)
{
    setWindowTitle(QStringLiteral("月营业报表"));
    resize(1032, 746);
    QHBoxLayout *row = addControlRow();
    cmbMonth = new QComboBox(this);
    cmbMonth->setObjectName(QStringLiteral("cmbMonth"));
    cmbMonth->setMinimumContentsLength(8);
    addLabelled(row, QStringLiteral("统计月份："), cmbMonth);
    addStaButton(row, QStringLiteral("统 计&z"), QStringLiteral("spbSta"));
    row->addStretch(1);
    addFigureRow();
    addResultArea(true);
    // Opening rounds the goods amount; "统 计" writes it as it comes.
    if (TBillInfoObj().FillBillMonths(*cmbMonth) && cmbMonth->currentIndex() >= 0 && !showMonth(Goods::Rounded))
        clearResult();
}

TfrmMonthSta::~TfrmMonthSta() = default;

bool TfrmMonthSta::statistics()
{
    // An index of -1 means that the list offers no selected month; returning true keeps this apart
    // from a failed statement.
    if (cmbMonth->currentIndex() < 0)
        return true; // no month with bill lines: nothing to show
    return showMonth(Goods::Unrounded);
}

bool TfrmMonthSta::showMonth(Goods goods)
{
    // The entry's text is passed on unchanged to the list, the sums, the charges and the chart, so
    // its format must remain the one those queries expect.
    const QString month = cmbMonth->currentText();
    TBillInfoObj bills;
    bills.setShownColumnsOnly(true);
    if (!bills.ListSoldLinesOfMonth(*grid(), month))
        return false;
    // In month mode the range is given by the text, so both dates are passed as null; the day
    // reports do the reverse and pass an empty text.
    const std::optional<TPaymentSums> sums = TPayBillInfoObj().SumPayments(PaymentSumMode::Month, QDate(), QDate(), month);
    if (!sums)
        return false;
    showFigures(*sums);
    // With no lines a default TCharges stands in for the query, because an empty optional would be
    // read as a failure.
    const std::optional<TCharges> charges =
        hasLines() ? TBillAccountInfoObj().ComputeChargesOfMonth(month) : std::optional<TCharges>(TCharges{});
    if (!finishSoldLines(charges, goods))
        return false;
    const std::optional<TChartValues> days = TReportInfoObj().TakingsByDay(month);
    if (!days)
        return false;
    // Labels and values are appended in step, so that position i in both belongs to the same day.
    QStringList labels;
    TChartSet takings{QStringLiteral("收入"), {}};
    for (const TChartValue &day : *days) {
        labels.append(day.label);
        takings.values.append(day.value);
    }
    chart()->showManyBars(QStringLiteral("%1 每日收入").arg(month), labels, takings);
    return true;
}
