/*
 * Builds the common parts of a report window and carries its results from the queries to grid,
 * figure fields, chart and printout. The add methods lay out control rows, the figure row and the
 * result area; addResultArea must have run before anything touches the grid, which the later
 * methods use unchecked. The statistics button runs statistics(), and a false result wipes
 * whatever was shown. Sold-line reports fill the grid, then the figures, then the total row, and
 * printout() reads all of it back from the widgets.
 */
#include "ReportForm.h"

#include "DataTypeEdit.h"
#include "ReportChart.h"
#include "SumGrid.h"

#include "AppState.h"
#include "Clock.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>

// These titles are matched against the grid's header row by columnOf(), so they must equal the
// listing's column titles exactly.
const QStringList TReportForm::SoldSumTitles{QStringLiteral("数量"), QStringLiteral("折扣费"), QStringLiteral("手写金额")};
// In the total row the cell under this column holds the goods amount and not a sum of unit prices,
// which is why the title is missing from SoldSumTitles.
const QString TReportForm::GoodsTitle = QStringLiteral("单价");

// printout() looks each title up in the grid; a column the grid lacks prints as empty cells.
const QList<TPrintColumn> TReportForm::SoldPrintColumns{
    {QStringLiteral("消费项目"), 15}, {QStringLiteral("单价"), 46}, {QStringLiteral("数量"), 63},
    {QStringLiteral("类别"), 78},     {QStringLiteral("折扣费"), 92}, {QStringLiteral("手写金额"), 118}};
const QList<TPrintColumn> TReportForm::SummaryPrintColumns{
    {QStringLiteral("名称"), 15}, {QStringLiteral("使用单位"), 46}, {QStringLiteral("金额"), 73}, {QStringLiteral("数量"), 88}};

namespace {

// The position in this list is the index used for the figure everywhere: the captions in
// addFigureRow(), the values in showFigures() and the fields read in printout() follow the same
// order.
const QStringList FigureNames{QStringLiteral("edtCardFeeCharge"), QStringLiteral("edtRoomCharge"),
                              QStringLiteral("edtPecCharge"), QStringLiteral("edtPecFeeCharge"),
                              QStringLiteral("edtDueCharge")};

// Strips the mnemonic mark and closing colons, full-width (0xFF1A) or plain, so "服务费：" is
// announced as "服务费".
QString accessibleText(QString caption)
{
    caption.remove(QLatin1Char('&'));
    caption = caption.trimmed();
    while (caption.endsWith(QChar(0xFF1A)) || caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption;
}

// RAII hourglass while a report reads.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore; a copied
    // object would restore twice.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

// The control rows get a layout of their own at the top, so they stay above the figure row and
// result area whatever the order of the add calls.
TReportForm::TReportForm(const QString &objectName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    m_main = new QVBoxLayout(this);
    m_controls = new QVBoxLayout;
    m_main->addLayout(m_controls);
}

TReportForm::~TReportForm() = default;

QHBoxLayout *TReportForm::addControlRow()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    m_controls->addLayout(row);
    return row;
}

void TReportForm::addLabelled(QHBoxLayout *row, const QString &caption, QWidget *control)
{
    auto *label = new QLabel(caption, this);
    // The buddy lets a mnemonic in the caption move the focus to the control.
    label->setBuddy(control);
    row->addWidget(label);
    row->addWidget(control);
    control->setAccessibleName(accessibleText(caption));
}

void TReportForm::addDateRange(QHBoxLayout *row, const QString &caption)
{
    const auto picker = [this](const QString &name) {
        auto *edit = new QDateEdit(appClock().today(), this);
        edit->setObjectName(name);
        edit->setDisplayFormat(QStringLiteral("yyyy年-MM月-dd日"));
        edit->setCalendarPopup(false); // up-down style
        return edit;
    };
    m_begin = picker(QStringLiteral("dtpBegin"));
    m_end = picker(QStringLiteral("dtpEnd"));
    addLabelled(row, caption, m_begin);
    addLabelled(row, QStringLiteral("到"), m_end);
    m_end->setAccessibleName(QStringLiteral("到"));
}

QPushButton *TReportForm::addButton(QHBoxLayout *row, const QString &caption, const QString &objectName)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleText(caption));
    // With focus by Tab only, a mouse click leaves the focus in the field being edited.
    button->setFocusPolicy(Qt::TabFocus);
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

QPushButton *TReportForm::addStaButton(QHBoxLayout *row, const QString &caption, const QString &objectName)
{
    QPushButton *button = addButton(row, caption, objectName);
    connect(button, &QPushButton::clicked, this, &TReportForm::staClick);
    return button;
}

QPushButton *TReportForm::addExitButton(QHBoxLayout *row, const QString &caption, const QString &objectName)
{
    QPushButton *button = addButton(row, caption, objectName);
    connect(button, &QPushButton::clicked, this, &TReportForm::exitClick);
    return button;
}

// Meant to run once per form: a second call would append fields at index 5 and up, which
// showFigures() does not fill.
void TReportForm::addFigureRow(const QString &lastCaption)
{
    const QStringList captions{QStringLiteral("持卡折扣费："), QStringLiteral("房间费："), QStringLiteral("服务费："),
                               QStringLiteral("全单折扣费："), lastCaption};
    auto *row = new QHBoxLayout;
    for (int i = 0; i < captions.size(); ++i) {
        auto *field = new TDataTypeEdit(dtFloat, this);
        field->setObjectName(FigureNames.at(i));
        field->setReadOnly(true);
        field->setText(QStringLiteral("0"));
        field->setAlignment(Qt::AlignRight);
        field->setMinimumWidth(90);
        addLabelled(row, captions.at(i), field);
        m_figures.append(field);
    }
    row->addStretch(1);
    m_main->addLayout(row);
}

void TReportForm::addResultArea(bool withChart, QWidget *left)
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splResult"));
    m_splitter->setChildrenCollapsible(true);
    m_left = left;
    // The order in which widgets are added, left, grid, chart, is the order in which showEvent()
    // lists their sizes.
    if (left)
        m_splitter->addWidget(left);
    m_grid = new TSumGrid(this);
    m_grid->setObjectName(QStringLiteral("SG_Sta"));
    m_grid->setAccessibleName(QStringLiteral("统计结果"));
    m_grid->setStretchCol(true);
    m_grid->setMuitSelect(false);
    m_splitter->addWidget(m_grid);
    // The other parts can be dragged shut, but the grid always stays visible.
    m_splitter->setCollapsible(m_splitter->indexOf(m_grid), false);
    if (withChart) {
        m_chart = new TReportChart(this);
        m_chart->setObjectName(QStringLiteral("chtSta"));
        m_splitter->addWidget(m_chart);
        m_splitter->setStretchFactor(m_splitter->indexOf(m_chart), 2);
    }
    m_splitter->setStretchFactor(m_splitter->indexOf(m_grid), 3);
    m_main->addWidget(m_splitter, 1);
}

// Sets the splitter's first proportions here because its real width is not known while the form is
// being built. m_shown limits this to the first showing, so a position the user dragged survives
// hiding and showing again.
void TReportForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown || !m_chart)
        return;
    m_shown = true;
    // The chart gets two fifths of what the grid leaves, enough for its labels; dragging the
    // splitter to the right puts it away.
    const int width = m_splitter->width();
    // The left part takes a sixth of the width but at least 180. With a width of 1200 it gets 200,
    // the chart (1200 - 200) * 2 / 5 = 400 and the grid the remaining 600.
    const int left = m_left ? qMax(180, width / 6) : 0;
    const int chart = (width - left) * 2 / 5;
    QList<int> sizes;
    if (m_left)
        sizes.append(left);
    sizes << width - left - chart << chart;
    m_splitter->setSizes(sizes);
}

void TReportForm::staClick()
{
    // Lives until the end of the method, so the hourglass also covers clearing up and is taken
    // away on every way out.
    WaitCursor wait;
    // A failed run may have filled only part of the window, so everything is wiped to keep grid,
    // figures and chart from showing different selections.
    if (!statistics())
        clearResult();
}

void TReportForm::exitClick()
{
    close();
}

QDate TReportForm::firstDay() const
{
    return m_begin ? m_begin->date() : QDate();
}

QDate TReportForm::lastDay() const
{
    return m_end ? m_end->date() : QDate();
}

void TReportForm::clearResult()
{
    m_grid->ClearGrid();
    zeroFigures();
    if (m_chart)
        m_chart->clearValues();
}

void TReportForm::showFigures(const TPaymentSums &sums)
{
    // Same order as FigureNames.
    const double values[] = {sums.CARD_FEE_CHARGE, sums.ROOM_CHARGE, sums.PEC_CHARGE, sums.PEC_FEE_CHARGE,
                             sums.DUE_CHARGE};
    for (int i = 0; i < 5; ++i)
        setFigure(i, values[i]);
}

void TReportForm::zeroFigures()
{
    for (int i = 0; i < m_figures.size(); ++i)
        setFigure(i, 0);
}

void TReportForm::setFigure(int index, double value)
{
    // An index outside the row is ignored, so a form without figure fields can still call
    // showFigures() and clearResult().
    if (index >= 0 && index < m_figures.size())
        m_figures.at(index)->setText(wholeText(value));
}

// Reads the number back from the field, so it is already rounded: after setFigure(0, 12.6) this
// returns 13.
double TReportForm::figure(int index) const
{
    return index >= 0 && index < m_figures.size() ? m_figures.at(index)->text().toDouble() : 0;
}

// Finds a column by its title in row 0. The search starts at 1 because column 0 holds the row
// numbers, which leaves 0 free to mean that there is no such column.
int TReportForm::columnOf(const QString &title) const
{
    for (int col = 1; col < m_grid->ColCount(); ++col) {
        if (m_grid->Cells(col, 0).trimmed() == title)
            return col;
    }
    return 0;
}

bool TReportForm::hasLines() const
{
    // A grid that was cleared, or never filled, has the row-number column and one empty one;
    // every listing has at least two columns of its own.
    return !m_grid->isEmpty() && m_grid->ColCount() > 2;
}

bool TReportForm::addTotalRow(const QStringList &sumTitles)
{
    if (!hasLines())
        return true; // an empty list shows no total row
    ColumnSet columns;
    for (const QString &title : sumTitles) {
        // A title the listing does not have is skipped, so one list of titles can serve differing
        // listings.
        if (const int col = columnOf(title))
            columns.insert(col);
    }
    return m_grid->AddTotalRow(columns, {});
}

double TReportForm::totalOf(const QString &title) const
{
    const int col = columnOf(title);
    // Without summed columns there is no total row, and the total is then 0.
    if (!hasLines() || col == 0 || m_grid->SumColumns().isEmpty())
        return 0;
    // The values summed, not their texts rounded to the cent.
    return m_grid->Total(col);
}

// Completes a sold-lines listing: adds the total row and then writes the goods amount into it.
// Missing charges mean that their query failed, and false is passed on so that staClick() clears
// the window.
bool TReportForm::finishSoldLines(const std::optional<TCharges> &charges, Goods goods)
{
    if (!charges)
        return false;
    if (!addTotalRow(SoldSumTitles))
        return false;
    if (hasLines()) {
        const double amount = charges->Goods();
        // The last row is the total row only because addTotalRow() has just run. The listing must
        // have the 单价 column, as a 0 from columnOf() would send the amount to the row-number
        // column.
        m_grid->setCells(columnOf(GoodsTitle), m_grid->RowCount() - 1,
                         goods == Goods::Rounded ? wholeText(amount) : plainText(amount));
    }
    return true;
}

bool TReportForm::showNarrowedSoldLines(Narrowing by, int id)
{
    // Just one of the three carries the id and the others stay 0, so SumPayments() is given the
    // same narrowing as the listing.
    const int staff = by == Narrowing::EarnManager ? id : 0;
    const int cashier = by == Narrowing::Cashier ? id : 0;
    const int method = by == Narrowing::PayMethod ? id : 0;
    const QDate first = firstDay();
    const QDate last = lastDay();
    TBillInfoObj bills;
    bills.setShownColumnsOnly(true);
    const bool listed = by == Narrowing::EarnManager ? bills.ListSoldLinesByEarnMan(*m_grid, first, last, id)
                      : by == Narrowing::Cashier     ? bills.ListSoldLinesByCashier(*m_grid, first, last, id)
                                                     : bills.ListSoldLinesByPayMethod(*m_grid, first, last, id);
    if (!listed)
        return false;
    // The sums are read even without lines: a bill of room fees alone still took money.
    const std::optional<TPaymentSums> sums =
        TPayBillInfoObj().SumPayments(PaymentSumMode::Narrowed, first, last, QString(), staff, cashier, method);
    if (!sums)
        return false;
    showFigures(*sums);
    // Empty charges stand in when there are no lines, so finishSoldLines() does not take the
    // skipped query for a failure.
    std::optional<TCharges> charges = TCharges{};
    if (hasLines()) {
        TBillAccountInfoObj accounts;
        charges = by == Narrowing::EarnManager ? accounts.ComputeChargesByEarnMan(first, last, id)
                : by == Narrowing::Cashier     ? accounts.ComputeChargesByCashier(first, last, id)
                                               : accounts.ComputeChargesByPayMethod(first, last, id);
    }
    return finishSoldLines(charges, Goods::Rounded);
}

// Collects the printout from what the window shows, so paper and screen agree, but the dates come
// from the pickers as they stand at the time of the call.
TReportPrintout TReportForm::printout(const QString &title, const QString &choiceLine,
                                      const QList<TPrintColumn> &columns, double summaryTop) const
{
    TReportPrintout report;
    report.title = title;
    report.choiceLine = choiceLine;
    report.firstDay = firstDay();
    report.lastDay = lastDay();
    report.columns = columns;
    report.summaryTop = summaryTop;
    const bool totalRow = !m_grid->SumColumns().isEmpty();
    // The header is taken off, and the total row too if there is one: 12 rows with a total leave
    // 10 lines, printed from row 1 to row 10.
    const int rows = hasLines() ? m_grid->RowCount() - (totalRow ? 2 : 1) : 0;
    QList<int> printed;
    // Each printed column is resolved to its grid column once, before the rows are walked.
    for (const TPrintColumn &column : columns)
        printed.append(columnOf(column.title));
    for (int row = 1; row <= rows; ++row) {
        QStringList cells;
        for (int col : printed)
            cells.append(col > 0 ? m_grid->Cells(col, row).trimmed() : QString());
        report.lines.append(cells);
    }
    // value() gives a null pointer past the end of the list, so a form without figure fields
    // prints empty texts.
    const auto fieldText = [this](int index) { return m_figures.value(index) ? m_figures.at(index)->text() : QString(); };
    report.cardFee = fieldText(0);
    report.roomFee = fieldText(1);
    report.service = fieldText(2);
    report.billDiscount = fieldText(3);
    report.total = fieldText(4);
    // The payment summary has no such columns: those two print with nothing after them.
    const auto totalCell = [&](const QString &title) {
        const int col = columnOf(title);
        return totalRow && col > 0 ? m_grid->Cells(col, m_grid->RowCount() - 1).trimmed() : QString();
    };
    report.discountFee = totalCell(QStringLiteral("折扣费"));
    report.handAmount = totalCell(QStringLiteral("手写金额"));
    return report;
}

QString TReportForm::wholeText(double value)
{
    // So 2.5 becomes "2" and 3.5 becomes "4". A value such as -0.4 rounds to negative zero, which
    // the comparison below replaces by 0.0 to avoid printing "-0".
    const double whole = std::nearbyint(value); // the default rounding mode: ties to even
    return QString::number(whole == 0 ? 0.0 : whole, 'f', 0);
}

// Shortest text for an amount: 12.50 gives "12.5" and 12.00 gives "12".
QString TReportForm::plainText(double value)
{
    // Amounts are kept to the cent; what lies beyond is the noise of binary fractions.
    QString text = QString::number(value, 'f', 2);
    if (text.contains(QLatin1Char('.'))) {
        // The zeros stop at the decimal point, so "100.00" shrinks to "100." and then to "100"
        // without losing the zeros of the whole part.
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // A tiny negative such as -0.001 is formatted as "-0.00" and arrives here as "-0".
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}
