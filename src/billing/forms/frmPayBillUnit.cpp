/*
 * Settles the account of one reservation: it lists the account's lines, works out the amount due
 * from the figures the cashier types, confirms or undoes the payment and prints the receipt. Load
 * finds the bill and account and fills the window; compute then turns the fields into a review
 * from CheckoutActions, which confirming and printing build on. The review, the last accepted
 * figures and the amount due are shared by these steps, and a review holding a payment switches
 * the window to showing what was settled. A fingerprint taken with each listing reveals changes
 * from other desks, and a change not yet seen holds back one confirmation.
 */
#include "frmPayBillUnit.h"

#include "BillFormKit.h"
#include "PayBillReceipt.h"

#include "CheckListKeyBox.h"
#include "ComboKeyBox.h"
#include "DataTypeEdit.h"
#include "FormRegistry.h"
#include "PrintObj.h"
#include "SumGrid.h"
#include "UnitFunction.h"

#include "AccountFingerprint.h"
#include "ConsumeClassUnit.h"
#include "DeskFollower.h"

#include "AppState.h"
#include "Clock.h"
#include "Messages.h"
#include "ModalRunner.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TALVORI_REGISTER_FORM(TfrmPayBill)

namespace {

// These texts must match the column titles of the line grid, because the columns are found by
// title and not by a fixed number.
const QString Discount = QStringLiteral("折扣费");
const QString HandWritten = QStringLiteral("手写金额");
const QString Price = QStringLiteral("单价");
const QString Source = QStringLiteral("来源");

// Drops trailing colons, full-width or plain, so the caption "客房类型：" gives the accessible name
// "客房类型".
QString accessibleLabel(QString label)
{
    while (label.endsWith(QChar(0xFF1A)) || label.endsWith(QLatin1Char(':')))
        label.chop(1);
    return label;
}

// A whole amount without decimals and without "-0".
QString wholeText(double value)
{
    // Negative zero compares equal to 0, so the test swaps it for plain 0.0 before formatting. An
    // amount of 12.6 is shown as "13".
    return QString::number(value == 0 ? 0.0 : value, 'f', 0);
}

// A typed amount shown back in its field.
QString amountText(double value)
{
    // Fifteen significant digits hide binary rounding noise and drop trailing zeros: 0.1 + 0.2
    // comes back as "0.3" and 88.50 as "88.5".
    return QString::number(value, 'g', 15);
}

// Searches the title row from column 1 on and answers 0 when the title is not there. Column 0 is
// therefore never a match, and callers pass the 0 on without testing it.
int columnOf(const TSumGrid &grid, const QString &title)
{
    for (int col = 1; col < grid.ColCount(); ++col)
        if (grid.Cells(col, 0).trimmed() == title)
            return col;
    return 0;
}

} // namespace

TfrmPayBill::TfrmPayBill(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPayBill"));
    setWindowTitle(QStringLiteral("Talvori只记录结帐方式,不提供挂帐会员卡和挂帐功能."));
    buildControls();

    connect(spbCompute, &QPushButton::clicked, this, &TfrmPayBill::spbComputeClick);
    connect(spbConfirm, &QPushButton::clicked, this, &TfrmPayBill::spbConfirmClick);
    connect(spbPrint, &QPushButton::clicked, this, &TfrmPayBill::spbPrintClick);
    connect(spbExit, &QPushButton::clicked, this, &TfrmPayBill::spbExitClick);
    connect(spbRestore, &QPushButton::clicked, this, &TfrmPayBill::spbRestoreClick);
    // Row 0 holds the titles and keeps its colour; lines whose source cell reads "合并" are drawn
    // red to stand out from the rest.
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

// The controls are created in the order the cashier walks through them: no tab order is set here,
// so Tab and Enter follow the order of creation. The event filter goes on last, to the children
// that exist by then; a control created after that loop would not move on with Enter.
void TfrmPayBill::buildControls()
{
    // Each call fills two neighbouring grid columns, the caption at col and the control at col +
    // 1, which is why the calls below use columns 0, 2 and 4.
    const auto labelled = [this](QGridLayout *grid, int row, int col, const QString &caption, QWidget *control) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(control);
        grid->addWidget(label, row, col, Qt::AlignRight);
        grid->addWidget(control, row, col + 1);
    };

    // Left: payment method, the bill's facts, merged bills, the amounts.
    chkPayMethod = new TCheckListKeyBox(this);
    chkPayMethod->setObjectName(QStringLiteral("chkPayMethod"));
    // With a single choice, the first checked key is the payment method, and spbConfirmClick reads
    // just that one.
    chkPayMethod->setSingleChoice(true);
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
    QFont amountFont = edtDueCharge->font();
    amountFont.setPointSizeF(amountFont.pointSizeF() * 1.5);
    amountFont.setBold(true);
    // The casts give the braced list one element type; the paid amount is a TDataTypeEdit while
    // the other two are plain line edits, and the loop could not deduce a type from the mix.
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
    labChanged = new QLabel(this);
    labChanged->setObjectName(QStringLiteral("labChanged"));
    labChanged->setWordWrap(true);
    labChanged->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    labChanged->hide();
    left->addWidget(labChanged);

    // Right: the customer's name for the receipt, the account's lines, the checkout figures.
    edtServName = new QLineEdit(this);
    edtServName->setObjectName(QStringLiteral("edtServName"));
    edtServName->setAccessibleName(QStringLiteral("客户名称"));
    SG_Bill = new TSumGrid(this);
    SG_Bill->setObjectName(QStringLiteral("SG_Bill"));
    SG_Bill->setAccessibleName(QStringLiteral("消费明细"));
    SG_Bill->setStretchCol(true);
    edtCardName = readOnlyField(QStringLiteral("edtCardName"), QStringLiteral("所持卡："));
    // Disabled as well as read-only, so the focus skips the card name when Enter or Tab moves on.
    edtCardName->setEnabled(false);
    edtCardFee = numberField(QStringLiteral("edtCardFee"), QStringLiteral("持卡折扣："), QStringLiteral("0"));
    edtRoomCharge = numberField(QStringLiteral("edtRoomCharge"), QStringLiteral("房间费："), QStringLiteral("0"));
    cmbPecCharge = new TComboKeyBox(this);
    cmbPecCharge->setObjectName(QStringLiteral("cmbPecCharge"));
    cmbPecCharge->setAccessibleName(QStringLiteral("服务费"));
    // Key and text are the same number, 5 to 100 in steps of 5, so the selected key converts
    // straight to the percentage. showPayment relies on these keys too when it selects a settled
    // percentage.
    for (int percent = 5; percent <= 100; percent += 5)
        cmbPecCharge->AddKeyItem(QString::number(percent), QString::number(percent));
    // No selection stands for no service charge; servicePercent reads it as 0.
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
    root->addLayout(left, 1);
    root->addLayout(right, 3);
    resize(1100, 700);

    // Enter moves on from every control; in the paid amount it also computes.
    for (QWidget *child : findChildren<QWidget *>())
        if (child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(this);
}

bool TfrmPayBill::eventFilter(QObject *watched, QEvent *event)
{
    // The room fee and the discount rate are not among these, so a change to them counts from the
    // next computation on and does not start one itself.
    const bool figure = watched == edtPayCharge || watched == edtCardFee || watched == edtPecFee;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // A refused figure keeps the cursor; leaving it after computing computes no more.
            if (figure && !compute(Empty::Quiet))
                return true;
            // Moving the focus sends the focus events before focusNextChild returns. The flag
            // keeps the branch below from computing a second time, on leaving this field or on
            // entering the paid amount.
            movingOn = true;
            focusNextChild();
            movingOn = false;
            return true;
        }
    } else if (figure && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Entering or leaving the paid amount computes, and leaving a discount refuses one larger
        // than the bill at once; not when a message box comes and goes.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool leaving = event->type() == QEvent::FocusOut;
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !movingOn
            && (watched == edtPayCharge || leaving))
            edtPayChargeEnter();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- opening ---------------------------------------------------------------------------------

int TfrmPayBill::Open(int destine, const QString &cardName, const QString &startTime, const QString &roomName,
                      const QString &roomTypeName)
{
    // The answer of Load is not used, so the window also opens for a reservation without a bill or
    // account; spbConfirmClick turns that case away itself.
    Load(destine, cardName, startTime, roomName, roomTypeName);
    BillFormKit::maximise(*this);
    // Load has to come first, since run returns when the window is closed.
    const int result = appModalRunner().run(*this);
    setResult(result);
    return result;
}

// Fills the whole window for one reservation and tells whether both a bill and its account were
// found. The ids come first because everything below asks by them, and the staff and method lists
// must be filled before loadPayment, which selects entries in them for a paid account.
bool TfrmPayBill::Load(int destine, const QString &cardName, const QString &startTime, const QString &roomName,
                       const QString &roomTypeName)
{
    destineId = destine;
    // 0 stands for "no bill" and, on the next line, "no account", whether none exists or the query
    // gave no answer. The later checks for greater than 0 depend on this.
    billId = TConsumeInfoObj().GetBillIdOfDestine(destineId).value_or(0);
    account = billId > 0 ? TBillInfoObj().GetAccountOfBill(billId).value_or(0) : 0;

    TFunction lists;
    lists.FillPayMethodCheckList(chkPayMethod);
    // The first method is ticked as a start; for a paid account loadPayment replaces it with the
    // method that was used.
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
    // Needed for the receipt; 0 when the capacity cannot be read.
    capacity = TBillAccountInfoObj().GetRoomCapacity(destineId).value_or(0);
    loadPayment();
    // Created once, even if Load runs again. The callbacks read the members at the time of a
    // change, so they go by the bills listed last and not by those of the first call.
    if (!follower && account > 0)
        follower = new DeskFollower(
            this,
            [this](const DeskChange &change) {
                return change.mayConcernBills(DeskChange::BillLines | DeskChange::Accounts | DeskChange::Payments,
                                              listedBills)
                    || change.concerns(DeskChange::Reservations | DeskChange::Rooms);
            },
            [this](const DeskChange &) { followOtherDesks(); });
    return billId > 0 && account > 0;
}

// Refills the line grid together with the fingerprint and the bill numbers that belong to it. Call
// it after any change to the account: followOtherDesks compares with this fingerprint, and an old
// one would report a change already on screen.
void TfrmPayBill::listLines()
{
    // Read before the lines: a change in between makes the next comparison differ, never agree.
    listedFingerprint = AccountFingerprint::of(account).value_or(QByteArray());
    listedBills = TBillInfoObj().GetBillsOfAccount(account).value_or(QList<int>());
    TBillInfoObj().ListAccountLines(account, *SG_Bill);
    // An empty account gets no total row, and the code below may then count on the last row being
    // the total.
    if (SG_Bill->isEmpty())
        return;
    // The total row sums the discounts and the handwritten amounts. Unit prices cannot be summed
    // the same way, as they leave out the quantities, so that cell gets the account's goods amount
    // instead.
    SG_Bill->AddTotalRow({columnOf(*SG_Bill, Discount), columnOf(*SG_Bill, HandWritten)}, {});
    if (const std::optional<TCharges> charges = TBillAccountInfoObj().ComputeAccountCharges(account)) {
        const int column = columnOf(*SG_Bill, Price);
        const QString text = TSumGrid::MoneyFormat(charges->Goods());
        // The last row is the total row just added, so this must stay after AddTotalRow; before
        // it, the text would overwrite the price of the last line.
        SG_Bill->setCells(column, SG_Bill->RowCount() - 1, text);
        SG_Bill->FitColumns(); // the columns were sized for the prices; the goods amount is wider
    }
}

// Show events after the first, such as the one when a minimised window is restored, leave the
// grids as they are.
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

// Runs for changes that may concern this account; comparing fingerprints decides whether they do.
// When the fingerprint cannot be read the window stays as it is.
void TfrmPayBill::followOtherDesks()
{
    const std::optional<QByteArray> now = AccountFingerprint::of(account);
    if (!now || *now == listedFingerprint)
        return; // nothing of this account changed
    // Must be noted before loadPayment, which clears the review. It is true when an amount for an
    // unpaid account was on display, and just then is a new amount worked out.
    const bool computed = review && !review->payment;
    TBillAccountInfoObj().ListGroupedBills(account, *SG_GroupBill);
    listLines();
    loadPayment();
    // The amount follows the lines, with the figures of the last computation.
    if (computed && !paid()) {
        // Uses the figures accepted last and not the fields, so input the cashier is still typing
        // is neither read nor refused with a message in the middle of the work.
        std::optional<TCheckoutReview> again = CheckoutActions::Review(destineId, typed);
        if (again && again->refusal == CheckoutRefusal::None) {
            review = std::move(again);
            due = review->amounts.due;
            showAmounts();
            const QString paidText = edtPayCharge->text().trimmed();
            // Checked here without readNumber, which would open a message box and move the focus.
            // Text that is no number leaves the refund as it was.
            if (TDataTypeEdit::isNumberText(paidText))
                edtBackCharge->setText(wholeText(Checkout::change(paidText.toDouble(), due)));
        }
    }
    noteChangedElsewhere();
}

// Shows the notice and sets the flag that makes the next confirmation of an unpaid account stop
// once. The notice stays until spbConfirmClick hides it.
void TfrmPayBill::noteChangedElsewhere()
{
    changedUnseen = true;
    labChanged->setText(Checkout::refusalText(CheckoutRefusal::ChangedElsewhere, typed, {}));
    labChanged->setAccessibleName(labChanged->text());
    labChanged->show();
}

// Asks afresh whether the account is paid. Clearing the review first means that an unpaid account,
// or a failed reading, leaves paid() false; callers must then compute again before they use the
// review.
void TfrmPayBill::loadPayment()
{
    review.reset();
    if (billId <= 0)
        return;
    // A paid account reviews as settled, whatever the figures.
    std::optional<TCheckoutReview> loaded = CheckoutActions::Review(destineId, {});
    // A review without a payment is dropped, since it was made with empty figures and not with
    // those in the fields.
    if (loaded && loaded->payment) {
        review = std::move(loaded);
        showPayment();
    }
}

// Needs a review that holds a payment; loadPayment sees to that before the call. The fields are
// overwritten with the settled figures, including anything typed in them.
void TfrmPayBill::showPayment()
{
    // A paid account shows what was settled, so that a reprint and the cashier agree.
    const TPayBill &payment = *review->payment;
    edtCardFee->setText(amountText(payment.CARD_FEE_CHARGE));
    edtRoomCharge->setText(amountText(payment.ROOM_CHARGE));
    edtPecFee->setText(amountText(payment.PEC_FEE_CHARGE));
    edtRate->setText(amountText(TBillInfoObj().GetCardRateOfAccount(account).value_or(0)));
    // The payment holds the service charge as an amount, so the percentage is worked back from it:
    // 220 due with 20 of service leaves a base of 200, and 20 / 200 * 100 selects the key "10".
    const double base = payment.DUE_CHARGE - payment.PEC_CHARGE;
    cmbPecCharge->setCurrentIndex(-1);
    // A base of 0 or less would make the division meaningless, so the box then stays without a
    // selection.
    if (payment.PEC_CHARGE > 0 && base > 0)
        cmbPecCharge->SelectKey(QString::number(Checkout::nearest(payment.PEC_CHARGE / base * 100)));
    // When the key is not in the list the box is emptied, so that an earlier selection is not
    // taken for the person on the payment. The cashier below is treated alike.
    if (!cmbEarnManager->SelectKey(QString::number(payment.EARN_MANAGER)))
        cmbEarnManager->setCurrentIndex(-1);
    if (!cmbSyMan->SelectKey(QString::number(payment.SY_MAN)))
        cmbSyMan->setCurrentIndex(-1);
    edtDepiction->setText(payment.DEPICTION);
    chkPayMethod->ChooseKey(QString::number(payment.PAY_METHOD));
    // Taken from the payment and not computed, so that compute works out the refund from the
    // amount that was settled.
    due = payment.DUE_CHARGE;
    showAmounts();
}

// Tells what the last review found, not the state at this moment; where another desk may have paid
// or undone the bill, loadPayment has to run first.
bool TfrmPayBill::paid() const
{
    return review && review->payment;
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
    // A blank field counts as 0, while text that is no number gives no value at all, so callers
    // can tell the two apart.
    if (text.isEmpty())
        return 0.0;
    if (!TDataTypeEdit::isNumberText(text)) {
        // Both values go into one arg call, which replaces the markers in a single pass; a "%1" or
        // "%2" typed into the field is shown as typed.
        appMessages().warn(QStringLiteral("%1“%2”不是有效的数字！").arg(label, text), QStringLiteral("注意"));
        edit->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    return text.toDouble();
}

// Each field is read just when the one before it could be read. With "abc" as the card discount
// the other three are skipped, so one message appears and the cursor stays at the first bad field.
std::optional<TCheckoutFigures> TfrmPayBill::readFigures()
{
    TCheckoutFigures figures;
    const std::optional<double> card = readNumber(edtCardFee, QStringLiteral("持卡折扣"));
    const std::optional<double> room = card ? readNumber(edtRoomCharge, QStringLiteral("房间费")) : std::nullopt;
    const std::optional<double> whole = room ? readNumber(edtPecFee, QStringLiteral("全单折扣")) : std::nullopt;
    const std::optional<double> rate = whole ? readNumber(edtRate, QStringLiteral("折扣率")) : std::nullopt;
    if (!rate)
        return std::nullopt;
    figures.cardDiscount = *card;
    figures.roomFee = *room;
    figures.wholeDiscount = *whole;
    figures.rate = *rate;
    figures.servicePercent = servicePercent();
    return figures;
}

// Shows the refusal and then puts the cursor in the field it is about; refusals about anything
// else leave the focus alone.
void TfrmPayBill::refuse(CheckoutRefusal refusal, const QString &text)
{
    appMessages().warn(text, QStringLiteral("注意"));
    TDataTypeEdit *field = refusal == CheckoutRefusal::Rate           ? edtRate
                         : refusal == CheckoutRefusal::CardDiscount   ? edtCardFee
                         : refusal == CheckoutRefusal::WholeDiscount  ? edtPecFee
                                                                      : nullptr;
    if (field)
        field->setFocus(Qt::OtherFocusReason);
}

// The one way from the fields to an amount, used by the button, the focus changes, confirming and
// printing. For an unpaid account it replaces the review, the accepted figures and the amount due
// together, and only after the figures passed, so a refusal leaves the last accepted ones. For a
// paid account it just works out the refund. True means that a review is set and the paid amount
// could be read.
bool TfrmPayBill::compute(Empty empty)
{
    if (!paid()) {
        // The Empty argument decides about this notice alone; bad numbers and refused figures are
        // reported in both modes.
        if (SG_Bill->isEmpty() && empty == Empty::Say)
            appMessages().show(
                {QStringLiteral("注意客户没有消费！"), QStringLiteral("注意"), MessageIcon::None, int(MessageButton::Ok)});
        const std::optional<TCheckoutFigures> figures = readFigures();
        const std::optional<double> paidAmount =
            figures ? readNumber(edtPayCharge, QStringLiteral("付款金额")) : std::nullopt;
        // Also catches unreadable figures, since the paid amount is not read without them.
        if (!paidAmount)
            return false;
        // An account without lines still charges its room fee.
        std::optional<TCheckoutReview> computed = CheckoutActions::Review(destineId, *figures);
        if (!computed)
            return false;
        if (computed->refusal != CheckoutRefusal::None) {
            refuse(computed->refusal, computed->refusalText);
            return false;
        }
        review = std::move(computed);
        typed = *figures;
        due = review->amounts.due;
        // The amount comes from lines the grid does not show yet: show them, and say why.
        if (review->fingerprint != listedFingerprint) {
            TBillAccountInfoObj().ListGroupedBills(account, *SG_GroupBill);
            listLines();
            noteChangedElsewhere();
        }
    }
    // Read again here because a paid account skips the reading above. For an unpaid one the text
    // has already passed, so no second message appears.
    const std::optional<double> paidAmount = readNumber(edtPayCharge, QStringLiteral("付款金额"));
    showAmounts();
    if (paidAmount)
        edtBackCharge->setText(wholeText(Checkout::change(*paidAmount, due)));
    return paidAmount.has_value();
}

void TfrmPayBill::showAmounts()
{
    // The rounding is for display; the amount due itself keeps its value.
    edtDueCharge->setText(wholeText(due));
}

void TfrmPayBill::spbComputeClick()
{
    compute(Empty::Say);
}

// Called from eventFilter for the paid amount and for the two discounts, without the notice about
// an empty bill.
void TfrmPayBill::edtPayChargeEnter()
{
    compute(Empty::Quiet);
}

void TfrmPayBill::chkPayMethodClickCheck(int index)
{
    // One method only, and the one ticked is the one highlighted (the list keeps both so).
    chkPayMethod->Choose(index);
}

// ---- confirming and undoing ------------------------------------------------------------------

void TfrmPayBill::spbConfirmClick()
{
    // Without a bill or an account there is nothing to review or settle, so this comes before any
    // reading.
    if (billId <= 0 || account <= 0) {
        appMessages().plain(QStringLiteral("结账失败！"));
        return;
    }
    // Whether it is paid now, not when the window opened: another desk may have undone it.
    loadPayment();
    // A paid account gets past this too and is left to CheckoutActions::Confirm to answer.
    if (!compute(Empty::Say))
        return;
    // The cashier sees the changed bill and its new amount before anything is settled.
    const QString changedText = Checkout::refusalText(CheckoutRefusal::ChangedElsewhere, typed, {});
    // Tested after compute, because compute may itself find changed lines and set the flag. The
    // flag is cleared here, so the next press goes through unless the bill has changed again.
    if (changedUnseen && !paid()) {
        changedUnseen = false;
        labChanged->hide();
        appMessages().warn(changedText, QStringLiteral("注意"));
        return;
    }
    TCheckoutRequest request;
    request.destineId = destineId;
    // The state of the account that the displayed amount rests on; it lets the confirmation notice
    // a change made after the computation and answer with ChangedElsewhere.
    request.seen = review ? review->fingerprint : QByteArray();
    request.figures = typed;
    // With nothing ticked, value(0) yields a default entry and the method becomes 0.
    request.payMethod = chkPayMethod->CheckedKeys().value(0).toInt();
    if (cmbEarnManager->currentIndex() >= 0) {
        request.earnManager = cmbEarnManager->SelectedKey().toInt();
        request.earnManagerName = cmbEarnManager->currentText();
    }
    if (cmbSyMan->currentIndex() >= 0) {
        request.cashier = cmbSyMan->SelectedKey().toInt();
        request.cashierName = cmbSyMan->currentText();
    }
    request.remark = edtDepiction->text();
    const TCheckoutResult result = CheckoutActions::Confirm(request);
    if (result.refusal == CheckoutRefusal::ChangedElsewhere) {
        // Changed in the moment between the amount shown and the write: shown anew, nothing settled.
        TBillAccountInfoObj().ListGroupedBills(account, *SG_GroupBill);
        listLines();
        loadPayment();
        if (!paid())
            compute(Empty::Quiet);
        // Cleared after the computation above, which may have set it again; the message that
        // follows tells the cashier, so the next press is not held back a second time for the same
        // change.
        changedUnseen = false;
        labChanged->hide();
        appMessages().warn(result.text, QStringLiteral("注意"));
        return;
    }
    if (result.refusal != CheckoutRefusal::None) {
        refuse(result.refusal, result.text);
        return;
    }
    appMessages().plain(result.text);
    // The text is shown either way, but the window is reloaded just when something was settled;
    // otherwise the typed figures stay for another try.
    if (!result.done)
        return;
    listLines();
    // Brings the new payment into the review, so the fields show the settled figures and printing
    // from now on is a reprint.
    loadPayment();
}

void TfrmPayBill::spbRestoreClick()
{
    const TCheckoutResult result = CheckoutActions::Undo(destineId);
    appMessages().plain(result.text);
    if (!result.done)
        return;
    // Without the review the account counts as unpaid here, and the next computation reads the
    // fields again. They still hold the settled figures as a starting point.
    review.reset();
    listLines();
}

void TfrmPayBill::spbExitClick()
{
    // The result says nothing about whether a payment was made in this window.
    done(QDialog::Rejected);
}

// ---- printing --------------------------------------------------------------------------------

void TfrmPayBill::spbPrintClick()
{
    // Another desk may have paid or undone the bill since, and that decides which figures are
    // printed. An unpaid bill can be printed as well, with the figures just computed.
    loadPayment();
    if (!compute(Empty::Say))
        return;
    if (!printReceipt())
        appMessages().plain(TPrintObj::PrintErrorText);
}

// Needs a review, which a successful compute guarantees; both branches read it without a test.
// False means that the printing failed.
bool TfrmPayBill::printReceipt()
{
    TPayBillReceipt receipt;
    receipt.customerName = edtServName->text();
    receipt.roomTypeName = edtRoomType->text();
    receipt.roomName = edtRoomName->text();
    receipt.billId = billId;
    receipt.capacity = capacity;
    receipt.printedAt = appClock().now();
    if (paid()) {
        const TPayBill &payment = *review->payment;
        // A reprint shows what was settled: the rate stored on the lines, the payment's figures.
        const TCheckoutFigures settled{payment.CARD_FEE_CHARGE, payment.ROOM_CHARGE, payment.PEC_FEE_CHARGE,
                                       TBillInfoObj().GetCardRateOfAccount(account).value_or(0), 0};
        PayBillReceipt::Fill(receipt, *review, settled, amountText(settled.rate));
        // The name comes from the payment, as the box may have another selection by now or lack
        // that person.
        receipt.cashierName = payment.SY_MAN_NAME;
    } else {
        // The rate goes along as the text in its field, so it is printed as the cashier wrote it.
        PayBillReceipt::Fill(receipt, *review, typed, edtRate->text());
        receipt.cashierName = cmbSyMan->currentIndex() >= 0 ? cmbSyMan->currentText() : QString();
    }

    TPrintObj print;
    if (!print.BeginDoc(QStringLiteral("帐单%1").arg(billId)))
        return false;
    // A document that was begun must be ended or aborted; a failure halfway drops it.
    if (!PayBillReceipt::Print(print, receipt)) {
        print.Abort();
        return false;
    }
    // Every outcome other than Failed counts as success, so the caller shows its error message for
    // real failures alone.
    return print.EndDoc() != PrintOutcome::Failed;
}
