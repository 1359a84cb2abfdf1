/*
 * Fills a dialog with one bill and shows it without letting anything be edited. ShowBill loads
 * first and then runs the dialog modally; LoadBill turns the reservation into a bill id and an
 * account, and the `grouped` flag then decides whether lines and charges come from that one bill
 * or from the whole account. The order inside LoadBill matters: the lines go into the grid,
 * addTotalRow appends the last row, and showGoods writes into that row. showPayment comes last and
 * replaces the initial zeros only if a payment row exists. LoadBill appends to the info label and
 * the payment list, so each dialog takes one load.
 */
#include "frmShowBillUnit.h"

#include "BillFormKit.h"

#include "ConsumeClassUnit.h"
#include "FormRegistry.h"
#include "PayBillClassUnit.h"
#include "SumGrid.h"

#include "ModalRunner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

// Makes the dialog creatable by its class name. ShowBill is Q_INVOKABLE, so a caller holding only
// a QWidget can still reach it through QMetaObject::invokeMethod.
TALVORI_REGISTER_FORM(TfrmShowBill)

using namespace BillFormKit;

namespace {

// Compared for equality with the 来源 cell of a line, so it has to stay identical to the text the
// line list delivers for merged bills; otherwise the red marking silently stops.
const QString MergedWord = QStringLiteral("合并");

// Settled amounts are shown as whole numbers, halves to the even one.
QString wholeAmount(double value)
{
    // nearbyint follows the current rounding mode, by default half to even: 12.5 gives "12" and
    // 13.5 gives "14". The value is already whole when it is formatted, so 'f' with 0 decimals
    // does not round a second time.
    return QString::number(std::nearbyint(value), 'f', 0);
}

// The grid column whose title is title; 0 when there is none.
int columnTitled(const TSumGrid *grid, const QString &title)
{
    // The search starts at 1 because column 0 holds the row numbers. That leaves 0 free as the
    // "not found" answer, which callers test as false.
    for (int col = 1; col < grid->ColCount(); ++col)
        if (grid->Cells(col, 0).trimmed() == title)
            return col;
    return 0;
}

} // namespace

TfrmShowBill::TfrmShowBill(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmShowBill"));
    setWindowTitle(QStringLiteral("查看消费"));
    resize(1180, 680);
    buildControls();
    // Has to follow buildControls, since spbExit is null until then.
    connect(spbExit, &QPushButton::clicked, this, &TfrmShowBill::spbExitClick);
}

TfrmShowBill::~TfrmShowBill() = default;

// Widgets are created with the dialog as parent, so Qt deletes them with it and the raw member
// pointers need no cleanup. The left side gets one part of the width and the right side, with the
// lines, three.
void TfrmShowBill::buildControls()
{
    auto *root = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    auto *payHeader = new QLabel(QStringLiteral("付款方式"), this);
    lstPayMethod = new QListWidget(this);
    lstPayMethod->setObjectName(QStringLiteral("lstPayMethod"));
    lstPayMethod->setAccessibleName(payHeader->text());
    lstPayMethod->setFixedHeight(90);
    payHeader->setBuddy(lstPayMethod);
    left->addWidget(payHeader);
    left->addWidget(lstPayMethod);

    auto *facts = new QGridLayout;
    edtRoomType = readOnlyField(QStringLiteral("edtRoomType"), this);
    edtRoomName = readOnlyField(QStringLiteral("edtRoomName"), this);
    edtBillId = readOnlyField(QStringLiteral("edtBillId"), this);
    edtStartTime = readOnlyField(QStringLiteral("edtStartTime"), this);
    addLabelled(facts, 0, 0, QStringLiteral("客房类型："), edtRoomType);
    addLabelled(facts, 1, 0, QStringLiteral("客房名称："), edtRoomName);
    addLabelled(facts, 2, 0, QStringLiteral("帐单号："), edtBillId);
    addLabelled(facts, 3, 0, QStringLiteral("开始时间："), edtStartTime);
    left->addLayout(facts);
    labGroupBill = new QLabel(QStringLiteral("合并帐单:"), this);
    SG_GroupBill = new TSumGrid(this);
    SG_GroupBill->setObjectName(QStringLiteral("SG_GroupBill"));
    SG_GroupBill->setAccessibleName(spokenLabel(labGroupBill->text()));
    SG_GroupBill->setStretchCol(true);
    labGroupBill->setBuddy(SG_GroupBill);
    left->addWidget(labGroupBill);
    left->addWidget(SG_GroupBill, 1);
    // Takes the room of the merged-bills grid when that is hidden, so the fields stay together.
    left->addStretch(0);
    auto *due = new QGridLayout;
    edtDueCharge = readOnlyField(QStringLiteral("edtDueCharge"), this);
    // This zero stays visible for an unpaid bill, because showPayment then returns before it
    // writes the amounts.
    edtDueCharge->setText(QStringLiteral("0"));
    addLabelled(due, 0, 0, QStringLiteral("消费总金额："), edtDueCharge);
    left->addLayout(due);
    root->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    labInfo = new QLabel(this);
    labInfo->setObjectName(QStringLiteral("labInfo"));
    right->addWidget(labInfo);
    SG_Bill = new TSumGrid(this);
    SG_Bill->setObjectName(QStringLiteral("SG_Bill"));
    SG_Bill->setAccessibleName(QStringLiteral("消费明细"));
    SG_Bill->setMuitSelect(false);
    SG_Bill->setStretchCol(true);
    // Lines of bills merged into this account stand out in red.
    SG_Bill->setOnDrowRowColor([](TSumGrid *grid, int row, QColor &colour) {
        // The colour is passed by reference and changed only on a match, so other rows keep the
        // colour the grid came with.
        if (grid->GetCellByTitle(row, QStringLiteral("来源")) == MergedWord)
            colour = Qt::red;
    });
    right->addWidget(SG_Bill, 1);

    auto *settled = new QGridLayout;
    edtCard = readOnlyField(QStringLiteral("edtCard"), this);
    edtCardFee = readOnlyField(QStringLiteral("edtCardFee"), this);
    edtRoomCharge = readOnlyField(QStringLiteral("edtRoomCharge"), this);
    edtPecCharge = readOnlyField(QStringLiteral("edtPecCharge"), this);
    edtPecFee = readOnlyField(QStringLiteral("edtPecFee"), this);
    edtEarnManager = readOnlyField(QStringLiteral("edtEarnManager"), this);
    edtDepiction = readOnlyField(QStringLiteral("edtDepiction"), this);
    for (QLineEdit *amount : {edtCardFee, edtRoomCharge, edtPecCharge, edtPecFee})
        amount->setText(QStringLiteral("0"));
    addLabelled(settled, 0, 0, QStringLiteral("所持卡："), edtCard);
    addLabelled(settled, 0, 2, QStringLiteral("持卡折扣："), edtCardFee);
    addLabelled(settled, 0, 4, QStringLiteral("房间费："), edtRoomCharge);
    addLabelled(settled, 1, 0, QStringLiteral("服务费："), edtPecCharge);
    addLabelled(settled, 1, 2, QStringLiteral("全单折扣："), edtPecFee);
    addLabelled(settled, 1, 4, QStringLiteral("营业员工："), edtEarnManager);
    auto *remark = new QLabel(QStringLiteral("备注："), this);
    remark->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    remark->setBuddy(edtDepiction);
    edtDepiction->setAccessibleName(spokenLabel(remark->text()));
    settled->addWidget(remark, 2, 0);
    settled->addWidget(edtDepiction, 2, 1, 1, 5); // the remark takes the whole row
    right->addLayout(settled);
    spbExit = button(QStringLiteral("spbExit"), QStringLiteral("退 出&z"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(spbExit);
    right->addLayout(buttons);
    root->addLayout(right, 3);
}

// Loading comes before the modal run, so the window opens already filled. Closing with the exit
// button makes the result Rejected, which therefore says nothing about whether the load found a
// bill.
int TfrmShowBill::ShowBill(int destineId, const QString &servName, bool grouped, const QString &cardName,
                           const QString &startTime, const QString &roomName, const QString &roomTypeName)
{
    LoadBill(destineId, servName, grouped, cardName, startTime, roomName, roomTypeName);
    return appModalRunner().run(*this);
}

void TfrmShowBill::LoadBill(int destineId, const QString &servName, bool grouped, const QString &cardName,
                            const QString &startTime, const QString &roomName, const QString &roomTypeName)
{
    TBillInfoObj bills;
    // 0 stands for "not found" for both ids. A reservation without a bill gives billId 0, the
    // account lookup is skipped and account is 0 too; the bill field then shows "0" and no payment
    // row is read.
    const int billId = bills.GetBillIdOfDestine(destineId).value_or(0);
    const int account = billId > 0 ? bills.GetAccountOfBill(billId).value_or(0) : 0;

    // A merged bill shows its own lines only; the account belongs to the host's view.
    labGroupBill->setVisible(!grouped);
    SG_GroupBill->setVisible(!grouped);
    TBillAccountInfoObj accounts;
    if (grouped) {
        bills.ListDestineLines(destineId, *SG_Bill);
    } else {
        accounts.ListGroupedBills(account, *SG_GroupBill);
        bills.ListAccountLines(account, *SG_Bill);
    }
    // Must come after the lines are listed and before showGoods, which takes the last row to be
    // the total row.
    addTotalRow();

    labInfo->setText(labInfo->text() + QLatin1Char('\t') + servName);
    edtRoomType->setText(roomTypeName);
    edtRoomName->setText(roomName);
    edtBillId->setText(QString::number(billId));
    edtStartTime->setText(startTime);
    edtCard->setText(cardName);

    // Uses the same choice as the line list, so the goods amount covers the same bills as the rows
    // above it. Without a result the total row keeps what AddTotalRow put there.
    const std::optional<TCharges> charges =
        grouped ? accounts.ComputeBillCharges(billId) : accounts.ComputeAccountCharges(account);
    if (charges)
        showGoods(charges->Goods());
    showPayment(billId);
}

void TfrmShowBill::addTotalRow()
{
    ColumnSet sums;
    // A title the grid does not have yields column 0, which counts as false, so that column is
    // left out of the sums instead of adding up the row numbers.
    for (const QString &title : {QStringLiteral("折扣费"), QStringLiteral("手写金额")})
        if (const int col = columnTitled(SG_Bill, title))
            sums.insert(col);
    // An empty list gets no total row; showGoods repeats this test so that it does not write into
    // some other row.
    if (SG_Bill->isEmpty())
        return;
    SG_Bill->AddTotalRow(sums, {});
    // The data columns take what their texts need, so the amounts at the right fit without
    // scrolling; the row-number column keeps the room of its mark box.
    for (int col = 1; col < SG_Bill->ColCount(); ++col) {
        SG_Bill->resizeColumnToContents(col);
        // Adds 16 to the fitted width and keeps at least 64: a fitted width of 40 becomes 56 and
        // is raised to 64, while 100 becomes 116.
        SG_Bill->setColWidths(col, qMax(SG_Bill->ColWidths(col) + 16, 64));
    }
}

// Puts the goods amount into the 单价 cell of the total row, a column addTotalRow does not sum. Up
// to 15 significant digits are written without trailing zeros, so 128.50 appears as "128.5".
void TfrmShowBill::showGoods(double goods)
{
    const int col = columnTitled(SG_Bill, QStringLiteral("单价"));
    if (col > 0 && !SG_Bill->isEmpty())
        SG_Bill->setCells(col, SG_Bill->RowCount() - 1, QString::number(goods, 'g', 15));
}

// The method name and the payment row are looked up separately, so a method can be listed even
// when no payment row is found. A blank name adds no entry.
void TfrmShowBill::showPayment(int billId)
{
    TPayBillInfoObj payments;
    const QString method = payments.GetPayMethodNameOfBill(billId).value_or(QString());
    if (!method.trimmed().isEmpty())
        lstPayMethod->addItem(method);
    TPayBill paid;
    if (billId <= 0 || !payments.GetPayBill(billId, paid))
        return; // not settled yet: the amounts stay at 0
    // Each amount is rounded on its own, so displayed figures need not add up: 10.5 and 10.5 both
    // show as 10, while their sum shows as 21.
    edtCardFee->setText(wholeAmount(paid.CARD_FEE_CHARGE));
    edtRoomCharge->setText(wholeAmount(paid.ROOM_CHARGE));
    edtPecCharge->setText(wholeAmount(paid.PEC_CHARGE));
    edtPecFee->setText(wholeAmount(paid.PEC_FEE_CHARGE));
    edtDueCharge->setText(wholeAmount(paid.DUE_CHARGE));
    edtEarnManager->setText(paid.EARN_MANAGER_NAME);
    edtDepiction->setText(paid.DEPICTION);
}

void TfrmShowBill::spbExitClick()
{
    reject();
}
