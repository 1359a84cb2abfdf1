/*
 * Lists missed or answered calls between two days, for one customer or for everybody. Open fills
 * the grid according to its mode before the modal loop starts; inside the dialog the query button
 * fills it again according to the ticked box. Both ways read servId and the two dates at that
 * moment, so choosing a customer or changing a date leaves the list as it is until the next query.
 * The fetching is done by TNotReceiveInfoObj, which is handed the grid to fill.
 */
#include "frmPhoneReceiveUnit.h"

#include "DestineClassUnit.h"
#include "SumGrid.h"
#include "frmChooseServUnit.h"

#include "AppState.h"
#include "Clock.h"
#include "ModalRunner.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmPhoneReceive::TfrmPhoneReceive(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPhoneReceive"));
    setWindowTitle(QStringLiteral("来电记录"));
    resize(900, 560);

    const auto labelled = [this](const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(field);
        field->setAccessibleName(caption);
        return label;
    };
    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Enter must not close the dialog.
        b->setAutoDefault(false);
        return b;
    };
    // Both ends of the range start on the same day, so the fill made by Open covers today only.
    const QDate today = appClock().today();
    tBegTime = new QDateEdit(today, this);
    tBegTime->setObjectName(QStringLiteral("tBegTime"));
    tEndTime = new QDateEdit(today, this);
    tEndTime->setObjectName(QStringLiteral("tEndTime"));
    for (QDateEdit *picker : {tBegTime, tEndTime}) {
        picker->setDisplayFormat(QStringLiteral("yyyy年-MM月-dd日"));
        picker->setCalendarPopup(true);
    }
    ckbN = new QCheckBox(QStringLiteral("未接"), this);
    ckbN->setObjectName(QStringLiteral("ckbN"));
    ckbY = new QCheckBox(QStringLiteral("已接"), this);
    ckbY->setObjectName(QStringLiteral("ckbY"));
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setReadOnly(true);
    spbChooseServ = button("spbChooseServ", QStringLiteral("选择客户&c"));
    spbQuery = button("spbQuery", QStringLiteral("查 询&x"));
    spbDestine = button("spbDestine", QStringLiteral("统 计&z"));
    spbDestine->hide();

    auto *filters = new QHBoxLayout;
    filters->addWidget(labelled(QStringLiteral("查询日期："), tBegTime));
    filters->addWidget(tBegTime);
    auto *to = new QLabel(QStringLiteral("到"), this);
    tEndTime->setAccessibleName(QStringLiteral("到"));
    filters->addWidget(to);
    filters->addWidget(tEndTime);
    filters->addSpacing(12);
    filters->addWidget(ckbN);
    filters->addWidget(ckbY);
    filters->addSpacing(12);
    filters->addWidget(labelled(QStringLiteral("客户姓名"), edtName));
    filters->addWidget(edtName, 1);
    filters->addWidget(spbChooseServ);
    filters->addWidget(spbQuery);
    filters->addWidget(spbDestine);

    SG_NotRec = new TSumGrid(this);
    SG_NotRec->setObjectName(QStringLiteral("SG_NotRec"));
    SG_NotRec->setAccessibleName(QStringLiteral("来电列表"));
    SG_NotRec->setStretchCol(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(SG_NotRec, 1);

    // One list at a time: ticking one box clears the other.
    connect(ckbN, &QCheckBox::toggled, this, [this](bool on) { if (on) ckbY->setChecked(false); });
    // Clearing a box makes it send toggled(false), which the test on the flag ignores, so the two
    // handlers do not set each other off. Both boxes may be off at once.
    connect(ckbY, &QCheckBox::toggled, this, [this](bool on) { if (on) ckbN->setChecked(false); });
    connect(spbQuery, &QPushButton::clicked, this, &TfrmPhoneReceive::spbQueryClick);
    connect(spbChooseServ, &QPushButton::clicked, this, &TfrmPhoneReceive::spbChooseServClick);
    connect(SG_NotRec, &TSumGrid::OnClick, this, &TfrmPhoneReceive::SG_NotRecClick);
}

TfrmPhoneReceive::~TfrmPhoneReceive() = default;

int TfrmPhoneReceive::Open(const QString &mode)
{
    // The grid stretches its columns to its width, so it needs its real size before the fill.
    layout()->activate();
    // The fill comes before the modal run, which returns only once the dialog is done. Any other
    // mode opens the dialog without a fill.
    if (mode == QStringLiteral("0"))
        showMissed();
    else if (mode == QStringLiteral("1"))
        showAnswered();
    // The runner's return value is stored in the dialog too, so result() agrees with what the
    // caller gets.
    const int result = appModalRunner().run(*this);
    setResult(result);
    return result;
}

void TfrmPhoneReceive::showMissed()
{
    TNotReceiveInfoObj().ShowNotReceive(servId, *SG_NotRec, tBegTime->date(), tEndTime->date());
}

void TfrmPhoneReceive::showAnswered()
{
    TNotReceiveInfoObj().ShowReceived(servId, *SG_NotRec, tBegTime->date(), tEndTime->date());
}

void TfrmPhoneReceive::spbQueryClick()
{
    // With neither box ticked the list stays as it is.
    if (ckbN->isChecked())
        showMissed();
    else if (ckbY->isChecked())
        showAnswered();
}

void TfrmPhoneReceive::spbChooseServClick()
{
    // Everybody until a customer is chosen; the name goes with the filter, so a cancelled pick
    // leaves no name over a list of everybody.
    servId = 0;
    edtName->clear();
    TfrmChooseServ picker(this);
    if (picker.ChooseService() != QDialog::Accepted)
        return;
    // An accepted dialog can still yield no customer; the name then stays empty and servId stays
    // 0, which means everybody. Name and id are set together, so the field shows whom the next
    // query is for.
    if (const std::optional<TChosenService> customer = picker.GetChosenService()) {
        edtName->setText(customer->ServName);
        servId = customer->ServId;
    }
}

void TfrmPhoneReceive::SG_NotRecClick(int col, int row)
{
    // Column 0 carries the grid's own check box, which toggles the mark by itself.
    if (col < 1 || SG_NotRec->isEmpty() || row < 1 || row >= SG_NotRec->RowCount())
        return;
    // A second click on the row takes the mark off again. If column 0 were let through, the check
    // box's own toggle and this one would cancel each other out.
    SG_NotRec->SelectRow(row, !SG_NotRec->IsRowSelected(row));
}
