#pragma once

#include "ReportClassUnit.h"

#include <QChartView>
#include <QList>
#include <QString>
#include <QStringList>

// One series of bars: its name in the legend and a value per category.
struct TChartSet {
    QString name;
    QList<double> values;
};

// The chart beside a report's grid: a pie of shares or bars per category. It shows what the
// report's statistics hand it and keeps nothing else.
class TReportChart : public QChartView {
    Q_OBJECT

public:
    explicit TReportChart(QWidget *parent = nullptr);

    // A pie, one slice per value, each labelled with its name and whole amount.
    void showSlices(const QString &title, const TChartValues &values);
    // Bars per category, one colour per set; horizontal bars read better with long names.
    void showBars(const QString &title, const QStringList &categories, const QList<TChartSet> &sets,
                  Qt::Orientation orientation = Qt::Vertical);
    // The same with the category labels turned upright, for many short ones (the days of a month).
    void showManyBars(const QString &title, const QStringList &categories, const TChartSet &set);
    // No series, the title alone.
    void clearValues(const QString &title = QString());

    // What is shown, read back from the series: per series (a pie counts as one) its values.
    QList<QList<double>> shownValues() const;
    QStringList shownLabels() const;

private:
    void reset(const QString &title);
};
