/*
 * Draws report values as a pie or as bars in a Qt chart and reads them back from what is on
 * display. Each way of showing something goes through reset, which takes out the earlier series
 * and axes, so one view can change between pie and bars. No separate copy of the values is kept:
 * shownValues and shownLabels walk the chart's own series and axes.
 */
#include "ReportChart.h"

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QFont>
#include <QHorizontalBarSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>

#include <cmath>

namespace {

// Ties go to the even number under the default rounding mode: 2.5 gives "2" and 3.5 gives "4". The
// 'f' format keeps large amounts out of exponent notation.
QString wholeAmount(double value)
{
    return QString::number(std::nearbyint(value), 'f', 0);
}

} // namespace

TReportChart::TReportChart(QWidget *parent)
    : QChartView(new QChart, parent)
{
    setRenderHint(QPainter::Antialiasing);
    chart()->setAnimationOptions(QChart::NoAnimation); // a report is looked at, not watched
    chart()->legend()->setAlignment(Qt::AlignBottom);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    setMinimumWidth(200);
}

void TReportChart::reset(const QString &title)
{
    chart()->removeAllSeries();
    const QList<QAbstractAxis *> axes = chart()->axes();
    // removeAxis hands the axis back to the caller, so it must be deleted here or it would leak
    // with each new chart. removeAllSeries deletes its series itself.
    for (QAbstractAxis *axis : axes) {
        chart()->removeAxis(axis);
        delete axis;
    }
    chart()->setTitle(title);
    setAccessibleName(title);
}

void TReportChart::clearValues(const QString &title)
{
    reset(title);
}

void TReportChart::showSlices(const QString &title, const TChartValues &values)
{
    reset(title);
    auto *pie = new QPieSeries;
    pie->setPieSize(0.5); // room around it for the labels
    double total = 0;
    for (const TChartValue &value : values)
        total += value.value;
    // The label is HTML because of its line break, so the name is escaped. The three-argument arg
    // fills all places in one pass, so a "%2" inside a name stays as it is.
    for (const TChartValue &value : values) {
        // A slice of 30 in a total of 120 shows 25. Shares are rounded one by one, so three equal
        // slices show 33 each and add up to 99. A total of 0 leaves the share empty instead of
        // dividing by it.
        const QString share = total > 0 ? QString::number(std::nearbyint(value.value / total * 100), 'f', 0) : QString();
        // Two short lines fit beside a narrow pie where one long line would be cut off.
        QPieSlice *slice = pie->append(
            QStringLiteral("%1<br>%2 (%3%)").arg(value.label.toHtmlEscaped(), wholeAmount(value.value), share),
            value.value);
        slice->setLabelVisible(true);
        QFont font = slice->labelFont();
        font.setPointSizeF(font.pointSizeF() * 0.9);
        slice->setLabelFont(font);
    }
    chart()->addSeries(pie);
    // Replaces the title set by reset; the accessible name keeps the plain one.
    if (total != 0)
        chart()->setTitle(title + QStringLiteral("（合计 ") + wholeAmount(total) + QStringLiteral("）"));
    // Each slice carries its own label: a legend would only repeat it, in less room.
    chart()->legend()->setVisible(false);
}

void TReportChart::showBars(const QString &title, const QStringList &categories, const QList<TChartSet> &sets,
                            Qt::Orientation orientation)
{
    reset(title);
    QAbstractBarSeries *series = orientation == Qt::Horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                                               : static_cast<QAbstractBarSeries *>(new QBarSeries);
    // Starts at 0, so negative values do not move the upper end of the axis.
    double largest = 0;
    for (const TChartSet &set : sets) {
        auto *bars = new QBarSet(set.name);
        for (double value : set.values) {
            bars->append(value);
            largest = qMax(largest, value);
        }
        series->append(bars);
    }
    chart()->addSeries(series);

    auto *categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    auto *valueAxis = new QValueAxis;
    // A largest value of 200 gives 0 to 210, which applyNiceNumbers then widens to round steps.
    // With nothing above 0 the range is 0 to 1, since 0 to 0 would leave the axis no length.
    valueAxis->setRange(0, largest > 0 ? largest * 1.05 : 1);
    valueAxis->setLabelFormat(QStringLiteral("%.0f"));
    valueAxis->applyNiceNumbers();
    const bool horizontal = orientation == Qt::Horizontal;
    // Both axes must be in the chart before the series can attach to them, and so must the series.
    // Horizontal bars swap the sides: categories left, values below.
    chart()->addAxis(categoryAxis, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart()->addAxis(valueAxis, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categoryAxis);
    series->attachAxis(valueAxis);
    // A single set needs no legend: the title says what the bars are.
    chart()->legend()->setVisible(sets.size() > 1);
}

void TReportChart::showManyBars(const QString &title, const QStringList &categories, const TChartSet &set)
{
    showBars(title, categories, {set});
    // showBars was called with its default vertical bars, so the horizontal axis is the one with
    // the categories.
    for (QAbstractAxis *axis : chart()->axes(Qt::Horizontal)) {
        QFont font = axis->labelsFont();
        font.setPointSizeF(font.pointSizeF() * 0.8);
        axis->setLabelsFont(font);
        axis->setLabelsAngle(-90);
        axis->setTruncateLabels(false); // "31" upright is narrower than its slot, never "…"
    }
}

// A pie gives one list, bars give one list per set: two sets of three categories come back as two
// lists of three values.
QList<QList<double>> TReportChart::shownValues() const
{
    QList<QList<double>> shown;
    const QList<QAbstractSeries *> all = chart()->series();
    for (QAbstractSeries *series : all) {
        if (auto *pie = qobject_cast<QPieSeries *>(series)) {
            QList<double> values;
            for (const QPieSlice *slice : pie->slices())
                values.append(slice->value());
            shown.append(values);
        } else if (auto *bars = qobject_cast<QAbstractBarSeries *>(series)) {
            for (const QBarSet *set : bars->barSets()) {
                QList<double> values;
                for (int i = 0; i < set->count(); ++i)
                    values.append(set->at(i));
                shown.append(values);
            }
        }
    }
    return shown;
}

// For a pie these are the finished slice texts, with line break, amount and share; for bars they
// are the category names.
QStringList TReportChart::shownLabels() const
{
    QStringList labels;
    const QList<QAbstractSeries *> all = chart()->series();
    for (QAbstractSeries *series : all) {
        if (auto *pie = qobject_cast<QPieSeries *>(series)) {
            for (const QPieSlice *slice : pie->slices())
                labels.append(slice->label());
        }
    }
    const QList<QAbstractAxis *> axes = chart()->axes();
    for (QAbstractAxis *axis : axes) {
        if (auto *categories = qobject_cast<QBarCategoryAxis *>(axis))
            labels.append(categories->categories());
    }
    return labels;
}
