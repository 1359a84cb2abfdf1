/*
 * Lets the user find and mark one customer in a modal grid and turns the grid row into a
 * TChosenService. ChooseService fills the grid without a filter and runs the dialog; each search
 * refills the same grid from the two fields. The confirm button closes the dialog as accepted once
 * GetChosenService yields a customer, and the caller reads the result through that same method
 * afterwards. The grid is the one store of the choice, so it must still hold its rows when the
 * caller asks.
 */
#include "frmChooseServUnit.h"

#include "SumGrid.h"

#include "ServiceClassUnit.h"

#include "AppState.h"
#include "Messages.h"
#include "ModalRunner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(caption);
    // Enter in the search fields searches; it must not accept or cancel the dialog.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLineEdit *edit(const QString &name, const QString &label, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(label);
    return e;
}

} // namespace

TfrmChooseServ::TfrmChooseServ(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChooseServ"));
    setWindowTitle(QStringLiteral("选择客户"));
    resize(820, 520);

    auto *nameLabel = new QLabel(QStringLiteral("客户姓名"), this);
    edtName = edit(QStringLiteral("edtName"), nameLabel->text(), this);
    nameLabel->setBuddy(edtName);
    auto *phoneLabel = new QLabel(QStringLiteral("电话号码"), this);
    edtPhone = edit(QStringLiteral("edtPhone"), phoneLabel->text(), this);
    phoneLabel->setBuddy(edtPhone);
    // In Qt the & turns the letter after it into a shortcut, here Alt+C.
    spbChooseServ = button(QStringLiteral("spbChooseServ"), QStringLiteral("查 询&c"), this);

    auto *search = new QHBoxLayout;
    search->addWidget(nameLabel);
    search->addWidget(edtName, 1);
    search->addSpacing(12);
    search->addWidget(phoneLabel);
    search->addWidget(edtPhone, 1);
    search->addSpacing(12);
    search->addWidget(spbChooseServ);

    SG_SERV = new TSumGrid(this);
    SG_SERV->setObjectName(QStringLiteral("SG_SERV"));
    SG_SERV->setAccessibleName(QStringLiteral("客户列表"));
    SG_SERV->setStretchCol(true);
    // One customer is handed back, so one marked row is enough.
    SG_SERV->setMuitSelect(false);

    spbOk = button(QStringLiteral("spbOk"), QStringLiteral("确 定&z"), this);
    spbExit = button(QStringLiteral("spbExit"), QStringLiteral("取 消&x"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(spbOk);
    buttons->addSpacing(24);
    buttons->addWidget(spbExit);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(SG_SERV, 1);
    layout->addLayout(buttons);

    connect(spbChooseServ, &QPushButton::clicked, this, &TfrmChooseServ::spbChooseServClick);
    // Enter in either field runs the same search as the button, with both fields taken together.
    connect(edtName, &QLineEdit::returnPressed, this, &TfrmChooseServ::spbChooseServClick);
    connect(edtPhone, &QLineEdit::returnPressed, this, &TfrmChooseServ::spbChooseServClick);
    connect(SG_SERV, &TSumGrid::OnClick, this, &TfrmChooseServ::SG_SERVClick);
    connect(spbOk, &QPushButton::clicked, this, &TfrmChooseServ::spbOkClick);
    connect(spbExit, &QPushButton::clicked, this, &TfrmChooseServ::spbExitClick);
}

TfrmChooseServ::~TfrmChooseServ() = default;

// Blocks until the dialog ends. The first fill passes empty filters whatever the fields contain.
int TfrmChooseServ::ChooseService()
{
    // The grid stretches its columns to its width, so it needs its real size before the fill.
    layout()->activate();
    TServiceInfoObj().ListPickerServices(*SG_SERV, QString(), QString());
    const int result = appModalRunner().run(*this);
    // Keeps the dialog's own result() equal to the returned value, however the runner ended the
    // dialog.
    setResult(result);
    return result;
}

void TfrmChooseServ::spbChooseServClick()
{
    TServiceInfoObj().ListPickerServices(*SG_SERV, edtName->text(), edtPhone->text());
}

// Row 0 is the header, so with a RowCount of 4 the customers are in rows 1 to 3. A click on a
// marked row takes the mark off again.
void TfrmChooseServ::SG_SERVClick(int col, int row)
{
    // Column 0 carries the grid's own check box, which toggles the mark by itself.
    if (col < 1 || SG_SERV->isEmpty() || row < 1 || row >= SG_SERV->RowCount())
        return;
    SG_SERV->SelectRow(row, !SG_SERV->IsRowSelected(row));
}

// The dialog stays open after the message, so the user can still mark a customer or search again.
void TfrmChooseServ::spbOkClick()
{
    if (!GetChosenService()) {
        appMessages().show({QStringLiteral("请选择客户！"), QString(), MessageIcon::None, int(MessageButton::Ok)});
        return;
    }
    done(QDialog::Accepted);
}

void TfrmChooseServ::spbExitClick()
{
    done(QDialog::Rejected);
}

// The guards refuse an empty grid, a grid without a mark and the header row. Columns are found by
// title, so moving a column is harmless but renaming one in the list must be matched here.
std::optional<TChosenService> TfrmChooseServ::GetChosenService() const
{
    const int row = SG_SERV->Row();
    if (SG_SERV->isEmpty() || !SG_SERV->HasSelectEd() || row < 1 || row >= SG_SERV->RowCount())
        return std::nullopt;
    const auto cell = [&](const char *title) { return SG_SERV->GetCellByTitle(row, QString::fromUtf8(title)); };
    // Hidden values are trimmed, while visible cells are taken as the grid shows them.
    const auto hidden = [&](const char *name) { return SG_SERV->GetHiddenValue(QString::fromUtf8(name), row).trimmed(); };

    TChosenService chosen;
    // toInt gives 0 for text that is not a number, the same value as the field's default.
    chosen.ServId = cell("档案编号").toInt();
    chosen.ServName = cell("客户名称");
    chosen.Sex = cell("性别");
    // Stops at the first number that is present: with an empty first number and "555" as the
    // second, Phone becomes "555" and the third is not read. If all three are empty, Phone ends up
    // empty.
    for (const char *title : {"联系电话1", "联系电话2", "联系电话3"}) {
        chosen.Phone = cell(title);
        if (!chosen.Phone.isEmpty())
            break;
    }
    chosen.WorkUnit = hidden("单位");
    chosen.WorkFunction = hidden("职务");
    chosen.Favourite = hidden("喜好");
    chosen.Birthday = cell("生日");
    chosen.CardId = hidden("所持卡").toInt();
    chosen.RecommendId = hidden("客源").toInt();
    chosen.PostNbr = hidden("邮编");
    chosen.CarNbr = hidden("车牌号");
    return chosen;
}
