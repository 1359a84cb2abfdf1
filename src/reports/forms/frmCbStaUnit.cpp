/*
 * Fills a grid with the cost lines of a day range, for every menu group or one chosen group, works
 * out the profit and charts cost against sales per group. statistics() picks the path by the
 * combo's key. On both paths the order is fixed: lines into the grid, then the total row, then the
 * profit, which totalOf() reads from that row, then the chart.
 */
#include "frmCbStaUnit.h"

#include "ComboKeyBox.h"
#include "FormRegistry.h"
#include "ReportChart.h"
#include "SumGrid.h"
#include "UnitFunction.h"

#include <QHBoxLayout>

TALVORI_REGISTER_FORM(TfrmCbSta)

namespace {

const QString CostTitle = QStringLiteral("成本金额");
const QString SalesTitle = QStringLiteral("销售金额");
const QString DiscountTitle = QStringLiteral("折扣费");
const QString HandTitle = QStringLiteral("手写金额");
const QStringList CostSumTitles{QStringLiteral("数量"), CostTitle, SalesTitle, DiscountTitle, HandTitle};
constexpr int ProfitField = 4;

} // namespace

TfrmCbSta::TfrmCbSta(QWidget *parent)
    : TReportForm(QStringLiteral("frmCbSta"), parent)
{
    setWindowTitle(QStringLiteral("成本报表"));
    resize(1032, 746);
    QHBoxLayout *row = addControlRow();
    addDateRange(row, QStringLiteral("统计日期："));
    cmbGroup = new TComboKeyBox(this);
    cmbGroup->setObjectName(QStringLiteral("cmbGroup"));
    cmbGroup->setMinimumContentsLength(8);
    addLabelled(row, QStringLiteral("选择酒菜大类："), cmbGroup);
    addStaButton(row, QStringLiteral("统 计&z"), QStringLiteral("spbSta"));
    row->addStretch(1);
    addFigureRow(QStringLiteral("利润总计："));
    addResultArea(true);
    TFunction().FillMenuGroupList(cmbGroup);
    // Called directly, not through staClick(), so a failed statement has to be cleared away here.
    if (!showAllGroups())
        clearResult();
}

TfrmCbSta::~TfrmCbSta() = default;

bool TfrmCbSta::statistics()
{
    // Read before the reset below, which drops the selection.
    const QString group = cmbGroup->SelectedKey();
    const bool shown = group.isEmpty() ? showAllGroups() : showGroup(group.toInt());
    // Each statistics starts from every group again.
    cmbGroup->setCurrentIndex(-1);
    return shown;
}

bool TfrmCbSta::showAllGroups()
{
    const QDate first = firstDay();
    const QDate last = lastDay();
    if (!TBillInfoObj().ListCostLines(*grid(), first, last))
        return false;
    const std::optional<TPaymentSums> sums = TPayBillInfoObj().SumPayments(PaymentSumMode::Days, first, last, QString());
    if (!sums || !addTotalRow(CostSumTitles))
        return false;
    // Writes all five figures, so the profit must come after it to replace the last one: takings
    // of 500 and goods costing 320 leave 180.
    showFigures(*sums);
    // The profit: what was taken minus what the goods cost (nothing without lines).
    setFigure(ProfitField, sums->DUE_CHARGE - totalOf(CostTitle));
    return showGroupChart(0);
}

bool TfrmCbSta::showGroup(int groupId)
{
    if (!TBillInfoObj().ListCostLinesByGroup(*grid(), firstDay(), lastDay(), groupId))
        return false;
    zeroFigures();
    if (!addTotalRow(CostSumTitles))
        return false;
    // Sales of 300, cost 180, discount 20 and a hand amount of 5 give 105; the other four figures
    // stay at zero.
    setFigure(ProfitField, totalOf(SalesTitle) - totalOf(CostTitle) - totalOf(DiscountTitle) + totalOf(HandTitle));
    return showGroupChart(groupId);
}

bool TfrmCbSta::showGroupChart(int groupId)
{
    // Summed from the values, as the total row is, never from the cells' texts rounded to the cent.
    const std::optional<QList<TGroupCost>> sums = TBillInfoObj().SumCostByGroup(firstDay(), lastDay(), groupId);
    if (!sums)
        return false;
    QStringList groups;
    TChartSet cost{CostTitle, {}};
    TChartSet sales{SalesTitle, {}};
    // Each pass appends one name, one cost and one sales value, so the three lists stay aligned by
    // index.
    for (const TGroupCost &group : *sums) {
        groups.append(group.group.isEmpty() ? QStringLiteral("未分类") : group.group); // its subgroup has gone
        cost.values.append(group.cost);
        sales.values.append(group.sales);
    }
    chart()->showBars(QStringLiteral("各类别成本与销售额"), groups, {cost, sales});
    return true;
}
