/*
 * Runs the checkout of one account: it shows the bill's lines, computes the amount due, records or
 * undoes the payment and prints the receipt. Load finds the bill and account and fills the fields;
 * readFigures gathers what was typed, compute turns it into due and amounts, and confirmAccount or
 * printReceipt use the result. The optional payment decides the mode: while it holds a row the
 * settled amounts are shown and printed, otherwise the fields are computed. Confirming and
 * printing must store the typed input in figures first, because paymentOf, confirmAccount and the
 * receipt read it from there.
 */
#include "frmPayBillUnit.h"

#include "PayBillReceipt.h"

#include "CheckListKeyBox.h"
#include "ComboKeyBox.h"
#include "DataTypeEdit.h"
#include "FormRegistry.h"
#include "PrintObj.h"
#include "SumGrid.h"
#include "UnitFunction.h"

#include "AuditLog.h"
#include "ConsumeClassUnit.h"
#include "DestineClassUnit.h"
#include "RoomClassUnit.h"
#include "StateCodes.h"
#include "UnitDataConnPool.h"

#include "AppState.h"
#include "Clock.h"
#include "Messages.h"
#include "ModalRunner.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TALVORI_REGISTER_FORM(TfrmPayBill)

namespace {

// These titles are also the keys by which cells of SG_Bill are found, so they must match the
// titles the grid is filled with, character for character.
const QString Discount = QStringLiteral("折扣费");
const QString HandWritten = QStringLiteral("手写金额");
const QString Price = QStringLiteral("单价");
const QString Quantity = QStringLiteral("数量");
const QString ItemId = QStringLiteral("编号");
const QString ItemName = QStringLiteral("消费项目");
const QString Source = QStringLiteral("来源");
// The order matters: these are the receipt's four column titles when the account has no lines to
// take titles from.
const QStringList ReceiptColumns{ItemId, ItemName, Price, Quantity};

const QString ConfirmFailed = QStringLiteral("结账失败！");
const QString RestoreFailed = QStringLiteral("还原失败！");

// Strips trailing colons, full-width (U+FF1A) or ASCII, so that one caption serves both as label
// text and as accessible name: "房间费：" becomes "房间费".
QString accessibleLabel(QString label)
{
    while (label.endsWith(QChar(0xFF1A)) || label.endsWith(QLatin1Char(':')))
        label.chop(1);
    return label;
}

// A whole amount without decimals and without "-0".
QString wholeText(double value)
{
    // Negative zero compares equal to 0 and is replaced by a plain 0.0 before formatting.
    return QString::number(value == 0 ? 0.0 : value, 'f', 0);
}

// A typed amount shown back in its field.
QString amountText(double value)
{
    // 15 significant digits hide binary rounding noise: 0.1 + 0.2 is shown as "0.3", and no
    // trailing zeros are added.
    return QString::number(value, 'g', 15);
}

// Finds a column by its title in row 0. The search starts at column 1, so a result of 0 means that
// no column has this title.
int columnOf(const TSumGrid &grid, const QString &title)
{
    for (int col = 1; col < grid.ColCount(); ++col)
        if (grid.Cells(col, 0).trimmed() == title)
            return col;
    return 0;
}

double cellNumber(const TSumGrid &grid, int row, const QString &title)
{
    return grid.GetCellByTitle(row, title).toDouble();
}

} // namespace

TfrmPayBill::TfrmPayBill(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPayBill"));
    setWindowTitle(QStringLiteral("Talvori只记录结帐方式,不提供挂帐会员卡和挂帐功能."));
    // The controls must exist before the connections below, which use their pointers.
    buildControls();

    connect(spbCompute, &QPushButton::clicked, this, &TfrmPayBill::spbComputeClick);
    connect(spbConfirm, &QPushButton::clicked, this, &TfrmPayBill::spbConfirmClick);
    connect(spbPrint, &QPushButton::clicked, this, &TfrmPayBill::spbPrintClick);
    connect(spbExit, &QPushButton::clicked, this, &TfrmPayBill::spbExitClick);
    connect(spbRestore, &QPushButton::clicked, this, &TfrmPayBill::spbRestoreClick);
    // The check handler works with row numbers, so the changed item is translated to its row. The
    // signal also comes when code changes a tick, which is why the handler guards against
    // re-entry.
    connect(chkPayMethod, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { chkPayMethodClickCheck(chkPayMethod->row(item)); });
    // Lines that came from a merged bill are drawn in red; row 0 holds the titles and is left out.
    SG_Bill->setOnDrowRowColor([](TSumGrid *grid, int row, QColor &color) {
        if (row > 0 && grid->GetCellByTitle(row, Source) == QStringLiteral("合并"))
            color = Qt::red;
    });
}

TfrmPayBill::~TfrmPayBill() = default;

// ---- layout ----------------------------------------------------------------------------------

QLineEdit *TfrmPayBill::readOnlyField(const QString &name, const QString &label)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setAccessibleName(accessibleLabel(label));
    edit->setReadOnly(true);
    return edit;
}

TDataTypeEdit *TfrmPayBill::numberField(const QString &name, const QString &label, const QString &text)
{
    auto *edit = new TDataTypeEdit(dtFloat, this);
    edit->setObjectName(name);
    edit->setAccessibleName(accessibleLabel(label));
    edit->setText(text);
    return edit;
}

// The caption may carry a mnemonic such as "&v" for Alt+V, so the accessible name is passed
// separately without it.
QPushButton *TfrmPayBill::button(const QString &name, const QString &caption, const QString &accessible)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    // Enter moves between the fields; it never presses a button by itself.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

void TfrmPayBill::buildControls()
{
    // Takes two grid columns per call, the label at col and the control at col + 1; that is why
    // callers step through columns 0, 2 and 4. The buddy link lets a mnemonic or a screen reader
    // lead from the label to its control.
    const auto labelled = [this](QGridLayout *grid, int row, int col, const QString &caption, QWidget *control) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(control);
        grid->addWidget(label, row, col, Qt::AlignRight);
        grid->addWidget(control, row, col + 1);
    };

    // Left: payment method, the bill's facts, merged bills, the amounts.
    chkPayMethod = new TCheckListKeyBox(this);
    chkPayMethod->setObjectName(QStringLiteral("chkPayMethod"));
    chkPayMethod->setAccessibleName(QStringLiteral("付款方式"));
    chkPayMethod->setMaximumHeight(150);
    edtRoomType = readOnlyField(QStringLiteral("edtRoomType"), QStringLiteral("客房类型："));
    edtRoomName = readOnlyField(QStringLiteral("edtRoomName"), QStringLiteral("客房名称："));
    edtBillId = readOnlyField(QStringLiteral("edtBillId"), QStringLiteral("帐单流水号："));
    edtStartTime = readOnlyField(QStringLiteral("edtStartTime"), QStringLiteral("开始时间："));
    labGroupBill = new QLabel(QStringLiteral("合并帐单:"), this);
    SG_GroupBill = new TSumGrid(this);
    SG_GroupBill->setObjectName(QStringLiteral("SG_GroupBill"));
    SG_GroupBill->setAccessibleName(QStringLiteral("合并帐单"));
    SG_GroupBill->setStretchCol(true);
    labGroupBill->setBuddy(SG_GroupBill);
    edtDueCharge = readOnlyField(QStringLiteral("edtDueCharge"), QStringLiteral("应收金额："));
    edtDueCharge->setText(QStringLiteral("0"));
    edtPayCharge = numberField(QStringLiteral("edtPayCharge"), QStringLiteral("付款金额："), QStringLiteral("0"));
    edtBackCharge = readOnlyField(QStringLiteral("edtBackCharge"), QStringLiteral("应退金额："));
    edtBackCharge->setText(QStringLiteral("0"));
    // The three amounts stand out at one and a half times the normal size: 9 points become 13.5.
    QFont amountFont = edtDueCharge->font();
    amountFont.setPointSizeF(amountFont.pointSizeF() * 1.5);
    amountFont.setBold(true);
    // The casts give the list a single element type, since edtPayCharge is a TDataTypeEdit and the
    // other two are plain line edits.
    for (QLineEdit *amount : {static_cast<QLineEdit *>(edtDueCharge), static_cast<QLineEdit *>(edtPayCharge),
                              static_cast<QLineEdit *>(edtBackCharge)})
        amount->setFont(amountFont);

    auto *left = new QVBoxLayout;
    auto *methodLabel = new QLabel(QStringLiteral("付款方式"), this);
    methodLabel->setBuddy(chkPayMethod);
    left->addWidget(methodLabel);
    left->addWidget(chkPayMethod);
    auto *facts = new QGridLayout;
    labelled(facts, 0, 0, QStringLiteral("客房类型："), edtRoomType);
    labelled(facts, 1, 0, QStringLiteral("客房名称："), edtRoomName);
    labelled(facts, 2, 0, QStringLiteral("帐单流水号："), edtBillId);
    labelled(facts, 3, 0, QStringLiteral("开始时间："), edtStartTime);
    left->addLayout(facts);
    left->addWidget(labGroupBill);
    left->addWidget(SG_GroupBill, 1);
    auto *money = new QGridLayout;
    labelled(money, 0, 0, QStringLiteral("应收金额："), edtDueCharge);
    labelled(money, 1, 0, QStringLiteral("付款金额："), edtPayCharge);
    labelled(money, 2, 0, QStringLiteral("应退金额："), edtBackCharge);
    left->addLayout(money);

    // Right: the customer's name for the receipt, the account's lines, the checkout figures.
    edtServName = new QLineEdit(this);
    edtServName->setObjectName(QStringLiteral("edtServName"));
    edtServName->setAccessibleName(QStringLiteral("客户名称"));
    SG_Bill = new TSumGrid(this);
    SG_Bill->setObjectName(QStringLiteral("SG_Bill"));
    SG_Bill->setAccessibleName(QStringLiteral("消费明细"));
    SG_Bill->setStretchCol(true);
    edtCardName = readOnlyField(QStringLiteral("edtCardName"), QStringLiteral("所持卡："));
    edtCardName->setEnabled(false);
    edtCardFee = numberField(QStringLiteral("edtCardFee"), QStringLiteral("持卡折扣："), QStringLiteral("0"));
    edtRoomCharge = numberField(QStringLiteral("edtRoomCharge"), QStringLiteral("房间费："), QStringLiteral("0"));
    cmbPecCharge = new TComboKeyBox(this);
    cmbPecCharge->setObjectName(QStringLiteral("cmbPecCharge"));
    cmbPecCharge->setAccessibleName(QStringLiteral("服务费"));
    for (int percent = 5; percent <= 100; percent += 5)
        cmbPecCharge->AddKeyItem(QString::number(percent), QString::number(percent));
    // Start with nothing selected: servicePercent reads index -1 as no service charge, while index
    // 0 would already mean 5 percent.
    cmbPecCharge->setCurrentIndex(-1);
    edtPecFee = numberField(QStringLiteral("edtPecFee"), QStringLiteral("全单折扣："), QStringLiteral("0"));
    edtRate = numberField(QStringLiteral("edtRate"), QStringLiteral("折扣率："), QStringLiteral("0"));
    cmbEarnManager = new TComboKeyBox(this);
    cmbEarnManager->setObjectName(QStringLiteral("cmbEarnManager"));
    cmbEarnManager->setAccessibleName(QStringLiteral("营业员工"));
    cmbSyMan = new TComboKeyBox(this);
    cmbSyMan->setObjectName(QStringLiteral("cmbSyMan"));
    cmbSyMan->setAccessibleName(QStringLiteral("收银员"));
    edtDepiction = new QLineEdit(this);
    edtDepiction->setObjectName(QStringLiteral("edtDepiction"));
    edtDepiction->setAccessibleName(QStringLiteral("备注"));

    auto *right = new QVBoxLayout;
    auto *nameLine = new QHBoxLayout;
    auto *nameLabel = new QLabel(QStringLiteral("客户名称:"), this);
    nameLabel->setBuddy(edtServName);
    nameLine->addWidget(nameLabel);
    nameLine->addWidget(edtServName, 1);
    right->addLayout(nameLine);
    right->addWidget(SG_Bill, 1);
    auto *figures = new QGridLayout;
    labelled(figures, 0, 0, QStringLiteral("所持卡："), edtCardName);
    labelled(figures, 0, 2, QStringLiteral("持卡折扣："), edtCardFee);
    labelled(figures, 0, 4, QStringLiteral("房间费："), edtRoomCharge);
    labelled(figures, 1, 0, QStringLiteral("服务费："), cmbPecCharge);
    labelled(figures, 1, 2, QStringLiteral("全单折扣："), edtPecFee);
    labelled(figures, 1, 4, QStringLiteral("折扣率："), edtRate);
    labelled(figures, 2, 0, QStringLiteral("营业员工："), cmbEarnManager);
    labelled(figures, 2, 2, QStringLiteral("收银员："), cmbSyMan);
    auto *cashierHint = new QLabel(QStringLiteral("收银员工必需选择"), this);
    cashierHint->setStyleSheet(QStringLiteral("color: red"));
    figures->addWidget(cashierHint, 2, 4, 1, 2);
    auto *remarkLabel = new QLabel(QStringLiteral("备注："), this);
    remarkLabel->setBuddy(edtDepiction);
    figures->addWidget(remarkLabel, 3, 0, Qt::AlignRight);
    // The remark spans columns 1 to 5, the rest of the row beside its label.
    figures->addWidget(edtDepiction, 3, 1, 1, 5);
    right->addLayout(figures);

    spbCompute = button(QStringLiteral("spbCompute"), QStringLiteral("计算金额&v"), QStringLiteral("计算金额"));
    spbConfirm = button(QStringLiteral("spbConfirm"), QStringLiteral("确认帐单&c"), QStringLiteral("确认帐单"));
    spbPrint = button(QStringLiteral("spbPrint"), QStringLiteral("打印帐单&x"), QStringLiteral("打印帐单"));
    spbExit = button(QStringLiteral("spbExit"), QStringLiteral("退 出&z"), QStringLiteral("退 出"));
    spbRestore = button(QStringLiteral("spbRestore"), QStringLiteral("还原帐单&q"), QStringLiteral("还原帐单"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {spbCompute, spbConfirm, spbPrint, spbExit})
        buttons->addWidget(b);
    auto *restore = new QVBoxLayout;
    restore->addWidget(spbRestore);
    auto *restoreHint = new QLabel(QStringLiteral("还原有可能丢失数据！"), this);
    restoreHint->setStyleSheet(QStringLiteral("color: red"));
    restore->addWidget(restoreHint);
    buttons->addSpacing(24);
    buttons->addLayout(restore);
    right->addLayout(buttons);

    auto *root = new QHBoxLayout(this);
    // The right side with the bill's lines gets three quarters of the stretch, the left side one
    // quarter.
    root->addLayout(left, 1);
    root->addLayout(right, 3);
    resize(1100, 700);

    // Enter moves on from every control; in the paid amount it also computes.
    for (QWidget *child : findChildren<QWidget *>())
        if (child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(this);
}

// Sees the events of the focusable children before they do. Enter is consumed here, so neither the
// control nor the dialog acts on it. In the paid amount it computes first and then moves on; the
// focus change that follows can compute once more, which gives the same result for the same
// fields.
bool TfrmPayBill::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtPayCharge)
                edtPayChargeEnter();
            focusNextChild();
            return true;
        }
    } else if (watched == edtPayCharge && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Entering or leaving the paid amount computes, but not when a message box comes and goes.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Window activation and popups move the focus without the user entering or leaving the
        // field. Computing then could raise a warning whose closing returns the focus and raises
        // it again.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            edtPayChargeEnter();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- opening ---------------------------------------------------------------------------------

int TfrmPayBill::Open(int destine, const QString &cardName, const QString &startTime, const QString &roomName,
                      const QString &roomTypeName)
{
    // The outcome of Load is not looked at: the dialog also opens for an unknown bill, and
    // confirming and restoring check the two numbers themselves.
    Load(destine, cardName, startTime, roomName, roomTypeName);
    setWindowState(windowState() | Qt::WindowMaximized);
    const int result = appModalRunner().run(*this);
    // Keeps the dialog's own result() equal to the value handed to the caller.
    setResult(result);
    return result;
}

// Fills the dialog for one reservation and returns whether both a bill and its account were found.
// The order matters: the lists must be filled and the lines listed before loadPayment, which
// selects entries in those lists and puts the settled values over the defaults.
bool TfrmPayBill::Load(int destine, const QString &cardName, const QString &startTime, const QString &roomName,
                       const QString &roomTypeName)
{
    destineId = destine;
    // 0 stands for "not found" in both numbers, whether there is no such bill or the lookup
    // failed. The account is looked up only for a real bill number.
    billId = TConsumeInfoObj().GetBillIdOfDestine(destineId).value_or(0);
    account = billId > 0 ? TBillInfoObj().GetAccountOfBill(billId).value_or(0) : 0;

    TFunction lists;
    lists.FillPayMethodCheckList(chkPayMethod);
    // The first method is the default, so that a payment has one; a settled payment replaces it in
    // showPayment.
    chkPayMethod->setChecked(0, true);
    lists.FillStaffList(cmbEarnManager);
    lists.FillStaffList(cmbSyMan);

    TBillAccountInfoObj().ListGroupedBills(account, *SG_GroupBill);
    listLines();
    edtRoomType->setText(roomTypeName);
    edtRoomName->setText(roomName);
    edtBillId->setText(QString::number(billId));
    edtStartTime->setText(startTime);
    edtCardName->setText(cardName);
    capacity = TBillAccountInfoObj().GetRoomCapacity(destineId).value_or(0);
    loadPayment();
    return billId > 0 && account > 0;
}

// Refills the grid from the database and adds the total row. Rows then run: titles in row 0, lines
// from row 1, totals in the last row. readFigures and printReceipt rely on this layout. It must
// run again whenever confirming or restoring has changed the lines' discounts.
void TfrmPayBill::listLines()
{
    TBillInfoObj().ListAccountLines(account, *SG_Bill);
    // Reset first, so that an empty account or a failed charge computation does not keep the goods
    // amount of an earlier fill.
    goods = 0;
    if (SG_Bill->isEmpty())
        return;
    // The totals of these two columns are read back by readFigures as the line discounts and the
    // handwritten amount.
    SG_Bill->AddTotalRow({columnOf(*SG_Bill, Discount), columnOf(*SG_Bill, HandWritten)}, {});
    if (const std::optional<TCharges> charges = TBillAccountInfoObj().ComputeAccountCharges(account)) {
        // The number is kept apart from the cell, so readFigures uses the exact value and not the
        // formatted text.
        goods = charges->Goods();
        const int column = columnOf(*SG_Bill, Price);
        const QString text = TSumGrid::MoneyFormat(goods);
        SG_Bill->setCells(column, SG_Bill->RowCount() - 1, text);
        // The column was sized for the prices; the goods amount is wider.
        const int needed = SG_Bill->fontMetrics().horizontalAdvance(text) + 12;
        if (SG_Bill->ColWidths(column) < needed)
            SG_Bill->setColWidths(column, needed);
    }
}

void TfrmPayBill::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The grids stretch their columns to their width when filled; the first fill ran before the
    // window had its real size, so fill them once more when it first appears.
    if (!shown) {
        shown = true;
        if (account > 0) {
            TBillAccountInfoObj().ListGroupedBills(account, *SG_GroupBill);
            listLines();
        }
    }
}

// Decides between the two modes of the dialog. payment is set only when the reservation is marked
// paid and its payment row can be read; a failed state query counts as not paid. Fields are left
// alone when there is no payment.
void TfrmPayBill::loadPayment()
{
    payment.reset();
    if (!TDestineInfoObj().HasPayState(destineId, StateCode::Paid).value_or(false))
        return;
    TPayBill row;
    if (TPayBillInfoObj().GetPayBill(billId, row))
        payment = row;
    if (payment)
        showPayment();
}

// Puts the stored payment into the input fields and takes over its amount as due. Expects payment
// to hold a row.
void TfrmPayBill::showPayment()
{
    // A paid account shows what was settled, so that a reprint and the cashier agree.
    edtCardFee->setText(amountText(payment->CARD_FEE_CHARGE));
    edtRoomCharge->setText(amountText(payment->ROOM_CHARGE));
    edtPecFee->setText(amountText(payment->PEC_FEE_CHARGE));
    // The rate is not taken from the payment row; it is read from the account's bills, where
    // confirming stored it through ApplyCardDiscount.
    edtRate->setText(amountText(TBillInfoObj().GetCardRateOfAccount(account).value_or(0)));
    // The percentage is worked back from the amounts, because the due amount includes the service
    // charge. With 110 due and a charge of 10 the base is 100, and 10 / 100 * 100 selects the key
    // "10". A base of 0 or less is skipped to avoid a meaningless division.
    const double base = payment->DUE_CHARGE - payment->PEC_CHARGE;
    cmbPecCharge->setCurrentIndex(-1);
    if (payment->PEC_CHARGE > 0 && base > 0)
        cmbPecCharge->SelectKey(QString::number(Checkout::nearest(payment->PEC_CHARGE / base * 100)));
    // A staff member who is not in the list leaves the box without a selection, so that it does
    // not show somebody else.
    if (!cmbEarnManager->SelectKey(QString::number(payment->EARN_MANAGER)))
        cmbEarnManager->setCurrentIndex(-1);
    if (!cmbSyMan->SelectKey(QString::number(payment->SY_MAN)))
        cmbSyMan->setCurrentIndex(-1);
    edtDepiction->setText(payment->DEPICTION);
    // A method that is no longer listed gives -1 and leaves the present tick. Ticking a listed one
    // runs chkPayMethodClickCheck, which unticks the default.
    const qsizetype method = chkPayMethod->ItemKeys().indexOf(QString::number(payment->PAY_METHOD));
    if (method >= 0)
        chkPayMethod->setChecked(int(method), true);
    // Must be set before showAmounts, which writes due into its field.
    due = payment->DUE_CHARGE;
    showAmounts();
}

int TfrmPayBill::servicePercent() const
{
    return cmbPecCharge->currentIndex() < 0 ? 0 : cmbPecCharge->SelectedKey().toInt();
}

// ---- computing -------------------------------------------------------------------------------

std::optional<double> TfrmPayBill::readNumber(TDataTypeEdit *edit, const QString &label)
{
    // Read as typed: the edit's own reading would silently turn a pasted "abc" into 0.
    const QString text = edit->text().trimmed();
    // An empty field means 0, which differs from nullopt: nullopt tells the caller to stop because
    // the user has been warned and the focus is back in the field.
    if (text.isEmpty())
        return 0.0;
    if (!TDataTypeEdit::isNumberText(text)) {
        appMessages().warn(QStringLiteral("%1“%2”不是有效的数字！").arg(label, text), QStringLiteral("注意"));
        edit->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    return text.toDouble();
}

// Collects all the input of the computation, or nothing at all. The fields are read one after the
// other and the first bad one ends the reading, so the user gets one warning at a time. The paid
// amount is not part of it; compute reads that separately.
std::optional<TCheckoutInput> TfrmPayBill::readFigures()
{
    TCheckoutInput input;
    const std::optional<double> card = readNumber(edtCardFee, QStringLiteral("持卡折扣"));
    if (!card)
        return std::nullopt;
    const std::optional<double> room = readNumber(edtRoomCharge, QStringLiteral("房间费"));
    if (!room)
        return std::nullopt;
    const std::optional<double> whole = readNumber(edtPecFee, QStringLiteral("全单折扣"));
    if (!whole)
        return std::nullopt;
    const std::optional<double> rate = readNumber(edtRate, QStringLiteral("折扣率"));
    if (!rate)
        return std::nullopt;
    // The rate is the share paid: "8" typed for 8折 would multiply the items' price instead.
    if (*rate > 1) {
        appMessages().warn(QStringLiteral("折扣率应在0到1之间，如八折为0.8！"), QStringLiteral("注意"));
        edtRate->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    input.cardDiscount = *card;
    input.roomFee = *room;
    input.wholeDiscount = *whole;
    input.rate = *rate;
    input.servicePercent = servicePercent();
    // Without lines the goods, line discounts and lines keep their defaults; the typed figures are
    // still returned, because confirming and printing go on for such an account.
    if (SG_Bill->isEmpty())
        return input;

    // The last row holds the totals, so the lines are rows 1 to total - 1. With three lines
    // RowCount is 5, total is 4 and the loop covers rows 1 to 3.
    const int total = SG_Bill->RowCount() - 1;
    input.goods = goods;
    input.lineDiscounts = cellNumber(*SG_Bill, total, Discount);
    input.handWritten = cellNumber(*SG_Bill, total, HandWritten);
    TBillInfoObj items;
    // Remembers the answer per item, so that an item listed on several rows is looked up once.
    QHash<int, bool> discountable;
    for (int row = 1; row < total; ++row) {
        const int item = SG_Bill->GetCellByTitle(row, ItemId).toInt();
        if (!discountable.contains(item)) {
            const std::optional<bool> fee = items.IsFeeResource(item);
            // A failed lookup gives up the whole reading; guessing whether an item can be
            // discounted would yield a wrong amount.
            if (!fee)
                return std::nullopt;
            discountable.insert(item, *fee);
        }
        input.lines.append({cellNumber(*SG_Bill, row, Price), cellNumber(*SG_Bill, row, Quantity),
                            discountable.value(item)});
    }
    return input;
}

// Updates due and the amount fields, and returns true only when the paid amount could be read. A
// false result does not always mean bad input: an account without lines also gives false and keeps
// the earlier due, so callers check the grid as well. Empty::Quiet suppresses just the "no
// consumption" message; a number that cannot be read still warns.
bool TfrmPayBill::compute(Empty empty)
{
    std::optional<double> paid;
    if (payment) {
        // A paid account is not computed again: its amount is the one settled.
        due = payment->DUE_CHARGE;
    } else if (SG_Bill->isEmpty()) {
        if (empty == Empty::Say)
            appMessages().show(
                {QStringLiteral("注意客户没有消费！"), QStringLiteral("注意"), MessageIcon::None, int(MessageButton::Ok)});
        return false;
    } else {
        const std::optional<TCheckoutInput> input = readFigures();
        if (!input)
            return false;
        // Read before computing, so that a bad paid amount leaves due and amounts as they were.
        paid = readNumber(edtPayCharge, QStringLiteral("付款金额"));
        if (!paid)
            return false;
        amounts = Checkout::compute(*input);
        due = amounts.due;
    }
    // Only a settled account arrives here without a value, because the branch above has already
    // read it for an open one.
    if (!paid)
        paid = readNumber(edtPayCharge, QStringLiteral("付款金额"));
    // The due amount is shown even when the paid amount of a settled account is unreadable; the
    // change is then left as it stands.
    showAmounts();
    if (paid)
        edtBackCharge->setText(wholeText(Checkout::change(*paid, due)));
    return paid.has_value();
}

void TfrmPayBill::showAmounts()
{
    edtDueCharge->setText(wholeText(due));
}

void TfrmPayBill::spbComputeClick()
{
    compute(Empty::Say);
}

// Runs on each focus change of the paid amount, so an account without lines must not bring up a
// message here.
void TfrmPayBill::edtPayChargeEnter()
{
    compute(Empty::Quiet);
}

void TfrmPayBill::chkPayMethodClickCheck(int index)
{
    // The setChecked calls below change items and so come back into this handler; the flag makes
    // those nested calls return at once.
    if (tickingMethod || index < 0)
        return;
    tickingMethod = true;
    // One method only: ticking one unticks the others; the ticked one cannot be unticked.
    const bool ticked = chkPayMethod->Checked(index);
    // With rows 0 and 1, ticking 1 while 0 is ticked leaves only 1. Unticking 1 takes the other
    // branch: row 1 is ticked again and the others keep their state.
    for (int i = 0; i < chkPayMethod->count(); ++i)
        chkPayMethod->setChecked(i, ticked ? i == index : i == index || chkPayMethod->Checked(i));
    tickingMethod = false;
}

// ---- confirming and undoing ------------------------------------------------------------------

TPayBill TfrmPayBill::paymentOf(int bill) const
{
    // Builds the payment row of one bill from figures, due and the selections. On a merged account
    // each bill's row carries the amounts of the whole account, not a share, so the rows must not
    // be added up.
    TPayBill row;
    row.BILL_ID = bill;
    row.BILL_ACCOUNT = account;
    // With nothing ticked value(0) gives an empty key, which is stored as 0.
    row.PAY_METHOD = chkPayMethod->CheckedKeys().value(0).toInt();
    row.CARD_FEE_CHARGE = figures.cardDiscount;
    row.ROOM_CHARGE = figures.roomFee;
    row.PEC_FEE_CHARGE = figures.wholeDiscount;
    // The row receives the amount of the service charge, not its percentage; showPayment works the
    // percentage back from this and DUE_CHARGE.
    row.PEC_CHARGE = Checkout::serviceChargeOf(due, figures.servicePercent);
    row.DUE_CHARGE = due;
    row.REAL_CHARGE = 0;
    // Without a selected employee the id and name keep the row's defaults; the cashier below is
    // treated the same way.
    if (cmbEarnManager->currentIndex() >= 0) {
        row.EARN_MANAGER = cmbEarnManager->SelectedKey().toInt();
        row.EARN_MANAGER_NAME = cmbEarnManager->currentText();
    }
    row.CREATE_DATE = appClock().now();
    row.STATE = StateCode::Valid;
    row.DEPICTION = edtDepiction->text();
    if (cmbSyMan->currentIndex() >= 0) {
        row.SY_MAN = cmbSyMan->SelectedKey().toInt();
        row.SY_MAN_NAME = cmbSyMan->currentText();
    }
    return row;
}

// Names the account and its bills for the audit log, for example "BILL_ACCOUNT=7 BILL_ID=12
// BILL_ID=15".
QString TfrmPayBill::auditKeys(const QList<int> &bills) const
{
    QStringList keys{QStringLiteral("BILL_ACCOUNT=%1").arg(account)};
    for (int bill : bills)
        keys.append(QStringLiteral("BILL_ID=%1").arg(bill));
    return keys.join(QLatin1Char(' '));
}

// Settles all bills of the account in one transaction. The first loop only checks and the second
// writes, so an already paid bill is found before anything changes. Needs figures and due to be
// current. On false, failure holds the text to show.
bool TfrmPayBill::confirmAccount(QString &failure)
{
    // The general text applies to every early return; only the already paid bill replaces it with
    // a more exact one.
    failure = ConfirmFailed;
    TransactionGuard guard;
    if (!guard.active())
        return false;
    const std::optional<QList<int>> bills = TBillInfoObj().GetBillsOfAccount(account);
    if (!bills)
        return false;
    TBillInfoObj lines;
    TPayBillInfoObj payments;
    TConsumeInfoObj consumption;
    TDestineInfoObj reservations;
    TRoomInfo rooms;
    // A bill is never paid twice, not even when another desk paid part of the account meanwhile.
    for (int bill : *bills) {
        const std::optional<bool> paid = payments.HasPayBill(bill);
        // A failed query is not the same as "not paid": it stops the checkout, since going on
        // could pay a bill twice.
        if (!paid)
            return false;
        if (*paid) {
            failure = QStringLiteral("帐单%1已经结过账，不能重复结账！").arg(bill);
            return false;
        }
    }
    for (int bill : *bills) {
        // Room and reservation are looked up for each bill, because merged bills belong to
        // different ones.
        const std::optional<int> room = rooms.GetBillRoomId(bill);
        const std::optional<int> destine = consumption.GetDestineIdOfBill(bill);
        // The chain stops at the first step that fails, and the return then skips the commit, so
        // that bills handled earlier in the loop are not settled on their own.
        if (!room || !destine || !lines.ApplyCardDiscount(bill, figures.rate)
            || !reservations.SetPayState(*destine, StateCode::Paid) || !rooms.ReleaseRoom(*room, *destine)
            || !payments.AddPayBill(paymentOf(bill)))
            return false;
    }
    // The audit entry is written before the commit and is a condition for it: a checkout that
    // cannot be logged is not committed.
    return AuditLog::Write(QStringLiteral("结账"), auditKeys(*bills),
                           QStringLiteral("应收金额:%1 折扣率:%2").arg(wholeText(due), amountText(figures.rate)))
        && guard.commit();
}

// Checks, settles and then reloads. compute refreshes due, and readFigures is called again because
// compute does not hand out the input it used. The paid state is queried afresh, since it may have
// changed after the dialog was loaded.
void TfrmPayBill::spbConfirmClick()
{
    if (billId <= 0 || account <= 0) {
        appMessages().plain(ConfirmFailed);
        return;
    }
    // An account without lines still confirms, with the amount kept from before.
    if (!compute(Empty::Say) && !SG_Bill->isEmpty())
        return;
    const std::optional<TCheckoutInput> input = readFigures();
    if (!input)
        return;
    const std::optional<bool> paid = TDestineInfoObj().HasPayState(destineId, StateCode::Paid);
    if (!paid)
        return;
    if (*paid) {
        appMessages().plain(QStringLiteral("已经结过账！"));
        return;
    }
    // Must come before confirmAccount, which takes the rate from figures and, through paymentOf,
    // the discounts, room fee and service percentage.
    figures = *input;
    QString failure;
    if (!confirmAccount(failure)) {
        appMessages().plain(failure);
        return;
    }
    appMessages().plain(QStringLiteral("结账成功！"));
    // The stored rate has changed the lines, so they are listed again. loadPayment then switches
    // the dialog to the settled amounts, and later computing no longer changes due.
    listLines();
    loadPayment();
}

// Reverses confirmAccount in one transaction: it clears the rate, takes the rooms back into use,
// deletes the payment rows and sets the reservations to consuming again. Like there, the checks
// run over all bills before the first write, and failure holds the text when the result is false.
bool TfrmPayBill::restoreAccount(QString &failure)
{
    failure = RestoreFailed;
    TransactionGuard guard;
    if (!guard.active())
        return false;
    const std::optional<QList<int>> bills = TBillInfoObj().GetBillsOfAccount(account);
    if (!bills)
        return false;
    TRoomInfo rooms;
    // Every room first: an undo that would stop half-way changes nothing at all.
    QList<int> billRooms;
    for (int bill : *bills) {
        const std::optional<int> room = rooms.GetBillRoomId(bill);
        // An unknown room leaves inUse empty, so it ends with the general text just like a failed
        // query.
        const std::optional<bool> inUse = room ? rooms.IsRoomInUse(*room) : std::nullopt;
        if (!inUse)
            return false;
        if (*inUse) {
            failure = QStringLiteral("还原失败！请检查客房编号:%1是否已被占用!").arg(*room);
            return false;
        }
        // Appended once per bill in the same order, so billRooms.at(i) is the room of bills->at(i)
        // in the loop below.
        billRooms.append(*room);
    }
    TBillInfoObj lines;
    TPayBillInfoObj payments;
    TConsumeInfoObj consumption;
    TDestineInfoObj reservations;
    for (qsizetype i = 0; i < bills->size(); ++i) {
        const int bill = bills->at(i);
        const std::optional<int> destine = consumption.GetDestineIdOfBill(bill);
        // A rate of 0.0 takes back the discount that confirming applied. The payment row goes
        // before the reservation is reopened, and a failure at any point leaves the transaction
        // uncommitted.
        if (!destine || !lines.ApplyCardDiscount(bill, 0.0) || !rooms.MarkRoomConsuming(billRooms.at(i))
            || !payments.DeletePayBill(bill) || !reservations.SetPayState(*destine, StateCode::Consuming))
            return false;
    }
    return AuditLog::Write(QStringLiteral("还原帐单"), auditKeys(*bills), QStringLiteral("付款记录已删除，帐单重新打开"))
        && guard.commit();
}

// Undoes a checkout after asking the database for the present state, so that a bill reopened
// elsewhere is not restored again. A failed query ends the action without a message.
void TfrmPayBill::spbRestoreClick()
{
    const std::optional<bool> open = TDestineInfoObj().HasPayState(destineId, StateCode::Consuming);
    if (!open)
        return;
    if (*open || billId <= 0 || account <= 0) {
        appMessages().plain(QStringLiteral("已经还原或未结账！"));
        return;
    }
    QString failure;
    if (!restoreAccount(failure)) {
        appMessages().plain(failure);
        return;
    }
    appMessages().plain(QStringLiteral("还原成功！"));
    // Back to computing from the fields. They still show the settled figures, which the user can
    // change before confirming again; the lines are listed anew because their discount was
    // cleared.
    payment.reset();
    listLines();
}

void TfrmPayBill::spbExitClick()
{
    // The result says nothing about the payment: leaving after a successful checkout also returns
    // Rejected.
    done(QDialog::Rejected);
}

// ---- printing --------------------------------------------------------------------------------

void TfrmPayBill::spbPrintClick()
{
    // A settled bill is printed from its stored payment and needs no computing. An open one is
    // computed first, and its input goes into figures, from which printReceipt takes the discounts
    // and the room fee.
    if (!payment) {
        // An account without lines still prints, with the amount kept from before.
        if (!compute(Empty::Say) && !SG_Bill->isEmpty())
            return;
        const std::optional<TCheckoutInput> input = readFigures();
        if (!input)
            return;
        figures = *input;
    }
    if (!printReceipt())
        appMessages().plain(TPrintObj::PrintErrorText);
}

// Gathers the receipt's data and sends it to the printer; returns false when printing could not
// start or failed. Whether the figures come from payment or from figures, due and amounts depends
// on whether the account is settled.
bool TfrmPayBill::printReceipt()
{
    TPayBillReceipt receipt;
    receipt.customerName = edtServName->text();
    receipt.roomTypeName = edtRoomType->text();
    receipt.roomName = edtRoomName->text();
    receipt.billId = billId;
    receipt.capacity = capacity;
    receipt.printedAt = appClock().now();
    receipt.columnTitles = ReceiptColumns;
    // Meaningful only when the grid has lines; each later use of total is behind an isEmpty check.
    const int total = SG_Bill->RowCount() - 1;
    if (!SG_Bill->isEmpty()) {
        // Grid columns 1 to 4 become titles 0 to 3. The limit of 4 matches the size of
        // ReceiptColumns; a narrower grid keeps the default titles for the rest.
        for (int col = 1; col <= 4 && col < SG_Bill->ColCount(); ++col)
            receipt.columnTitles[col - 1] = SG_Bill->Cells(col, 0).trimmed();
        // Stops before the total row. The quantity is passed twice, as the text shown in the grid
        // and as a number.
        for (int row = 1; row < total; ++row)
            receipt.lines.append({SG_Bill->GetCellByTitle(row, ItemId), SG_Bill->GetCellByTitle(row, ItemName),
                                  cellNumber(*SG_Bill, row, Price), SG_Bill->GetCellByTitle(row, Quantity),
                                  cellNumber(*SG_Bill, row, Quantity)});
        receipt.handWritten = cellNumber(*SG_Bill, total, HandWritten);
    }
    receipt.rateText = edtRate->text();
    if (payment) {
        // A reprint shows what was settled; the lines carry the stored rate as their discount.
        receipt.rateText = amountText(TBillInfoObj().GetCardRateOfAccount(account).value_or(0));
        receipt.cashierName = payment->SY_MAN_NAME;
        // For a settled account the discount comes from the total row, because the lines already
        // carry it; for an open one it comes from the last computation.
        receipt.rateDiscount = SG_Bill->isEmpty() ? 0 : cellNumber(*SG_Bill, total, Discount);
        receipt.cardDiscount = payment->CARD_FEE_CHARGE;
        receipt.roomFee = payment->ROOM_CHARGE;
        receipt.wholeDiscount = payment->PEC_FEE_CHARGE;
        receipt.serviceCharge = payment->PEC_CHARGE;
        receipt.due = payment->DUE_CHARGE;
    } else {
        receipt.cashierName = cmbSyMan->currentIndex() >= 0 ? cmbSyMan->currentText() : QString();
        // Without lines compute leaves amounts untouched, so an earlier discount could still be in
        // there; 0 is printed instead.
        receipt.rateDiscount = SG_Bill->isEmpty() ? 0 : amounts.rateDiscount;
        receipt.cardDiscount = figures.cardDiscount;
        receipt.roomFee = figures.roomFee;
        receipt.wholeDiscount = figures.wholeDiscount;
        // Derived in the same way as in paymentOf, so that a receipt printed before confirming
        // shows the service charge that would be stored.
        receipt.serviceCharge = Checkout::serviceChargeOf(due, figures.servicePercent);
        receipt.due = due;
    }

    TPrintObj print;
    if (!print.BeginDoc(QStringLiteral("帐单%1").arg(billId)))
        return false;
    if (!PayBillReceipt::Print(print, receipt)) {
        // The document is already open at this point, so a failed page has to abort it before
        // returning.
        print.Abort();
        return false;
    }
    // Any outcome other than Failed counts as success, so the caller shows its error text only for
    // a real failure.
    return print.EndDoc() != PrintOutcome::Failed;
}
