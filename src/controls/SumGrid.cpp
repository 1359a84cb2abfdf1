#include "SumGrid.h"

#include <QAbstractTableModel>
#include <QMenu>
#include <QSqlQuery>

class SumGridModel : public QAbstractTableModel {
public:
    explicit SumGridModel(QObject *parent) : QAbstractTableModel(parent) {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 1; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &, int) const override { return {}; }
};

TSumGrid::TSumGrid(QWidget *parent) : QTableView(parent), m_model(new SumGridModel(this)) { setModel(m_model); }
TSumGrid::~TSumGrid() = default;
void TSumGrid::ShowDataSet(QSqlQuery &, int, const ColumnSet &, const ColumnSet &, const ColumnSet &,
                           const ColumnSet &, const ColumnSet &) {}
void TSumGrid::ShowDataSet(QSqlQuery &, int, const ColumnSet &, const ColumnSet &, const ColumnSet &) {}
void TSumGrid::ShowDataSet(int, const ColumnSet &, const ColumnSet &, const ColumnSet &, const ColumnSet &,
                           const ColumnSet &) {}
bool TSumGrid::AddTotalRow(const ColumnSet &, const ColumnSet &) { return false; }
void TSumGrid::ClearGrid() {}
QString TSumGrid::GetCellByTitle(int, const QString &) const { return {}; }
QString TSumGrid::GetHiddenValue(const QString &, int) const { return {}; }
QString TSumGrid::HiddenRecord(int) const { return {}; }
int TSumGrid::RowCount() const { return 2; }
int TSumGrid::ColCount() const { return 2; }
void TSumGrid::setRowCount(int) {}
void TSumGrid::setColCount(int) {}
QString TSumGrid::Cells(int, int) const { return {}; }
void TSumGrid::setCells(int, int, const QString &) {}
QStringList TSumGrid::RowTexts(int) const { return {}; }
int TSumGrid::Row() const { return 1; }
int TSumGrid::Col() const { return 1; }
void TSumGrid::setCurrentCell(int, int) {}
QRect TSumGrid::Selection() const { return {}; }
void TSumGrid::SelectRow(int, bool) {}
void TSumGrid::MarkRow(int, bool) {}
void TSumGrid::SelectAllRows(bool) {}
bool TSumGrid::IsRowSelected(int) const { return false; }
bool TSumGrid::HasSelectEd() const { return false; }
QList<int> TSumGrid::SelectedRows() const { return {}; }
bool TSumGrid::SortColumn(int, bool) { return false; }
void TSumGrid::SwapRows(int, int) {}
void TSumGrid::setRowColor(bool on) { m_rowColor = on; }
void TSumGrid::setOnDrowRowColor(DrawRowColorHandler handler) { m_onDrowRowColor = std::move(handler); }
QString TSumGrid::MoneyFormat(const QString &value) { return value; }
void TSumGrid::mousePressEvent(QMouseEvent *event) { QTableView::mousePressEvent(event); }
void TSumGrid::mouseMoveEvent(QMouseEvent *event) { QTableView::mouseMoveEvent(event); }
void TSumGrid::mouseDoubleClickEvent(QMouseEvent *event) { QTableView::mouseDoubleClickEvent(event); }
void TSumGrid::currentChanged(const QModelIndex &c, const QModelIndex &p) { QTableView::currentChanged(c, p); }
