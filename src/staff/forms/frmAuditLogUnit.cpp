/*
 * Queries the audit log by date range and staff member and shows the result in a grid. FormCreate
 * sets the filters, and btnQueryClick is the one place that checks the rights and the range before
 * it fills the grid. For an administrator the query runs during construction and again when the
 * form is first shown; later it runs on the button.
 */
#include "frmAuditLogUnit.h"

#include "ComboKeyBox.h"
#include "SumGrid.h"
#include "UnitFunction.h"

#include "AuditLog.h"

#include "AppState.h"
#include "Clock.h"
#include "FormRegistry.h"
#include "Messages.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString AdministratorsOnly = QStringLiteral("只有管理员可以查看操作日志！");
const QString RangeReversed = QStringLiteral("开始日期不能晚于结束日期！");

} // namespace

TfrmAuditLog::TfrmAuditLog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAuditLog"));
    setWindowTitle(QStringLiteral("操作日志"));
    auto *root = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("操作日志"), this);
    title->setObjectName(QStringLiteral("panTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);
    root->addWidget(title);

    auto *filters = new QHBoxLayout;
    auto addLabelled = [&](const QString &caption, QWidget *control) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(control);
        control->setAccessibleName(caption);
        filters->addWidget(label);
        filters->addWidget(control);
    };
    auto makeDate = [this](const QString &name) {
        auto *edit = new QDateEdit(this);
        edit->setObjectName(name);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        edit->setCalendarPopup(true);
        return edit;
    };
    dtpFrom = makeDate(QStringLiteral("dtpFrom"));
    addLabelled(QStringLiteral("开始日期"), dtpFrom);
    dtpTo = makeDate(QStringLiteral("dtpTo"));
    addLabelled(QStringLiteral("结束日期"), dtpTo);
    cmbStaff = new TComboKeyBox(this);
    cmbStaff->setObjectName(QStringLiteral("cmbStaff"));
    cmbStaff->setMinimumContentsLength(10);
    addLabelled(QStringLiteral("操作人员"), cmbStaff);
    btnQuery = new QPushButton(QStringLiteral("查询"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnQuery->setAutoDefault(false);
    filters->addWidget(btnQuery);
    filters->addStretch(1);
    root->addLayout(filters);

    SG_AuditLog = new TSumGrid(this);
    SG_AuditLog->setObjectName(QStringLiteral("SG_AuditLog"));
    SG_AuditLog->setAccessibleName(QStringLiteral("操作日志"));
    SG_AuditLog->setStretchCol(true);
    root->addWidget(SG_AuditLog, 1);

    connect(btnQuery, &QPushButton::clicked, this, &TfrmAuditLog::btnQueryClick);
    FormCreate();
}

void TfrmAuditLog::FormCreate()
{
    // Both ends start at the same day, so the first query covers today alone.
    dtpFrom->setDate(appClock().today());
    dtpTo->setDate(appClock().today());
    TFunction().FillStaffList(cmbStaff);
    cmbStaff->insertItem(0, QStringLiteral("全部"));
    // The keys are a list parallel to the entries, matched by position. insertItem moves every
    // staff member down by one, so the keys must move as well; without this line "全部" would carry
    // the first member's key and each member the key of the next.
    cmbStaff->ItemKeys().prepend(AllStaffKey);
    // Comes last because the key can be selected only once it is in the list.
    cmbStaff->SelectKey(AllStaffKey);
    // An administrator sees today's actions at once; anyone else is told why at the first query.
    if (appState().isAdministrator())
        btnQueryClick();
}

void TfrmAuditLog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The grid stretches its columns to its width when it is filled; the first fill ran before
    // the form had its real width.
    if (!shown) {
        // Set before the query so that later shows, such as returning to the form, keep the result
        // on display instead of querying again.
        shown = true;
        if (appState().isAdministrator())
            btnQueryClick();
    }
}

void TfrmAuditLog::btnQueryClick()
{
    // The check sits in the slot itself, so it holds for the button and for any other caller.
    if (!appState().isAdministrator()) {
        appMessages().inform(AdministratorsOnly);
        return;
    }
    // Equal dates pass and give a range of one day; only a start after the end is refused.
    if (dtpFrom->date() > dtpTo->date()) {
        appMessages().inform(RangeReversed);
        return;
    }
    const QString staff = cmbStaff->SelectedKey();
    // The id 0 stands for everybody. It comes from AllStaffKey, whose "0" converts to 0, and also
    // from an empty key when no entry is selected. A key of "17" limits the list to member 17.
    AuditLog::List(*SG_AuditLog, dtpFrom->date(), dtpTo->date(), staff.isEmpty() ? 0 : staff.toInt());
}

TALVORI_REGISTER_FORM(TfrmAuditLog)
