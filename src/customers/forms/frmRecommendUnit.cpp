/*
 * Links customers to the 客源 who brought them, on two tab pages. On the query page a chain of grids
 * narrows down: a 客源 lists its customers, a customer lists the paid visits, and a visit pops up
 * statistics. On the management page marked customers are linked to the current 客源, or marked
 * links are removed, each click being one transaction with one audit entry. The query page's first
 * grid is filled at construction, the management page's lists when that page is opened. Grid cells
 * carry the ids, which the handlers read by column title.
 */
#include "frmRecommendUnit.h"

#include "CustomerFormParts.h"

#include "SumGrid.h"
#include "UnitFunction.h"

#include "PayBillClassUnit.h"
#include "ServiceClassUnit.h"

#include "AppState.h"
#include "AuditLog.h"
#include "Clock.h"
#include "FormRegistry.h"
#include "Messages.h"
#include "StateCodes.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

// Enters the class in the form registry under its name.
TALVORI_REGISTER_FORM(TfrmRecommend)

using namespace CustomerForms;

namespace {

// Row 0 is the header: with a RowCount of 3, rows 1 and 2 are valid. The Row() of a grid and the
// rows in its signals are checked here before a cell is read.
bool validRow(const TSumGrid *grid, int row)
{
    return !grid->isEmpty() && row >= 1 && row < grid->RowCount();
}

// A grid under its caption.
QGroupBox *captioned(const QString &caption, TSumGrid *grid)
{
    auto *box = new QGroupBox(caption);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grid);
    return box;
}

} // namespace

TfrmRecommend::TfrmRecommend(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRecommend"));
    setWindowTitle(QStringLiteral("客源管理"));

    pageRecom = new QTabWidget(this);
    pageRecom->setObjectName(QStringLiteral("pageRecom"));
    // The order of the two addTab calls matters: pageRecomChange recognises the management page by
    // index 1.
    pageRecom->addTab(buildQueryPage(), QStringLiteral("客源查询"));
    pageRecom->addTab(buildManagementPage(), QStringLiteral("客源管理"));
    SpeedButton3 = button(this, QStringLiteral("SpeedButton3"), QStringLiteral("退 出&z"));
    statsMenu = std::make_unique<TQtStatsMenu>(this);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(SpeedButton3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pageRecom, 1);
    layout->addLayout(bottom);

    // Connected after the tabs are added, since QTabWidget already emits currentChanged when it
    // receives its first page.
    connect(pageRecom, &QTabWidget::currentChanged, this, &TfrmRecommend::pageRecomChange);
    connect(SpeedButton3, &QPushButton::clicked, this, &TfrmRecommend::SpeedButton3Click);

    TFunction().ShowRecommenderGrid(*SG_Recom);
    pageRecom->setCurrentIndex(0);
}

TfrmRecommend::~TfrmRecommend() = default;

// Sets what the grids have in common. Whether several rows may be marked is left to the caller.
TSumGrid *TfrmRecommend::grid(QWidget *parent, const QString &name, const QString &label)
{
    auto *g = new TSumGrid(parent);
    g->setObjectName(name);
    g->setAccessibleName(label);
    g->setStretchCol(true);
    return g;
}

QWidget *TfrmRecommend::buildQueryPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsQuery"));
    SG_Recom = grid(page, QStringLiteral("SG_Recom"), QStringLiteral("客源"));
    SG_Recom->setMuitSelect(false);
    SG_Serv = grid(page, QStringLiteral("SG_Serv"), QStringLiteral("我的客户"));
    SG_Serv->setMuitSelect(false);
    SG_ConsHis = grid(page, QStringLiteral("SG_ConsHis"), QStringLiteral("消费历史"));

    auto *right = new QSplitter(Qt::Vertical, page);
    right->addWidget(captioned(QStringLiteral("我的客户"), SG_Serv));
    right->addWidget(captioned(QStringLiteral("消费历史"), SG_ConsHis));
    auto *split = new QSplitter(Qt::Horizontal, page);
    split->addWidget(captioned(QStringLiteral("客源"), SG_Recom));
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(split);

    connect(SG_Recom, &TSumGrid::OnClick, this, &TfrmRecommend::SG_RecomClick);
    connect(SG_Serv, &TSumGrid::OnClick, this, &TfrmRecommend::SG_ServClick);
    connect(SG_ConsHis, &TSumGrid::OnClick, this, &TfrmRecommend::SG_ConsHisClick);
    // Keyboard moves show the lists a click shows.
    connect(SG_Recom, &TSumGrid::OnSelectCell, this, [this](int col, int row) {
        // A mouse press moves the cell as well, but a button is down at that moment, so the work
        // is left to OnClick and the list is not queried twice.
        if (QApplication::mouseButtons() == Qt::NoButton)
            SG_RecomClick(col, row);
    });
    connect(SG_Serv, &TSumGrid::OnSelectCell, this, [this](int col, int row) {
        // The same test as above: a mouse click reaches SG_ServClick through OnClick.
        if (QApplication::mouseButtons() == Qt::NoButton)
            SG_ServClick(col, row);
    });
    return page;
}

QWidget *TfrmRecommend::buildManagementPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsManage"));
    SG_Recom2 = grid(page, QStringLiteral("SG_Recom2"), QStringLiteral("客源"));
    // One 客源 at a time, because it is the target of the add button. SG_Serv2 and SG_MyServ below
    // are not restricted, as their handlers take a list of marked rows.
    SG_Recom2->setMuitSelect(false);
    SG_Serv2 = grid(page, QStringLiteral("SG_Serv2"), QStringLiteral("选择客户"));
    SG_MyServ = grid(page, QStringLiteral("SG_MyServ"), QStringLiteral("我的客户"));
    spbAdd = button(page, QStringLiteral("spbAdd"), QStringLiteral("增 加&c"));
    spbDel = button(page, QStringLiteral("spbDel"), QStringLiteral("取 消&x"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(spbAdd);
    buttons->addWidget(spbDel);
    buttons->addStretch(1);
    auto *lower = new QWidget(page);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addLayout(buttons);
    lowerLayout->addWidget(captioned(QStringLiteral("我的客户"), SG_MyServ), 1);
    auto *right = new QSplitter(Qt::Vertical, page);
    right->addWidget(captioned(QStringLiteral("选择客户"), SG_Serv2));
    right->addWidget(lower);
    auto *split = new QSplitter(Qt::Horizontal, page);
    split->addWidget(captioned(QStringLiteral("客源"), SG_Recom2));
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(split);

    connect(SG_Recom2, &TSumGrid::OnClick, this, &TfrmRecommend::SG_Recom2Click);
    connect(SG_Recom2, &TSumGrid::OnSelectCell, this, [this](int col, int row) {
        // Arrow keys refresh SG_MyServ here; mouse clicks do so through OnClick.
        if (QApplication::mouseButtons() == Qt::NoButton)
            SG_Recom2Click(col, row);
    });
    connect(spbAdd, &QPushButton::clicked, this, &TfrmRecommend::spbAddClick);
    connect(spbDel, &QPushButton::clicked, this, &TfrmRecommend::spbDelClick);
    return page;
}

void TfrmRecommend::pageRecomChange()
{
    // The management page's lists are refilled whenever it is opened: another desk may have
    // added customers or links meanwhile.
    if (pageRecom->currentIndex() != 1)
        return;
    TFunction lists;
    lists.ShowRecommenderGrid(*SG_Recom2);
    lists.ShowCustomerRecommenders(*SG_Serv2);
}

// Takes the id from the clicked row, but does nothing while no row is marked. It refills SG_Serv
// and leaves SG_ConsHis as it is.
void TfrmRecommend::SG_RecomClick(int, int row)
{
    if (!validRow(SG_Recom, row) || !SG_Recom->HasSelectEd())
        return;
    TFunction().ShowRecommendedCustomers(SG_Recom->GetCellByTitle(row, QStringLiteral("客源编号")).toInt(), *SG_Serv);
}

void TfrmRecommend::SG_ServClick(int, int row)
{
    if (!validRow(SG_Serv, row) || !SG_Serv->HasSelectEd())
        return;
    // Null dates set no limit, so the customer's paid visits of any date are listed.
    TPayBillInfoObj().ListCustomerConsumption(ConsumptionScope::OneCustomer,
                                              SG_Serv->GetCellByTitle(row, QStringLiteral("档案编号")).toInt(),
                                              *SG_ConsHis, QDate(), QDate());
}

// Column 7 is the one that reacts; here it brings up the statistics menu, not a bill.
void TfrmRecommend::SG_ConsHisClick(int col, int row)
{
    if (col != 7 || !validRow(SG_ConsHis, row))
        return;
    // The figures of the customer whose visit was clicked.
    const int servId = SG_ConsHis->GetCellByTitle(row, QStringLiteral("档案编号")).toInt();
    // The customer id comes from the visit's own row, because SG_Serv may have been refilled for
    // another 客源 since the visits were listed.
    TPayBillInfoObj().ShowCustomerStats(servId, *statsMenu);
}

void TfrmRecommend::SG_Recom2Click(int, int row)
{
    if (!validRow(SG_Recom2, row) || !SG_Recom2->HasSelectEd())
        return;
    listMyCustomers();
}

// Gives 0 when the grid is empty, when the header is current or when the cell holds no number.
// spbAddClick relies on that 0 to refuse the click.
int TfrmRecommend::currentRecommender2() const
{
    const int row = SG_Recom2->Row();
    return validRow(SG_Recom2, row) ? SG_Recom2->GetCellByTitle(row, QStringLiteral("客源编号")).toInt() : 0;
}

// Follows the current row of SG_Recom2, so after an add or a delete the list is read again for the
// 客源 shown as current.
bool TfrmRecommend::listMyCustomers()
{
    return TFunction().ShowRecommendedCustomers(currentRecommender2(), *SG_MyServ);
}

// Checks the 客源 before the customers, so with neither marked the user is asked for the 客源 first.
// No link is written until both checks have passed.
void TfrmRecommend::spbAddClick()
{
    if (SG_Recom2->isEmpty() || !SG_Recom2->HasSelectEd() || currentRecommender2() == 0) {
        appMessages().plain(QStringLiteral("请选择客源！"));
        return;
    }
    listMyCustomers();
    // The row numbers are taken once, before the transaction, and stay usable because SG_Serv2 is
    // not refilled until the links are stored.
    const QList<int> rows = SG_Serv2->isEmpty() ? QList<int>() : SG_Serv2->SelectedRows();
    if (rows.isEmpty()) {
        appMessages().plain(QStringLiteral("请选择客户！"));
        return;
    }
    // One record serves all the marked rows: the 客源, the time and the state stay the same, and the
    // loop replaces just SERV_ID.
    TPRecommend link;
    link.RECOMMEND_ID = currentRecommender2();
    link.CREATE_DATE = appClock().now();
    link.STATE = StateCode::Valid;
    TRecommendInfoObj links;
    // Every marked customer or none: a failure keeps no link of this click.
    const bool added = inTransaction([&] {
        // Collects the ids for a single audit entry. Customers 14 and 30 linked to 客源 3 are logged
        // as "SERV_RECOMMEND.RECOMMEND_ID=3 SERV_RECOMMEND.SERV_ID=14,30".
        QStringList customers;
        for (const int row : rows) {
            link.SERV_ID = SG_Serv2->GetCellByTitle(row, QStringLiteral("档案编号")).toInt();
            if (!links.AddRecommend(link))
                return false;
            customers << QString::number(link.SERV_ID);
        }
        // The result of the audit write is the result of the whole unit, so links without an entry
        // are rolled back.
        return AuditLog::Write(QStringLiteral("新增"),
                               QStringLiteral("SERV_RECOMMEND.RECOMMEND_ID=%1 SERV_RECOMMEND.SERV_ID=%2")
                                   .arg(link.RECOMMEND_ID).arg(customers.join(QLatin1Char(','))),
                               QStringLiteral("我的客户"));
    });
    // SG_Serv2 is not refilled on this path, so the user can try again with the same marked rows.
    if (!added) {
        appMessages().plain(QStringLiteral("添加失败！"));
        return;
    }
    listMyCustomers();
    // This grid shows the customers with their 客源, so it is out of date once links have been
    // added.
    TFunction().ShowCustomerRecommenders(*SG_Serv2);
    appMessages().plain(QStringLiteral("添加成功！"));
}

// Works on the marked rows of SG_MyServ alone and needs no marked 客源, since each row carries the
// key of its own link.
void TfrmRecommend::spbDelClick()
{
    const QList<int> rows = SG_MyServ->isEmpty() ? QList<int>() : SG_MyServ->SelectedRows();
    if (rows.isEmpty()) {
        appMessages().plain(QStringLiteral("请选择要删除的我的客户！"));
        return;
    }
    TRecommendInfoObj links;
    const bool deleted = inTransaction([&] {
        QStringList rowIds;
        for (const int row : rows) {
            // The key is the link's record number, not the customer's id, so other links of the
            // same customer stay. It is kept as text for the audit entry and converted for the
            // delete: "41" removes row 41.
            rowIds << SG_MyServ->GetHiddenValue(QStringLiteral("记录号"), row);
            // Leaving with false undoes the deletions already made in this loop.
            if (!links.DeleteRecommendRow(rowIds.last().toInt()))
                return false;
        }
        // Deleting links 41 and 44 together gives one entry, "SERV_RECOMMEND.ROW_ID=41,44".
        return AuditLog::Write(QStringLiteral("删除"), QStringLiteral("SERV_RECOMMEND.ROW_ID=%1").arg(rowIds.join(QLatin1Char(','))),
                               QStringLiteral("我的客户"));
    });
    if (!deleted) {
        appMessages().plain(QStringLiteral("删除失败！"));
        return;
    }
    // The removed rows disappear from the grid before the success message is shown.
    listMyCustomers();
    appMessages().plain(QStringLiteral("删除成功！"));
}

void TfrmRecommend::SpeedButton3Click()
{
    close();
}
