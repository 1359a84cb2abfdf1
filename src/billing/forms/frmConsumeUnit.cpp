/*
 * Runs the ordering window for one reservation: a dish is picked from the menu tree or by quick
 * key, its quantity and extras are filled in, and the line is added to the bill or a marked line
 * deleted. Both ways of picking end in choose(), which sets the chosen id that saveLine() later
 * sends to OrderActions. An event filter on the child widgets steers the keyboard, so that Enter
 * walks from quick key to results, to quantity, to a zero-height confirm field that saves.
 * LoadDestine() must run before lines are listed or saved, because it sets the reservation they
 * belong to. It also starts a follower that re-lists the bill when another desk changes it, and
 * keeps a snapshot of the entry fields by which Esc knows whether something was typed.
 */
#include "frmConsumeUnit.h"

#include "BillFormKit.h"

#include "ComboKeyBox.h"
#include "ConsumeClassUnit.h"
#include "DataTypeEdit.h"
#include "DeskFollower.h"
#include "FormRegistry.h"
#include "OrderActions.h"
#include "ResourceClassUnit.h"
#include "SumGrid.h"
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
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <tuple>

TALVORI_REGISTER_FORM(TfrmConsume)

using namespace BillFormKit;

namespace {

const QString ChooseItem = QStringLiteral("请选择消费项目!");

// Qt reports the main Enter and the keypad's as two different keys; both must count.
bool isEnter(const QKeyEvent *key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

// In these widgets Enter is a line break, so the event filter must not turn it into a step to the
// next field.
bool isMultiLine(const QObject *widget)
{
    return qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

// A number field's value; an empty field counts as whenEmpty (no value: refused), and text that
// is not a finite number is refused.
std::optional<double> numberOf(const QLineEdit *field, std::optional<double> whenEmpty)
{
    // Trimming makes a field of blanks count as empty.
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
    // Without this test the key of "no entry" would depend on what the box returns; 0 with an
    // empty name is what the order line carries for nobody.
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

// A number field read for the line; what is not a number reads as NaN, which the line's bounds
// refuse by the field's name.
double numberOrNaN(const QLineEdit *field, std::optional<double> whenEmpty)
{
    // An empty quantity is passed nullopt and becomes NaN, so it is refused; an empty hand-written
    // amount is passed 0.0 and counts as 0; "abc" becomes NaN in both.
    return numberOf(field, whenEmpty).value_or(std::numeric_limits<double>::quiet_NaN());
}

} // namespace

// The order matters: fillLookups() and setTabChain() use the controls buildControls() makes, and
// the filter reaches just those children that exist when it is installed. The signals are
// connected last, so filling and clearing the tree chooses nothing.
TfrmConsume::TfrmConsume(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConsume"));
    setWindowTitle(QStringLiteral("点单"));
    resize(1100, 720);
    buildControls();
    fillLookups();
    setTabChain();

    // The window sees every key before the control that has the focus.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    // Mouse events of a scrolling widget go to its viewport, not to the tree itself. Installing
    // the same filter on one object twice still calls it once.
    tvResource->viewport()->installEventFilter(this);

    // An emptied selection is passed over on purpose: forgetTreeChoice() clears the tree just
    // after a quick-key dish was chosen, and tvResourceClick() would wipe that choice again.
    connect(tvResource, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!tvResource->selectedItems().isEmpty())
            tvResourceClick(); // keyboard moves choose as clicks do
    });
    connect(SG_Quick, &TSumGrid::OnClick, this, &TfrmConsume::SG_QuickClick);
    connect(spbOk, &QPushButton::clicked, this, &TfrmConsume::spbOkClick);
    connect(spbDelete, &QPushButton::clicked, this, &TfrmConsume::spbDeleteClick);
    connect(spbExit, &QPushButton::clicked, this, &TfrmConsume::spbExitClick);
    // With no openWorkForm set, the button merely closes this window.
    connect(btnOpenMenu, &QPushButton::clicked, this, [this] {
        // The menu editor takes the main window's work area once this window has closed.
        if (appState().openWorkForm)
            appState().openWorkForm(QStringLiteral("TfrmResource"));
        reject();
    });
}

TfrmConsume::~TfrmConsume() = default;

// Only creates and arranges the controls; the tree and the boxes stay empty until fillLookups().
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
    // Shown while the menu holds no dish: where dishes are entered.
    labEmptyMenu = new QLabel(QStringLiteral("菜牌里还没有菜品：请先建立酒菜大类和酒菜类别，"
                                             "再在“酒菜项目”里建立菜品（或用“菜牌还原”导入）。"),
                              this);
    labEmptyMenu->setObjectName(QStringLiteral("labEmptyMenu"));
    labEmptyMenu->setWordWrap(true);
    btnOpenMenu = button(QStringLiteral("btnOpenMenu"), QStringLiteral("酒菜项目"), this);
    left->addWidget(labEmptyMenu);
    left->addWidget(btnOpenMenu);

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
    clearQuickResults();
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
    // The height is zero instead of the field being hidden, because a hidden widget cannot take
    // the focus and Enter in the quantity has to land here.
    edtConfirm->setFixedHeight(0);
    edtConfirm->setFrame(false);
    edtPrice = numberField(QStringLiteral("edtPrice"), QString(), this);
    // The price is for display: choose() fills it and saveLine() does not put it into the order
    // line.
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
    // Though hidden, the field keeps its starting "0" and saveLine() still reads it as the line's
    // rate.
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

// Loads the menu, the order methods and the staff once, when the window is built; a later
// LoadDestine() does not reload them.
void TfrmConsume::fillLookups()
{
    TFunction lists;
    lists.FillMenuTree(tvResource, {style()->standardIcon(QStyle::SP_DirIcon),
                                    style()->standardIcon(QStyle::SP_DirOpenIcon),
                                    style()->standardIcon(QStyle::SP_FileIcon)});
    // The window must open with no dish chosen, so neither a current item nor a selection may
    // remain from the filling.
    tvResource->setCurrentItem(nullptr);
    tvResource->clearSelection();
    // Groups alone do not count as a menu: the walk stops at the first node of the dish kind, and
    // the hint and its button show when there is none.
    bool anyDish = false;
    for (QTreeWidgetItemIterator it(tvResource); *it && !anyDish; ++it)
        anyDish = (*it)->data(0, Qt::UserRole).toInt() == TFunction::MenuTreeItem;
    labEmptyMenu->setVisible(!anyDish);
    btnOpenMenu->setVisible(!anyDish);
    lists.FillDoMethodList(cmbDoMethod);
    lists.FillStaffList(cmbEarnManager);
    lists.FillStaffList(cmbServManager);
}

// The Tab posted for Enter follows this chain, so its order is also the order of entry: from the
// name to the quantity, from the quantity to the confirm field. The price and the rate are left
// out because nobody types there.
void TfrmConsume::setTabChain()
{
    const QList<QWidget *> chain{edtQuickKey, SG_Quick,  edtName,       edtNum, edtConfirm, cmbDoMethod,
                                 cmbEarnManager, cmbServManager, edtDepiction, edtServCharge, spbOk,
                                 spbDelete, spbExit, tvResource, SG_Bill};
    // The pairs have to be linked from front to back, since each call places the second widget
    // right after the first.
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// Loading comes first so that the window appears already filled, and maximise() has to precede the
// showing. Adding and deleting lines leave the window open and its exits here reject, so the
// result does not tell whether something was ordered.
int TfrmConsume::OpenConsume(int destine, const QString &servName)
{
    LoadDestine(destine, servName);
    BillFormKit::maximise(*this);
    edtQuickKey->setFocus();
    return appModalRunner().run(*this);
}

void TfrmConsume::LoadDestine(int destine, const QString &servName)
{
    // Set before anything else, because listLines() reads the reservation from this member.
    destineId = destine;
    listLines();
    // 0 stands for a reservation whose bill could not be found.
    billId = TBillInfoObj().GetBillIdOfDestine(destineId).value_or(0);
    labInfo->setText(QStringLiteral("客户姓名:") + servName + QStringLiteral("    帐单号:") + QString::number(billId));
    // The freshly loaded fields become the state that counts as "nothing typed yet".
    keepEntry();
    // A separate copy of the lines, kept as plain rows, is what followOtherDesks() compares
    // against.
    TBillInfoObj().ListDestineLines(destineId, seenLines);
    if (!follower)
        follower = new DeskFollower(
            this,
            [this](const DeskChange &change) {
                // The ids are read from the members at each change, not captured, so the one
                // follower stays right when LoadDestine() is called again for another reservation.
                return change.mayConcernBills(DeskChange::BillLines | DeskChange::Accounts, {billId})
                    || change.mayConcernReservation(DeskChange::Reservations | DeskChange::Accounts, destineId);
            },
            [this](const DeskChange &) { followOtherDesks(); });
}

// Refills the grid but leaves seenLines alone, so after a line saved or deleted here the next
// reported change finds a difference and lists once more.
void TfrmConsume::listLines()
{
    TBillInfoObj().ListDestineLines(destineId, *SG_Bill);
}

// Re-lists the bill after a change reported by the follower, keeping the user's mark and cursor.
// The entry fields are not touched, so a half-typed line survives.
void TfrmConsume::followOtherDesks()
{
    ResultTable now;
    // A failed read is treated like an unchanged bill: the grid keeps what it shows.
    if (!TBillInfoObj().ListDestineLines(destineId, now) || now.rows == seenLines.rows)
        return; // the bill's lines are as they were
    seenLines = now;
    const QString rowId = QStringLiteral("记录号");
    // Marks are remembered by record number, since row numbers shift. If record 57 is marked in
    // row 3 and another desk deletes row 1, the mark must return on row 2, or a delete would hit
    // the wrong line.
    QSet<QString> marked;
    for (int row : SG_Bill->SelectedRows())
        marked.insert(SG_Bill->GetHiddenValue(rowId, row));
    const QString current = SG_Bill->isEmpty() ? QString() : SG_Bill->GetHiddenValue(rowId, SG_Bill->Row());
    const int column = SG_Bill->Col();
    listLines();
    if (SG_Bill->isEmpty())
        return;
    // Row 0 holds the titles. A remembered record that is gone matches no row, so its mark simply
    // lapses.
    for (int row = 1; row < SG_Bill->RowCount(); ++row) {
        const QString line = SG_Bill->GetHiddenValue(rowId, row);
        if (marked.contains(line))
            SG_Bill->MarkRow(row, true);
        if (!current.isEmpty() && line == current)
            SG_Bill->setCurrentCell(column, row);
    }
}

// An id of 0 means no dish is chosen, and saveLine() refuses to save then. Quantity, staff and
// hand-written fields are kept.
void TfrmConsume::clearChosen()
{
    chosenId = 0;
    chosenName.clear();
    edtName->clear();
    edtPrice->clear();
}

// The one place that sets a dish as chosen, for tree and quick key alike, so id, name and price
// change together. When the fee lookup fails, the rate field is disabled as for a dish without it.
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
    // Cleared before any test, so each early return below leaves nothing chosen rather than the
    // previous dish.
    clearChosen();
    const QList<QTreeWidgetItem *> selected = tvResource->selectedItems();
    if (selected.isEmpty()) {
        appMessages().inform(QStringLiteral("请到库存管理进行资源录入!"));
        return;
    }
    const QTreeWidgetItem *node = selected.first();
    if (node->data(0, Qt::UserRole).toInt() != TFunction::MenuTreeItem) {
        // A group or subgroup chooses nothing, so no quick-key result may look chosen either.
        edtQuickKey->clear();
        clearQuickResults();
        return;
    }
    // The id is the node's key, never read out of its text: a name may hold "编号:" or "]".
    const int resourceId = node->data(0, TFunction::MenuTreeKeyRole).toInt();
    TRecourceInfoObj items;
    // Without a price the dish is not chosen.
    const std::optional<double> price = items.GetUnitCharge(resourceId);
    if (!price)
        return;
    choose(resourceId, node->text(0).section(QLatin1Char('['), 0, 0).trimmed(), QString::number(*price));
    const QString quickKey = items.GetQuickKey(resourceId).value_or(QString());
    // Setting the text does not start a search or undo the choice, because quickKeyReleased()
    // answers key releases and not text changes.
    edtQuickKey->setText(quickKey);
    // The results follow the key shown, with the tree's item marked as the one chosen.
    if (quickKey.trimmed().isEmpty() || !listQuickResults()) {
        clearQuickResults();
        return;
    }
    // Several dishes may be listed for the key, so the row is found by its id and not by its
    // position.
    for (int row = 1; !SG_Quick->isEmpty() && row < SG_Quick->RowCount(); ++row)
        if (SG_Quick->GetHiddenValue(QStringLiteral("RESOURCE_ID"), row).toInt() == resourceId) {
            SG_Quick->setRow(row);
            SG_Quick->MarkRow(row, true);
            break;
        }
}

// Searches for the trimmed key and returns false when the search fails, in which case the columns
// are not resized.
bool TfrmConsume::listQuickResults()
{
    if (!TRecourceInfoObj().ListResourcesByQuickKey(edtQuickKey->text().trimmed(), *SG_Quick))
        return false;
    sizeQuickColumns();
    return true;
}

void TfrmConsume::clearQuickResults()
{
    // Before any search, too, the list says what it will show.
    SG_Quick->ShowTitles({QStringLiteral("名称"), QStringLiteral("单价")});
    sizeQuickColumns();
}

void TfrmConsume::sizeQuickColumns()
{
    SG_Quick->setColWidths(0, 64);
    SG_Quick->setColWidths(1, 125);
    SG_Quick->setColWidths(2, 64);
}

// Empties the tree's selection without losing the chosen dish, as the selection handler ignores an
// empty selection.
void TfrmConsume::forgetTreeChoice()
{
    tvResource->clearSelection();
    tvResource->setCurrentItem(nullptr);
}

void TfrmConsume::SG_QuickClick(int col, int /*row*/)
{
    // A click on the mark box has toggled the mark already.
    pickQuickRow(col != 0);
}

// Takes the dish in the grid's current row. Enter passes false and leaves the marks alone; a click
// outside the mark box passes true and flips the row's mark.
void TfrmConsume::pickQuickRow(bool toggleMark)
{
    const int row = SG_Quick->Row();
    // Rows below 1 are the title row or no row at all, and a blank name in the first row means
    // there is no result to take.
    if (SG_Quick->isEmpty() || SG_Quick->GetCellByTitle(1, QStringLiteral("名称")).isEmpty() || row < 1)
        return;
    choose(SG_Quick->GetHiddenValue(QStringLiteral("RESOURCE_ID"), row).toInt(),
           SG_Quick->GetCellByTitle(row, QStringLiteral("名称")), SG_Quick->GetCellByTitle(row, QStringLiteral("单价")));
    // The quick key's item is the one chosen now; the tree no longer shows another.
    forgetTreeChoice();
    if (toggleMark)
        SG_Quick->MarkRow(row, !SG_Quick->IsRowSelected(row));
}

// Runs on release because by then the press has changed the text. Typing 1 and 2 quickly, with
// both down before either is released, searches for "12" twice. The earlier choice is dropped, as
// it may not fit the new key.
void TfrmConsume::quickKeyReleased(const QKeyEvent *key)
{
    if (key->key() == Qt::Key_Escape)
        return;
    clearChosen();
    forgetTreeChoice();
    listQuickResults(); // a failed search is left at that
}

// Returns true when the key is used up and the grid must not see it.
bool TfrmConsume::quickGridKey(const QKeyEvent *key)
{
    // Moving through the results drops the choice too, so a dish counts as chosen by keyboard only
    // after Enter on its row.
    clearChosen();
    if (key->key() == Qt::Key_Escape) {
        edtQuickKey->setFocus();
        return true;
    }
    if (!isEnter(key))
        return false; // arrows and the rest move in the grid as usual
    pickQuickRow(false);
    // The focus set here is one step before the goal, as the posted Tab moves it on: from the name
    // to the quantity, or, when nothing was chosen, from the quick key back to the results.
    if (chosenId != 0)
        edtName->setFocus();
    else
        edtQuickKey->setFocus();
    postTab();
    return true;
}

bool TfrmConsume::confirmKey(const QKeyEvent *key)
{
    // Whatever was pressed, the next entry starts at the quick key (no Tab follows, so it stays
    // there), unless a refused entry wants correcting.
    if (isEnter(key) && saveLine() != TOrderResult::Field::None)
        return true;
    edtQuickKey->setFocus();
    return true;
}

// The Tab is sent to the window itself, which the filter does not watch, and moves the focus on
// from the field that has it at that time.
void TfrmConsume::postTab()
{
    // Handled after the key's own handling, from wherever that left the focus.
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
}

// Returning true swallows an event and false lets the control handle it as well. The results and
// the confirm field must be dealt with before the general Enter rule, or they would get an extra
// Tab.
bool TfrmConsume::eventFilter(QObject *watched, QEvent *event)
{
    // Needed besides the selection signal: clicking the dish that is already selected changes no
    // selection, yet has to choose it again. The press has already moved the selection by now.
    if (watched == tvResource->viewport() && event->type() == QEvent::MouseButtonRelease) {
        tvResourceClick();
        return false;
    }
    if (event->type() == QEvent::FocusOut && watched == edtQuickKey)
        quickKeysDown.clear(); // released elsewhere
    if (event->type() == QEvent::KeyRelease && watched == edtQuickKey) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A release counts only if its press was seen here too. Enter in the confirm field saves
        // and moves the focus, so its release arrives in the quick key; acting on it would drop
        // the dish just kept for repeating. Auto-repeat is tested first, so a held key stays in
        // the set until it is really let go.
        if (!key->isAutoRepeat() && quickKeysDown.remove(key->key()))
            quickKeyReleased(key);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == edtQuickKey)
        quickKeysDown.insert(key->key());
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
    // The returned field can be ignored, since saveLine() has already put the focus there.
    saveLine();
}

// Adds the entered line and returns the field that was refused. None covers success but also
// refusals that belong to no field, such as no dish chosen, so it must not be read as "saved".
TOrderResult::Field TfrmConsume::saveLine()
{
    if (chosenId == 0) {
        appMessages().inform(ChooseItem);
        return TOrderResult::Field::None;
    }
    if (cmbDoMethod->ItemIndex() < 0) {
        appMessages().inform(QStringLiteral("请到营业设置设置点单类别！"));
        return TOrderResult::Field::None;
    }
    TOrderLine line;
    line.destineId = destineId;
    line.resourceId = chosenId;
    line.resourceName = chosenName;
    // The quantity has no fallback, while an empty rate or hand-written amount below counts as 0.
    line.quantity = numberOrNaN(edtNum, std::nullopt);
    line.rate = numberOrNaN(edtRate, 0.0);
    line.handWrittenAmount = numberOrNaN(edtServCharge, 0.0);
    line.handWrittenName = edtDepiction->text();
    std::tie(line.writerId, line.writerName) = selectedEntry(cmbEarnManager);
    std::tie(line.waiterId, line.waiterName) = selectedEntry(cmbServManager);
    std::tie(line.methodId, line.methodName) = selectedEntry(cmbDoMethod);
    const TOrderResult result = OrderActions::AddLine(line);
    // On a refusal nothing is reset, so the user corrects one field and saves again.
    if (!result.done) {
        appMessages().show(result.message);
        if (QLineEdit *field = fieldOf(result.field)) {
            field->setFocus();
            field->selectAll();
        }
        return result.field;
    }
    listLines();
    appMessages().show(result.message);
    // The same item can be entered again at once; what belonged to this line alone starts over,
    // so a hand-written amount is never charged twice.
    cmbEarnManager->setItemIndex(-1);
    cmbServManager->setItemIndex(-1);
    edtDepiction->clear();
    edtServCharge->setText(QStringLiteral("0"));
    edtQuickKey->setFocus();
    // Must follow the resets, because it snapshots the fields as they now stand. A quantity left
    // at 3 becomes the new starting point, and Esc can close the window again.
    keepEntry();
    return TOrderResult::Field::None;
}

// Works on marks, not on the cursor, and deletes one line per call: the first marked one,
// identified by its hidden record number.
void TfrmConsume::spbDeleteClick()
{
    const QList<int> marked = SG_Bill->SelectedRows();
    if (SG_Bill->isEmpty() || marked.isEmpty()) {
        appMessages().plain(QStringLiteral("请选择要删除的消费项目！"));
        return;
    }
    // The marked line goes, whatever row the cursor happens to stand on.
    const TOrderResult result =
        OrderActions::DeleteLine(destineId, SG_Bill->GetHiddenValue(QStringLiteral("记录号"), marked.first()).toInt(),
                                 SG_Bill->GetCellByTitle(marked.first(), QStringLiteral("消费项目")));
    // The grid is re-listed only after a success, so a refused delete leaves the mark in place.
    if (result.done)
        listLines();
    appMessages().show(result.message);
}

// Gives nullptr for a refusal without a field; the caller then leaves the focus where it is.
QLineEdit *TfrmConsume::fieldOf(TOrderResult::Field field) const
{
    switch (field) {
    case TOrderResult::Field::Quantity: return edtNum;
    case TOrderResult::Field::HandWrittenAmount: return edtServCharge;
    case TOrderResult::Field::None: break;
    }
    return nullptr;
}

// Name and price are left out because they follow the chosen id.
TfrmConsume::Entry TfrmConsume::entry() const
{
    return {edtQuickKey->text(), chosenId,
            edtNum->text(),      cmbDoMethod->ItemIndex(),
            cmbEarnManager->ItemIndex(), cmbServManager->ItemIndex(),
            edtDepiction->text(), edtServCharge->text()};
}

void TfrmConsume::keepEntry()
{
    keptEntry = entry();
}

// Compares contents, not keystrokes: a quantity changed from 1 to 2 and back to 1 is no unsaved
// input, while a dish merely chosen is.
bool TfrmConsume::hasUnsavedInput() const
{
    return entry() != keptEntry;
}

void TfrmConsume::keyPressEvent(QKeyEvent *event)
{
    // Esc would throw away what was typed for the next line: the window stays while there is some.
    if (event->key() == Qt::Key_Escape && hasUnsavedInput()) {
        event->accept();
        return;
    }
    // Esc with nothing typed takes the usual way and closes the dialog. In the quick key and its
    // results Esc does not get this far, as the filter swallows it.
    QDialog::keyPressEvent(event);
}

// Closes without looking at hasUnsavedInput(): unlike Esc, the button is a deliberate way out, and
// what was typed is dropped.
void TfrmConsume::spbExitClick()
{
    reject();
}
