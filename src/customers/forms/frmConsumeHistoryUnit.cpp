/*
 * Lists paid visits in a grid and opens the bill of a visit when its link cell is clicked. Every
 * listing goes through listVisits, with null dates for the entries called from other windows and
 * the two date fields for the query button. The picker sets chosenServId, which decides whether a
 * query covers one customer or everybody. The bill view is created by class name and called
 * through Qt's meta-object system, so this code needs no header of it.
 */
#include "frmConsumeHistoryUnit.h"

#include "SumGrid.h"

#include "ConsumeClassUnit.h"
#include "PayBillClassUnit.h"

#include "AppState.h"
#include "Clock.h"
#include "FormRegistry.h"
#include "Messages.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

// Enters the class in the form registry, so that other windows can create it by its name.
TALVORI_REGISTER_FORM(TfrmConsumeHistory)

using namespace CustomerForms;

TfrmConsumeHistory::TfrmConsumeHistory(QWidget *parent)
    : TCustomerWindow(parent)
{
    setObjectName(QStringLiteral("frmConsumeHistory"));
    setWindowTitle(QStringLiteral("消费历史"));
    resize(900, 560);

    tBegTime = dateEdit(this, QStringLiteral("tBegTime"), QStringLiteral("查询日期"));
    tEndTime = dateEdit(this, QStringLiteral("tEndTime"), QStringLiteral("到"));
    // Both ends start at today, so a query with untouched dates covers the current day.
    tBegTime->setDate(appClock().today());
    tEndTime->setDate(appClock().today());
    // Read-only, because a typed name would not change chosenServId, which is what the query uses.
    edtName = edit(this, QStringLiteral("edtName"), QStringLiteral("客户姓名"), 0, true);
    spbChooseServ = button(this, QStringLiteral("spbChooseServ"), QStringLiteral("选择客户&z"));
    spbQuery = button(this, QStringLiteral("spbQuery"), QStringLiteral("查 询&x"));
    SG_ConsHis = new TSumGrid(this);
    SG_ConsHis->setObjectName(QStringLiteral("SG_ConsHis"));
    SG_ConsHis->setAccessibleName(QStringLiteral("消费历史"));
    SG_ConsHis->setStretchCol(true);

    auto *top = new QHBoxLayout;
    top->addWidget(label(this, QStringLiteral("查询日期："), tBegTime));
    top->addWidget(tBegTime);
    top->addWidget(label(this, QStringLiteral("到"), tEndTime));
    top->addWidget(tEndTime);
    top->addSpacing(16);
    top->addWidget(label(this, QStringLiteral("客户姓名："), edtName));
    top->addWidget(edtName, 1);
    top->addWidget(spbChooseServ);
    top->addWidget(spbQuery);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(SG_ConsHis, 1);

    connect(spbChooseServ, &QPushButton::clicked, this, &TfrmConsumeHistory::spbChooseServClick);
    connect(spbQuery, &QPushButton::clicked, this, &TfrmConsumeHistory::spbQueryClick);
    connect(SG_ConsHis, &TSumGrid::OnClick, this, &TfrmConsumeHistory::SG_ConsHisClick);
}

TfrmConsumeHistory::~TfrmConsumeHistory() = default;

// Blanks around the flag are ignored, so " 1 " counts as "1". An empty flag takes the modal
// branch.
void TfrmConsumeHistory::ShowConsumeHistory(const QString &flag, int servId)
{
    if (flag.trimmed() == QLatin1String("1"))
        ShowAllConsumeHistory();
    else
        ShowConsumeHistory(servId);
}

void TfrmConsumeHistory::ShowConsumeHistory(int servId)
{
    // The grid is filled first because showModally does not return until the window is closed.
    listVisits(ConsumptionScope::OneCustomer, servId, QDate(), QDate());
    showModally();
}

void TfrmConsumeHistory::ShowAllConsumeHistory()
{
    listVisits(ConsumptionScope::Everybody, 0, QDate(), QDate());
}

void TfrmConsumeHistory::listVisits(ConsumptionScope scope, int servId, const QDate &firstDay, const QDate &lastDay)
{
    TPayBillInfoObj().ListCustomerConsumption(scope, servId, *SG_ConsHis, firstDay, lastDay);
}

void TfrmConsumeHistory::spbChooseServClick()
{
    // Cleared before the picker runs, so a cancelled choice leaves no customer and the next query
    // covers everybody.
    chosenServId = 0;
    const std::optional<TChosenService> chosen = chooseCustomer(this);
    if (!chosen)
        return;
    edtName->setText(chosen->ServName);
    chosenServId = chosen->ServId;
}

void TfrmConsumeHistory::spbQueryClick()
{
    // With chosenServId 57 the query is limited to customer 57; with 0 it takes the scope for
    // everybody.
    const ConsumptionScope scope = chosenServId != 0 ? ConsumptionScope::OneCustomer : ConsumptionScope::Everybody;
    listVisits(scope, chosenServId, tBegTime->date(), tEndTime->date());
}

void TfrmConsumeHistory::SG_ConsHisClick(int col, int row)
{
    if (col != BillLinkColumn || SG_ConsHis->isEmpty() || row < 1 || row >= SG_ConsHis->RowCount())
        return;
    openBillView(row);
}

// Goes from the booking id in the row to its bill, then to the bill's grouped state. A visit for
// which either lookup yields nothing opens no window.
void TfrmConsumeHistory::openBillView(int row)
{
    const int destineId = SG_ConsHis->GetHiddenValue(QStringLiteral("预定档案编号"), row).toInt();
    const std::optional<int> billId = TConsumeInfoObj().GetBillIdOfDestine(destineId);
    if (!billId)
        return;
    const std::optional<bool> grouped = TBillAccountInfoObj().IsGroupedBill(*billId);
    // Tests whether there is an answer, not what it is: a known false goes on and reaches the view
    // as *grouped.
    if (!grouped)
        return;

    QString error;
    // The view is owned here and destroyed on return, so ShowBill has to finish its modal run
    // before it returns.
    const std::unique_ptr<QWidget> view(FormRegistry::create(BillViewClass, &error));
    if (!view) {
        appMessages().error(error);
        return;
    }
    const auto hidden = [&](const char *name) { return SG_ConsHis->GetHiddenValue(QString::fromUtf8(name), row).trimmed(); };
    // A direct connection runs ShowBill inside this call, while the view still exists. Qt matches
    // the method by name and argument types at run time, so a changed signature in the view shows
    // up as a false result here, not as a build error.
    const bool opened = QMetaObject::invokeMethod(
        view.get(), "ShowBill", Qt::DirectConnection, Q_ARG(int, destineId),
        Q_ARG(QString, SG_ConsHis->GetCellByTitle(row, QStringLiteral("姓名"))), Q_ARG(bool, *grouped),
        Q_ARG(QString, hidden("所持卡")), Q_ARG(QString, hidden("开始时间")), Q_ARG(QString, hidden("客房名称")),
        Q_ARG(QString, hidden("客房类型名称")));
    if (!opened)
        appMessages().error(QStringLiteral("窗体类 %1 不能显示帐单").arg(BillViewClass));
}
