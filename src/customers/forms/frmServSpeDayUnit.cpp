/*
 * Joins two views in one window: the three free-text days of one customer on top, and below them a
 * panel listing everybody's days in a date range. The way in decides what is shown.
 * ShowSpecialDays sets oneCustomer and hides the panel before the window appears, while a plain
 * show finds both flags false and runs the query from showEvent. The buttons under the grid ask
 * chosenRowCustomer for the current row's customer and hand that number to another customer
 * window.
 */
#include "frmServSpeDayUnit.h"

#include "frmConsumeHistoryUnit.h"
#include "frmServCommentUnit.h"
#include "frmServImageUnit.h"

#include "ServDayClassUnit.h"
#include "ServiceClassUnit.h"
#include "SumGrid.h"

#include "AppState.h"
#include "Clock.h"
#include "FormRegistry.h"
#include "Messages.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Callers create the form by its class name as text, so renaming the class breaks them without a
// compile error.
TALVORI_REGISTER_FORM(TfrmServSpeDay)

using namespace CustomerForms;

TfrmServSpeDay::TfrmServSpeDay(QWidget *parent)
    : TCustomerWindow(parent)
{
    setObjectName(QStringLiteral("frmServSpeDay"));
    setWindowTitle(QStringLiteral("特殊纪念日"));
    resize(960, 600);

    edtName = edit(this, QStringLiteral("edtName"), QStringLiteral("客户姓名"), 0, true);
    spbChooseServ = button(this, QStringLiteral("spbChooseServ"), QStringLiteral("选择客户&x"));
    SpeedButton3 = button(this, QStringLiteral("SpeedButton3"), QStringLiteral("退 出&z"));
    lstDay = new QListWidget(this);
    lstDay->setObjectName(QStringLiteral("lstDay"));
    lstDay->setAccessibleName(QStringLiteral("特殊纪念日"));
    // Three lines, whoever is shown.
    lstDay->setMaximumHeight(lstDay->fontMetrics().height() * 4 + 2 * lstDay->frameWidth() + 8);

    auto *top = new QHBoxLayout;
    top->addWidget(label(this, QStringLiteral("客户姓名:"), edtName));
    top->addWidget(edtName, 1);
    top->addWidget(spbChooseServ);
    top->addWidget(SpeedButton3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lstDay);
    layout->addWidget(buildComingDays(), 1);

    connect(spbChooseServ, &QPushButton::clicked, this, &TfrmServSpeDay::spbChooseServClick);
    connect(SpeedButton3, &QPushButton::clicked, this, &TfrmServSpeDay::SpeedButton3Click);
}

TfrmServSpeDay::~TfrmServSpeDay() = default;

// Everything here is a child of panDays, so hiding that one box removes the whole lower half;
// ShowSpecialDays relies on it.
QWidget *TfrmServSpeDay::buildComingDays()
{
    auto *box = new QGroupBox(QStringLiteral("近期纪念日"), this);
    panDays = box;
    panDays->setObjectName(QStringLiteral("panDays"));
    tBegTime = dateEdit(panDays, QStringLiteral("tBegTime"), QStringLiteral("查询日期"));
    tEndTime = dateEdit(panDays, QStringLiteral("tEndTime"), QStringLiteral("到"));
    const QDate today = appClock().today();
    // Opened on 28 December, the pickers run from 28 December to 4 January: today plus DaysAhead.
    tBegTime->setDate(today);
    tEndTime->setDate(today.addDays(DaysAhead));
    spbQuery = button(panDays, QStringLiteral("spbQuery"), QStringLiteral("查 询&c"));
    labCount = label(panDays, QString());
    labCount->setObjectName(QStringLiteral("labCount"));
    SG_Days = new TSumGrid(panDays);
    SG_Days->setObjectName(QStringLiteral("SG_Days"));
    SG_Days->setAccessibleName(QStringLiteral("近期纪念日"));
    SG_Days->setStretchCol(true);
    spbHistory = button(panDays, QStringLiteral("spbHistory"), QStringLiteral("消费历史&h"));
    spbComment = button(panDays, QStringLiteral("spbComment"), QStringLiteral("客户留言&l"));
    spbPhoto = button(panDays, QStringLiteral("spbPhoto"), QStringLiteral("客户相片&p"));

    auto *range = new QHBoxLayout;
    range->addWidget(label(panDays, QStringLiteral("查询日期："), tBegTime));
    range->addWidget(tBegTime);
    range->addWidget(label(panDays, QStringLiteral("到"), tEndTime));
    range->addWidget(tEndTime);
    range->addWidget(spbQuery);
    range->addSpacing(16);
    range->addWidget(labCount);
    range->addStretch(1);
    auto *windows = new QHBoxLayout;
    windows->addStretch(1);
    windows->addWidget(spbHistory);
    windows->addWidget(spbComment);
    windows->addWidget(spbPhoto);
    auto *column = new QVBoxLayout(panDays);
    column->addLayout(range);
    column->addWidget(SG_Days, 1);
    column->addLayout(windows);

    connect(spbQuery, &QPushButton::clicked, this, &TfrmServSpeDay::spbQueryClick);
    connect(spbHistory, &QPushButton::clicked, this, &TfrmServSpeDay::spbHistoryClick);
    connect(spbComment, &QPushButton::clicked, this, &TfrmServSpeDay::spbCommentClick);
    connect(spbPhoto, &QPushButton::clicked, this, &TfrmServSpeDay::spbPhotoClick);
    // A double click on a customer opens what a caller is asked about first: his visits.
    connect(SG_Days, &TSumGrid::OnDblClick, this, [this](int, int row) {
        // Row 0 holds the titles, so a double click there does nothing. The row number serves as a
        // check here; the customer comes from the grid's current row.
        if (row >= 1 && !SG_Days->isEmpty())
            spbHistoryClick();
    });
    return panDays;
}

// Qt sends this event on later shows too; listed keeps a list the user has already narrowed from
// being queried again.
void TfrmServSpeDay::showEvent(QShowEvent *event)
{
    TCustomerWindow::showEvent(event);
    // Opened without a customer: the coming days are what the window is for.
    if (!oneCustomer && !listed)
        spbQueryClick();
}

// Gives the lines in their order, blanks included: three once a customer was read, none before
// that.
QStringList TfrmServSpeDay::Days() const
{
    QStringList days;
    for (int i = 0; i < lstDay->count(); ++i)
        days.append(lstDay->item(i)->text());
    return days;
}

// The list is cleared after the file has been read, so a failed read leaves the lines on show
// untouched.
bool TfrmServSpeDay::listDays(int servId)
{
    TService service;
    if (!TServiceInfoObj().GetService(servId, service))
        return false;
    lstDay->clear();
    // Three lines always, empty ones included, so each keeps its place.
    lstDay->addItems({service.PEC_ONE_DAY, service.PEC_TWO_DAY, service.PEC_THREE_DAY});
    return true;
}

// The flag must be set before showModally, because showEvent reads it to decide whether to query.
// It is not reset, so the form stays a one-customer window for its lifetime.
void TfrmServSpeDay::ShowSpecialDays(int servId)
{
    // One customer's days: the list of everybody's has no place in his window.
    oneCustomer = true;
    panDays->hide();
    resize(420, 300);
    listDays(servId);
    showModally();
}

void TfrmServSpeDay::spbChooseServClick()
{
    const std::optional<TChosenService> chosen = chooseCustomer(this);
    if (!chosen)
        return;
    edtName->setText(chosen->ServName);
    listDays(chosen->ServId);
}

void TfrmServSpeDay::SpeedButton3Click()
{
    close();
}

void TfrmServSpeDay::spbQueryClick()
{
    const QDate first = tBegTime->date();
    const QDate last = tEndTime->date();
    // Equal dates pass and ask for a single day.
    if (last < first) {
        appMessages().plain(QStringLiteral("结束日期不能早于开始日期！"));
        return;
    }
    // daysTo counts steps, not dates: 1 to 8 March gives 7 but covers eight dates. With >= the
    // dates covered, both ends included, may reach LongestRangeDays but not exceed it.
    if (first.daysTo(last) >= TServDayInfoObj::LongestRangeDays) {
        appMessages().plain(QStringLiteral("查询日期最长为一年！"));
        return;
    }
    // Set before the query runs, so a failed query is not repeated by the next show; the user can
    // still press the button.
    listed = true;
    // RowCount includes the title row: 4 rows mean 3 days. An empty grid is asked about separately
    // and counts as 0, and after a failed query the label keeps its text.
    if (TServDayInfoObj().ListComingDays(*SG_Days, appClock().today(), first, last))
        labCount->setText(QStringLiteral("共%1个纪念日").arg(SG_Days->isEmpty() ? 0 : SG_Days->RowCount() - 1));
}

// toInt turns a blank or non-numeric cell into 0, so such a row ends in the same message as no row
// at all.
int TfrmServSpeDay::chosenRowCustomer()
{
    const int row = SG_Days->Row();
    const int servId = SG_Days->isEmpty() || row < 1 ? 0 : SG_Days->GetCellByTitle(row, QStringLiteral("档案编号")).toInt();
    if (servId <= 0)
        appMessages().plain(QStringLiteral("请选择客户！"));
    return servId;
}

// A result of 0 skips the block, the user having been told already. The form lives on the stack
// and is gone when the block ends, so it can be used just for the length of the call.
void TfrmServSpeDay::spbHistoryClick()
{
    if (const int servId = chosenRowCustomer()) {
        TfrmConsumeHistory history(window());
        history.ShowConsumeHistory(servId);
    }
}

void TfrmServSpeDay::spbCommentClick()
{
    // The flag "0" makes the comments window use servId; with "1" it would ignore the number and
    // list everybody's.
    if (const int servId = chosenRowCustomer()) {
        TfrmServComment comments(window());
        comments.ShowComments(QStringLiteral("0"), servId);
    }
}

void TfrmServSpeDay::spbPhotoClick()
{
    if (const int servId = chosenRowCustomer()) {
        TfrmServImage photos(window());
        photos.ShowPhotos(servId);
    }
}
