/*
 * Lists the sold lines of a day range with their charges and a chart of the best-selling items,
 * narrowed by a menu item from the tree and by at most one of room type, room or customer. The
 * click handlers only change that choice; nothing is queried until statistics() runs. It reads
 * resourceId and filter(), fills the grid, lets finishSoldLines() add the totals, and draws the
 * chart last. Choosing a room type, room or customer clears the other two, while resourceId lasts
 * until another node is clicked or the tree loses the focus.
 */
#include "frmStaUnit.h"

#include "ComboKeyBox.h"
#include "FormRegistry.h"
#include "ReportChart.h"
#include "ReportClassUnit.h"
#include "SumGrid.h"
#include "UnitFunction.h"
#include "frmChooseServUnit.h"

#include <QDateEdit>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

TALVORI_REGISTER_FORM(TfrmSta)

namespace {

const QString ChartTitle = QStringLiteral("销售额前十的消费项目");

} // namespace

TfrmSta::TfrmSta(QWidget *parent)
    : TReportForm(QStringLiteral("frmSta"), parent)
{
    setWindowTitle(QStringLiteral("消费统计"));
    resize(1024, 712);
    buildControls();
    // Needs the controls built above, since statistics() reads the pickers, both combos and the
    // customer field.
    staClick();
}

TfrmSta::~TfrmSta() = default;

void TfrmSta::buildControls()
{
    QHBoxLayout *row = addControlRow();
    addDateRange(row, QStringLiteral("选择查询日期："));
    cmbRoomType = new TComboKeyBox(this);
    cmbRoomType->setObjectName(QStringLiteral("cmbRoomType"));
    cmbRoomType->setMinimumContentsLength(8);
    addLabelled(row, QStringLiteral("选择房台大类："), cmbRoomType);
    cmbRoom = new TComboKeyBox(this);
    cmbRoom->setObjectName(QStringLiteral("cmbRoom"));
    cmbRoom->setMinimumContentsLength(8);
    addLabelled(row, QStringLiteral("房台编号："), cmbRoom);
    row->addStretch(1);

    row = addControlRow();
    edtServName = new QLineEdit(this);
    edtServName->setObjectName(QStringLiteral("edtServName"));
    edtServName->setReadOnly(true);
    addLabelled(row, QStringLiteral("客户姓名："), edtServName);
    connect(addButton(row, QStringLiteral("选择客户&c"), QStringLiteral("spbChooseServ")), &QPushButton::clicked, this,
            &TfrmSta::spbChooseServClick);
    row->addSpacing(24);
    addStaButton(row, QStringLiteral("统 计&x"), QStringLiteral("spbSta"));
    addExitButton(row, QStringLiteral("退 出&z"), QStringLiteral("spbExit"));
    row->addStretch(1);

    tvResource = new QTreeWidget(this);
    tvResource->setObjectName(QStringLiteral("tvResource"));
    tvResource->setAccessibleName(QStringLiteral("酒菜目录"));
    tvResource->setHeaderHidden(true);
    tvResource->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvResource->setMinimumWidth(180);
    // Lets eventFilter() see the tree lose the focus, which is where resourceId is reset.
    tvResource->installEventFilter(this);
    addResultArea(true, tvResource);

    TFunction lists;
    lists.FillMenuTree(tvResource);
    lists.FillRoomTypeList(cmbRoomType);
    lists.FillAllRoomList(cmbRoom);
    // The first statistics are of everything: neither list starts with a choice.
    cmbRoomType->setCurrentIndex(-1);
    cmbRoom->setCurrentIndex(-1);

    connect(tvResource, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { tvResourceClick(node); });
    // activated comes only from the user's choice, not from setCurrentIndex(), so the handlers can
    // reset each other's combo without setting off a chain of calls.
    connect(cmbRoomType, &QComboBox::activated, this, &TfrmSta::cmbRoomTypeSelect);
    connect(cmbRoom, &QComboBox::activated, this, &TfrmSta::cmbRoomSelect);
    connect(grid(), &TSumGrid::OnClick, this, &TfrmSta::SG_StaClick);
}

void TfrmSta::tvResourceClick(QTreeWidgetItem *node)
{
    // The id lives in the node itself: an item's name may hold brackets of its own ("啤酒[瓶]").
    const bool item = node && node->data(0, Qt::UserRole).toInt() == TFunction::MenuTreeItem;
    // 0 stands for no item: a click on a node of another kind, or a null node, widens the next
    // statistics to the whole menu.
    resourceId = item ? node->data(0, TFunction::MenuTreeKeyRole).toInt() : 0;
}

bool TfrmSta::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the tree for another field forgets the item; a message box or another window
    // taking the focus for a moment does not.
    if (watched == tvResource && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            resourceId = 0;
    }
    // The event is only watched, not consumed, so the tree still handles its own loss of focus.
    return TReportForm::eventFilter(watched, event);
}

void TfrmSta::cmbRoomTypeSelect()
{
    cmbRoom->setCurrentIndex(-1);
    edtServName->clear();
}

void TfrmSta::cmbRoomSelect()
{
    cmbRoomType->setCurrentIndex(-1);
    edtServName->clear();
}

void TfrmSta::spbChooseServClick()
{
    cmbRoomType->setCurrentIndex(-1);
    cmbRoom->setCurrentIndex(-1);
    // Cleared before the dialog opens, so cancelling it leaves no room type, room or customer
    // filter.
    edtServName->clear();
    TfrmChooseServ picker(window());
    if (picker.ChooseService() != QDialog::Accepted)
        return;
    const std::optional<TChosenService> chosen = picker.GetChosenService();
    if (!chosen)
        return;
    // Id and name are set together; filter() uses servId only while the name field has text, so
    // the other handlers need only clear the name.
    servId = chosen->ServId;
    edtServName->setText(chosen->ServName);
}

// A click in the grid drops the room type, room and customer for the next statistics; the lines
// already shown stay, and resourceId is not touched here.
void TfrmSta::SG_StaClick()
{
    cmbRoomType->setCurrentIndex(-1);
    cmbRoom->setCurrentIndex(-1);
    edtServName->clear();
}

TLineFilter TfrmSta::filter() const
{
    // One filter at most: the room type, else the room, else the customer whose name shows.
    TLineFilter chosen;
    // With no room type chosen and a room whose key is "7", only ROOM_ID is set, to 7; with
    // nothing chosen the filter stays as constructed.
    if (!cmbRoomType->SelectedKey().isEmpty())
        chosen.ROOM_TYPE_ID = cmbRoomType->SelectedKey().toInt();
    else if (!cmbRoom->SelectedKey().isEmpty())
        chosen.ROOM_ID = cmbRoom->SelectedKey().toInt();
    else if (!edtServName->text().isEmpty())
        chosen.SERV_ID = servId;
    return chosen;
}

bool TfrmSta::statistics()
{
    const QDate first = firstDay();
    const QDate last = lastDay();
    // Taken once, so the grid, the charges and the chart all cover the same lines.
    const TLineFilter lines = filter();
    TBillInfoObj bills;
    bills.setShownColumnsOnly(true);
    TBillAccountInfoObj accounts;
    std::optional<TCharges> charges;
    if (resourceId != 0) {
        if (!bills.ListSoldLinesOfResource(*grid(), resourceId, first, last, lines))
            return false;
        // A failure here is not tested on the spot: finishSoldLines() returns false when the
        // charges are empty.
        charges = accounts.ComputeChargesOfResource(resourceId, first, last, lines);
    } else {
        if (!bills.ListSoldLines(*grid(), first, last, lines))
            return false;
        charges = accounts.ComputeChargesInRange(first, last, lines);
    }
    if (!finishSoldLines(charges, Goods::Unrounded))
        return false;
    // resourceId goes along even when it is 0, so the chart follows the same choice of item as the
    // grid.
    const std::optional<TChartValues> best = TReportInfoObj().TopSellingItems(first, last, resourceId, lines);
    if (!best)
        return false;
    QStringList names;
    TChartSet amounts{QStringLiteral("销售额"), {}};
    // The best seller on top: a horizontal bar chart draws its first category at the bottom.
    for (auto it = best->crbegin(); it != best->crend(); ++it) {
        // Items worth 90, 60 and 30 are appended as 30, 60, 90, which puts the 90 last and so at
        // the top; name and value go in together to keep their indexes equal.
        names.append(it->label);
        amounts.values.append(it->value);
    }
    chart()->showBars(ChartTitle, names, {amounts}, Qt::Horizontal);
    return true;
}
