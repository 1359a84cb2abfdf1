/*
 * Turns a chosen menu item and the entry fields into a line of the reservation's bill, and deletes
 * marked lines. Tree clicks and quick-key hits both end in choose(), which sets chosenId;
 * clearChosen() resets it to 0, and spbOkClick does not save without it. An event filter on the
 * child controls turns Enter into a step along the tab chain, from quick key to hit list, quantity
 * and the flat confirm field, which saves. LoadDestine must set destineId first, since listing,
 * saving and deleting depend on it. Writes run under a TransactionGuard after a fresh check that
 * the bill is unpaid.
 */
#include "frmConsumeUnit.h"

#include "BillFormKit.h"

#include "AuditLog.h"

#include "ComboKeyBox.h"
#include "ConsumeClassUnit.h"
#include "DataTypeEdit.h"
#include "DestineClassUnit.h"
#include "FormRegistry.h"
#include "ResourceClassUnit.h"
#include "StateCodes.h"
#include "SumGrid.h"
#include "UnitDataConnPool.h"
#include "UnitFunction.h"

#include "AppState.h"
#include "Messages.h"
#include "ModalRunner.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>

TALVORI_REGISTER_FORM(TfrmConsume)

using namespace BillFormKit;

namespace {

const QString SaveFailed = QStringLiteral("保存失败！");
const QString ChooseItem = QStringLiteral("请选择消费项目!");

bool isEnter(const QKeyEvent *key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

bool isMultiLine(const QObject *widget)
{
    return qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

// A number field's value; an empty field counts as whenEmpty (no value: refused), and text that
// is not a finite number is refused.
std::optional<double> numberOf(const QLineEdit *field, std::optional<double> whenEmpty)
{
    const QString text = field->text().trimmed();
    if (text.isEmpty())
        return whenEmpty;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The selected entry of a staff or method box as (key, text); 0 and empty when none.
std::pair<int, QString> selectedEntry(const TComboKeyBox *box)
{
    if (box->ItemIndex() < 0)
        return {0, QString()};
    return {box->SelectedKey().toInt(), box->currentText()};
}

TDataTypeEdit *numberField(const QString &name, const QString &initial, QWidget *parent)
{
    auto *field = new TDataTypeEdit(dtFloat, parent);
    field->setObjectName(name);
    field->setText(initial);
    return field;
}

TComboKeyBox *pickOnlyBox(const QString &name, QWidget *parent)
{
    auto *box = new TComboKeyBox(parent);
    box->setObjectName(name);
    box->setEditable(false);
    box->setMinimumContentsLength(10);
    return box;
}


// Under the unit of work's lock: whether another desk has settled the bill since the window
// opened (then the user is told so). std::nullopt without the lock or after a failed statement.
std::optional<bool> settledMeanwhile(const TransactionGuard &guard, int destineId)
{
    // Three outcomes for the caller: true means stop quietly because the user has been told, false
    // means go on, and no value means report a failure. An inactive guard skips the query
    // altogether.
    const std::optional<bool> paid =
        guard.active() ? TDestineInfoObj().HasPayState(destineId, StateCode::Paid) : std::nullopt;
    if (paid && *paid)
        appMessages().plain(QStringLiteral("已经结过账！"));
    return paid;
}
} // namespace

TfrmConsume::TfrmConsume(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConsume"));
    setWindowTitle(QStringLiteral("点单"));
    resize(1100, 720);
    // The order counts: the lists need their boxes, the tab chain needs its controls, and
    // findChildren reaches only widgets that exist by then. The signals are connected last, so
    // filling the tree chooses nothing.
    buildControls();
    fillLookups();
    setTabChain();

    // The window sees every key before the control that has the focus.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    tvResource->viewport()->installEventFilter(this);

    connect(tvResource, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!tvResource->selectedItems().isEmpty())
            tvResourceClick(); // keyboard moves choose as clicks do
    });
    connect(SG_Quick, &TSumGrid::OnClick, this, &TfrmConsume::SG_QuickClick);
    connect(spbOk, &QPushButton::clicked, this, &TfrmConsume::spbOkClick);
    connect(spbDelete, &QPushButton::clicked, this, &TfrmConsume::spbDeleteClick);
    connect(spbExit, &QPushButton::clicked, this, &TfrmConsume::spbExitClick);
}

TfrmConsume::~TfrmConsume() = default;

void TfrmConsume::buildControls()
{
    auto *root = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    auto *treeHeader = new QLabel(QStringLiteral("消费项目"), this);
    tvResource = new QTreeWidget(this);
    tvResource->setObjectName(QStringLiteral("tvResource"));
    tvResource->setHeaderHidden(true);
    tvResource->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvResource->setSelectionMode(QAbstractItemView::SingleSelection);
    tvResource->setAccessibleName(treeHeader->text());
    treeHeader->setBuddy(tvResource);
    left->addWidget(treeHeader);
    left->addWidget(tvResource, 3);

    auto *quickLine = new QHBoxLayout;
    auto *quickLabel = new QLabel(QStringLiteral("快捷键："), this);
    edtQuickKey = new QLineEdit(this);
    edtQuickKey->setObjectName(QStringLiteral("edtQuickKey"));
    edtQuickKey->setAccessibleName(spokenLabel(quickLabel->text()));
    quickLabel->setBuddy(edtQuickKey);
    quickLine->addWidget(quickLabel);
    quickLine->addWidget(edtQuickKey, 1);
    left->addLayout(quickLine);
    SG_Quick = new TSumGrid(this);
    SG_Quick->setObjectName(QStringLiteral("SG_Quick"));
    SG_Quick->setAccessibleName(QStringLiteral("快捷键结果"));
    SG_Quick->setMuitSelect(false);
    left->addWidget(SG_Quick, 2);
    root->addLayout(left, 2);

    auto *right = new QVBoxLayout;
    labInfo = new QLabel(this);
    labInfo->setObjectName(QStringLiteral("labInfo"));
    QFont infoFont = labInfo->font();
    infoFont.setBold(true);
    labInfo->setFont(infoFont);
    right->addWidget(labInfo);
    SG_Bill = new TSumGrid(this);
    SG_Bill->setObjectName(QStringLiteral("SG_Bill"));
    SG_Bill->setAccessibleName(QStringLiteral("消费明细"));
    SG_Bill->setMuitSelect(false);
    SG_Bill->setStretchCol(true);
    right->addWidget(SG_Bill, 1);

    auto *fields = new QGridLayout;
    edtName = readOnlyField(QStringLiteral("edtName"), this);
    edtNum = numberField(QStringLiteral("edtNum"), QStringLiteral("1"), this);
    // Enter in the quantity lands here; Enter here saves. It takes no room on the screen.
    edtConfirm = new QLineEdit(this);
    edtConfirm->setObjectName(QStringLiteral("edtConfirm"));
    edtConfirm->setAccessibleName(QStringLiteral("按回车确定"));
    // Zero height rather than hide(): a hidden widget would be skipped by the tab chain and could
    // not take the Enter that saves.
    edtConfirm->setFixedHeight(0);
    edtConfirm->setFrame(false);
    edtPrice = numberField(QStringLiteral("edtPrice"), QString(), this);
    // Display only: spbOkClick does not copy the price into the bill line.
    edtPrice->setReadOnly(true);
    edtPrice->setEnabled(false);
    edtRate = numberField(QStringLiteral("edtRate"), QStringLiteral("0"), this);
    cmbDoMethod = pickOnlyBox(QStringLiteral("cmbDoMethod"), this);
    cmbEarnManager = pickOnlyBox(QStringLiteral("cmbEarnManager"), this);
    cmbServManager = pickOnlyBox(QStringLiteral("cmbServManager"), this);
    edtDepiction = new QLineEdit(this);
    edtDepiction->setObjectName(QStringLiteral("edtDepiction"));
    edtDepiction->setMaxLength(100);
    edtServCharge = numberField(QStringLiteral("edtServCharge"), QStringLiteral("0"), this);

    addLabelled(fields, 0, 0, QStringLiteral("名称："), edtName);
    addLabelled(fields, 0, 2, QStringLiteral("数量："), edtNum);
    fields->addWidget(edtConfirm, 1, 3);
    addLabelled(fields, 2, 0, QStringLiteral("价格："), edtPrice);
    // The line's own rate is kept for the checkout's card discount; nobody types it here.
    labRate = addLabelled(fields, 2, 2, QStringLiteral("折扣率："), edtRate);
    // Hidden, yet still read by spbOkClick; the form leaves its initial text "0" alone, so lines
    // are saved with rate 0.
    labRate->hide();
    edtRate->hide();
    addLabelled(fields, 3, 0, QStringLiteral("类别："), cmbDoMethod);
    addLabelled(fields, 3, 2, QStringLiteral("写单员："), cmbEarnManager);
    addLabelled(fields, 4, 0, QStringLiteral("服务员："), cmbServManager);
    addLabelled(fields, 4, 2, QStringLiteral("手写名称："), edtDepiction);
    addLabelled(fields, 5, 0, QStringLiteral("手写金额："), edtServCharge);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    right->addLayout(fields);

    spbOk = button(QStringLiteral("spbOk"), QStringLiteral("确 定&c"), this);
    spbDelete = button(QStringLiteral("spbDelete"), QStringLiteral("删 除&x"), this);
    spbExit = button(QStringLiteral("spbExit"), QStringLiteral("退 出&z"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(spbOk);
    buttons->addWidget(spbDelete);
    buttons->addWidget(spbExit);
    right->addLayout(buttons);
    root->addLayout(right, 3);
}

void TfrmConsume::fillLookups()
{
    TFunction lists;
    lists.FillMenuTree(tvResource, {style()->standardIcon(QStyle::SP_DirIcon),
                                    style()->standardIcon(QStyle::SP_DirOpenIcon),
                                    style()->standardIcon(QStyle::SP_FileIcon)});
    tvResource->setCurrentItem(nullptr);
    tvResource->clearSelection();
    lists.FillDoMethodList(cmbDoMethod);
    lists.FillStaffList(cmbEarnManager);
    lists.FillStaffList(cmbServManager);
}

void TfrmConsume::setTabChain()
{
    // Enter follows this order too, through postTab. edtConfirm must stay right after edtNum, and
    // edtNum right after edtName, because quickGridKey sets the focus on edtName and lets the Tab
    // carry it on to the quantity. edtPrice and edtRate are left out: one is disabled, the other
    // hidden.
    const QList<QWidget *> chain{edtQuickKey, SG_Quick,  edtName,       edtNum, edtConfirm, cmbDoMethod,
                                 cmbEarnManager, cmbServManager, edtDepiction, edtServCharge, spbOk,
                                 spbDelete, spbExit, tvResource, SG_Bill};
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

int TfrmConsume::OpenConsume(int destine, const QString &servName)
{
    LoadDestine(destine, servName);
    setWindowState(windowState() | Qt::WindowMaximized);
    edtQuickKey->setFocus();
    return appModalRunner().run(*this);
}

void TfrmConsume::LoadDestine(int destine, const QString &servName)
{
    destineId = destine;
    listLines();
    // A missing bill shows as number 0. The id is not kept: spbOkClick looks it up again and
    // refuses when it is not above 0.
    const int billId = TBillInfoObj().GetBillIdOfDestine(destineId).value_or(0);
    labInfo->setText(QStringLiteral("客户姓名:") + servName + QStringLiteral("    帐单号:") + QString::number(billId));
}

void TfrmConsume::listLines()
{
    TBillInfoObj().ListDestineLines(destineId, *SG_Bill);
}

void TfrmConsume::clearChosen()
{
    chosenId = 0;
    chosenName.clear();
    edtName->clear();
    edtPrice->clear();
}

void TfrmConsume::choose(int resourceId, const QString &name, const QString &price)
{
    chosenId = resourceId;
    chosenName = name;
    edtName->setText(name);
    edtPrice->setText(price);
    edtRate->setEnabled(TBillInfoObj().IsFeeResource(resourceId).value_or(false));
}

void TfrmConsume::tvResourceClick()
{
    // Cleared first, so the early returns below leave no earlier item that could be saved by
    // mistake.
    clearChosen();
    const QList<QTreeWidgetItem *> selected = tvResource->selectedItems();
    if (selected.isEmpty()) {
        appMessages().inform(QStringLiteral("请到库存管理进行资源录入!"));
        return;
    }
    const QTreeWidgetItem *node = selected.first();
    if (node->data(0, Qt::UserRole).toInt() != TFunction::MenuTreeItem)
        return; // a group or subgroup chooses nothing
    // The id is the node's key, never read out of its text: a name may hold "编号:" or "]".
    const int resourceId = node->data(0, TFunction::MenuTreeKeyRole).toInt();
    TRecourceInfoObj items;
    const std::optional<double> price = items.GetUnitCharge(resourceId);
    if (!price)
        return;
    // The name is the node's text up to the first "[": "Tea [12]" gives "Tea".
    choose(resourceId, node->text(0).section(QLatin1Char('['), 0, 0).trimmed(), QString::number(*price));
    edtQuickKey->setText(items.GetQuickKey(resourceId).value_or(QString()));
}

// Column 0 is the mark box. A click elsewhere has to toggle the mark here, so that either kind of
// click flips it exactly once.
void TfrmConsume::SG_QuickClick(int col, int /*row*/)
{
    // A click on the mark box has toggled the mark already.
    pickQuickRow(col != 0);
}

void TfrmConsume::pickQuickRow(bool toggleMark)
{
    const int row = SG_Quick->Row();
    // Data rows count from 1. An empty list or a first row without a name leaves the choice as it
    // was, so a caller that must tell whether a row was picked calls clearChosen() first.
    if (SG_Quick->isEmpty() || SG_Quick->GetCellByTitle(1, QStringLiteral("名称")).isEmpty() || row < 1)
        return;
    choose(SG_Quick->GetHiddenValue(QStringLiteral("RESOURCE_ID"), row).toInt(),
           SG_Quick->GetCellByTitle(row, QStringLiteral("名称")), SG_Quick->GetCellByTitle(row, QStringLiteral("单价")));
    if (toggleMark)
        SG_Quick->MarkRow(row, !SG_Quick->IsRowSelected(row));
}

void TfrmConsume::quickKeyReleased(const QKeyEvent *key)
{
    // Escape in the hit list puts the focus here on key press, so its release arrives in this
    // field; acting on it would drop the choice and search again.
    if (key->key() == Qt::Key_Escape)
        return;
    clearChosen();
    if (!TRecourceInfoObj().ListResourcesByQuickKey(edtQuickKey->text().trimmed(), *SG_Quick))
        return;
    SG_Quick->setColWidths(0, 64);
    SG_Quick->setColWidths(1, 125);
    SG_Quick->setColWidths(2, 64);
}

bool TfrmConsume::quickGridKey(const QKeyEvent *key)
{
    // Moving in the grid also drops the earlier choice, so chosenId afterwards tells whether this
    // Enter picked a row.
    clearChosen();
    if (key->key() == Qt::Key_Escape) {
        edtQuickKey->setFocus();
        return true;
    }
    if (!isEnter(key))
        return false; // arrows and the rest move in the grid as usual
    pickQuickRow(false);
    // The Tab posted below moves on from the field focused here: after a picked row it goes from
    // edtName to edtNum, after a failed pick from edtQuickKey back to SG_Quick.
    if (chosenId != 0)
        edtName->setFocus();
    else
        edtQuickKey->setFocus();
    postTab();
    return true;
}

bool TfrmConsume::confirmKey(const QKeyEvent *key)
{
    if (isEnter(key))
        spbOkClick();
    // Whatever was pressed, the next entry starts at the quick key; no Tab follows, so it stays there.
    edtQuickKey->setFocus();
    // Each key press is swallowed, so Escape does not close the window from here and typed text
    // does not stay in the field.
    return true;
}

// The Tab goes to the form itself, while eventFilter is installed on its children, so it is not
// caught there and Qt's ordinary focus handling moves to the next control. postEvent takes
// ownership of the event, so it must come from new.
void TfrmConsume::postTab()
{
    // Handled after the key's own handling, from wherever that left the focus.
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

bool TfrmConsume::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the item already selected emits no selection change, so the mouse release is what
    // chooses it again. The tree still gets the event.
    if (watched == tvResource->viewport() && event->type() == QEvent::MouseButtonRelease) {
        tvResourceClick();
        return false;
    }
    // On release the edit already holds the typed character; on press the search would run with
    // the old text.
    if (event->type() == QEvent::KeyRelease && watched == edtQuickKey) {
        quickKeyReleased(static_cast<QKeyEvent *>(event));
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // The grid and the confirm field come before the general Enter rule: both place the focus
    // themselves, and a further Tab would carry it one field too far.
    if (watched == SG_Quick)
        return quickGridKey(key);
    if (watched == edtConfirm)
        return confirmKey(key);
    if (watched == edtQuickKey && key->key() == Qt::Key_Escape)
        return true; // stays in the quick key; the window does not close
    if (isEnter(key) && !isMultiLine(watched))
        postTab();
    return QDialog::eventFilter(watched, event);
}

void TfrmConsume::spbOkClick()
{
    if (tvResource->selectedItems().isEmpty() || chosenId == 0) {
        appMessages().inform(ChooseItem);
        return;
    }
    if (cmbDoMethod->ItemIndex() < 0) {
        appMessages().inform(QStringLiteral("请到营业设置设置点单类别！"));
        return;
    }
    // An empty quantity is refused, while an empty rate or amount counts as 0. Quantity "2" with
    // both others empty gives 2, 0 and 0.
    const std::optional<double> quantity = numberOf(edtNum, std::nullopt);
    const std::optional<double> rate = numberOf(edtRate, 0.0);
    const std::optional<double> amount = numberOf(edtServCharge, 0.0);
    const int billId = TBillInfoObj().GetBillIdOfDestine(destineId).value_or(0);
    const std::optional<int> groupId = TRecourceInfoObj().GetResourceGroupId(chosenId);
    // Nothing is written for a line that would count nothing or belong to no bill.
    if (!quantity || *quantity <= 0 || !rate || !amount || billId <= 0 || !groupId) {
        appMessages().plain(SaveFailed);
        return;
    }

    TBill line;
    line.BILL_ID = billId;
    line.RESOURCE_ID = chosenId;
    line.RESOURCE_NAME = chosenName;
    line.RESOURCE_NUM = *quantity;
    line.RESOURCE_GROUP_ID = *groupId;
    // The member names differ from the captions: FEE_CHARGE takes the "折扣率" field and SERV_CHARGE
    // the "手写金额" field.
    line.FEE_CHARGE = *rate;
    line.SERV_CHARGE = *amount;
    std::tie(line.EARN_MANAGER, line.EARN_MANAGER_NAME) = selectedEntry(cmbEarnManager);
    std::tie(line.SERV_MANAGER, line.SERV_MANAGER_NAME) = selectedEntry(cmbServManager);
    std::tie(line.DO_METHOD, line.DO_METHOD_NAME) = selectedEntry(cmbDoMethod);
    line.STATE = StateCode::Valid;
    line.STA_FLAG = StateCode::StatisticsFlag;
    line.DEPICTION = edtDepiction->text();
    {
        // The guard must exist before settledMeanwhile, which does not query without an active
        // one. It goes out of scope before the lines are listed again.
        TransactionGuard guard;
        const std::optional<bool> paid = settledMeanwhile(guard, destineId);
        if (paid && *paid)
            return;
        // The conditions run in order and stop at the first failure: add the line, write the audit
        // entry, commit. The commit is therefore reached only when both writes have succeeded.
        if (!paid || !TBillInfoObj().AddBillLine(line)
            || !AuditLog::Write(QStringLiteral("点菜"),
                                QStringLiteral("BILL_ID=%1 RESOURCE_ID=%2").arg(billId).arg(chosenId),
                                QStringLiteral("%1 × %2").arg(chosenName).arg(*quantity))
            || !guard.commit()) {
            appMessages().plain(SaveFailed);
            return;
        }
    }
    listLines();
    appMessages().plain(QStringLiteral("保存成功！"));
    cmbEarnManager->setItemIndex(-1);
    cmbServManager->setItemIndex(-1);
    edtDepiction->clear();
    edtQuickKey->setFocus();
}

void TfrmConsume::spbDeleteClick()
{
    const QList<int> marked = SG_Bill->SelectedRows();
    if (SG_Bill->isEmpty() || marked.isEmpty()) {
        appMessages().plain(QStringLiteral("请选择要删除的消费项目！"));
        return;
    }
    // The marked line goes, whatever row the cursor happens to stand on.
    const int rowId = SG_Bill->GetHiddenValue(QStringLiteral("记录号"), marked.first()).toInt();
    // Read before listLines() refills the grid, as the audit entry needs the name of the deleted
    // line.
    const QString itemName = SG_Bill->GetCellByTitle(marked.first(), QStringLiteral("消费项目"));
    {
        TransactionGuard guard;
        const std::optional<bool> paid = settledMeanwhile(guard, destineId);
        if (paid && *paid)
            return;
        // A hidden value that is no number turns into 0 in toInt(), and the test for rowId <= 0
        // stops it before the delete. As in saving, commit() comes last, so a failed audit entry
        // keeps the deletion from being committed.
        if (!paid || rowId <= 0 || !TBillInfoObj().DeleteBillLine(rowId)
            || !AuditLog::Write(QStringLiteral("删除消费项目"), QStringLiteral("BILL.ROW_ID=%1").arg(rowId), itemName)
            || !guard.commit()) {
            appMessages().plain(QStringLiteral("删除失败！"));
            return;
        }
    }
    listLines();
    appMessages().plain(QStringLiteral("删除成功！"));
}

void TfrmConsume::spbExitClick()
{
    // The result is Rejected even after lines were saved: each save has been committed on its own,
    // so leaving undoes nothing.
    reject();
}
