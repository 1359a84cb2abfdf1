#pragma once

#include "ConsumeClassUnit.h"
#include "PayBillClassUnit.h"
#include "ReportPrint.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QDateEdit;
class QHBoxLayout;
class QPushButton;
class QSplitter;
class QVBoxLayout;
class TDataTypeEdit;
class TReportChart;
class TSumGrid;

// The shape every report shares: a row of choices and buttons on top, the figure row of the
// settlement sums, and the result grid with its chart beside it (a splitter: the chart can be
// pushed out of the way). A report declares its choices and fills the result in statistics();
// the "统计" flow, the figures, the sold-line total row and the goods amount live here once.
class TReportForm : public QWidget {
    Q_OBJECT

public:
    ~TReportForm() override;

    TSumGrid *grid() const { return m_grid; }
    TReportChart *chart() const { return m_chart; }

    // The sold-line columns that the total row sums, and where it writes the goods amount.
    static const QStringList SoldSumTitles;
    static const QString GoodsTitle;

public slots:
    // "统计": the report's statistics under an hourglass; after a failed statement the grid,
    // the figures and the chart are cleared, so nothing stale is left showing.
    void staClick();
    void exitClick();

protected:
    // How the goods amount is written into the total row.
    enum class Goods { Unrounded, Rounded };

    TReportForm(const QString &objectName, QWidget *parent);

    // --- building, top to bottom ------------------------------------------------------------
    // A new row of controls above the figures.
    QHBoxLayout *addControlRow();
    // caption, the first-day picker "dtpBegin", "到", the last-day picker "dtpEnd"; both today.
    void addDateRange(QHBoxLayout *row, const QString &caption);
    // A caption whose buddy is control; the control's accessible name is the caption's text.
    void addLabelled(QHBoxLayout *row, const QString &caption, QWidget *control);
    // A button that does not take the focus from the field the user left it in (the item tree
    // of the statistics forgets its item when it loses the focus).
    QPushButton *addButton(QHBoxLayout *row, const QString &caption, const QString &objectName);
    // The report's "统计" button (wired to staClick) and its "退出" button (wired to exitClick).
    QPushButton *addStaButton(QHBoxLayout *row, const QString &caption, const QString &objectName);
    QPushButton *addExitButton(QHBoxLayout *row, const QString &caption, const QString &objectName);
    // The five figure fields; the last one captioned lastCaption.
    void addFigureRow(const QString &lastCaption = QStringLiteral("总计："));
    // The grid (and, unless withChart is false, the chart) below; left goes before the grid.
    void addResultArea(bool withChart, QWidget *left = nullptr);

    // --- the report's own part --------------------------------------------------------------
    // False when a statement failed (its box has been shown).
    virtual bool statistics() = 0;
    void showEvent(QShowEvent *event) override;

    // --- the result -------------------------------------------------------------------------
    QDate firstDay() const;
    QDate lastDay() const;
    void clearResult();
    // The five sums, each rounded to a whole number, ties to even.
    void showFigures(const TPaymentSums &sums);
    void zeroFigures();
    // Figure i (0 card discount .. 4 total) as a whole number.
    void setFigure(int index, double value);
    double figure(int index) const;
    // Appends the total row summing the columns of those titles; false after a conversion error.
    bool addTotalRow(const QStringList &sumTitles);
    // The sold-line total row with the goods amount in its "单价" cell; an empty list gets no
    // total row. False after a conversion error or when the charges could not be computed.
    bool finishSoldLines(const std::optional<TCharges> &charges, Goods goods);
    // The payment column a narrowed report selects by.
    enum class Narrowing { EarnManager, Cashier, PayMethod };
    // The sold lines of the days whose payment row names id in that column, their goods amount
    // (rounded) and the figure row narrowed the same way.
    bool showNarrowedSoldLines(Narrowing by, int id);
    // The grid column with that title; 0 when none.
    int columnOf(const QString &title) const;
    // The total row's figure under the title, summed from the values (not from their texts
    // rounded to the cent); 0 without a total row.
    double totalOf(const QString &title) const;
    bool hasLines() const;

    // The report as printed: the lines of the grid as it shows them (the total row left out),
    // in the columns given, and the summary from the figure row and the total row.
    TReportPrintout printout(const QString &title, const QString &choiceLine, const QList<TPrintColumn> &columns,
                             double summaryTop) const;
    // The printed columns of the sold-line grid and of the payment summary.
    static const QList<TPrintColumn> SoldPrintColumns;
    static const QList<TPrintColumn> SummaryPrintColumns;

    // A whole number, ties to even ("3" for 2.5 is "2").
    static QString wholeText(double value);
    // A figure as it came, without the noise of binary fractions ("12.5", "0.3").
    static QString plainText(double value);

    QVBoxLayout *mainLayout() const { return m_main; }
    QDateEdit *beginPicker() const { return m_begin; }
    QDateEdit *endPicker() const { return m_end; }

private:
    QVBoxLayout *m_main = nullptr;
    QVBoxLayout *m_controls = nullptr;
    QDateEdit *m_begin = nullptr;
    QDateEdit *m_end = nullptr;
    QList<TDataTypeEdit *> m_figures;
    QSplitter *m_splitter = nullptr;
    TSumGrid *m_grid = nullptr;
    TReportChart *m_chart = nullptr;
    QWidget *m_left = nullptr;
    bool m_shown = false;
};
