#include "frmChooseServUnit.h"

#include "SumGrid.h"

#include "StateCodes.h"
#include "UnitDataConnPool.h"

#include "AppState.h"
#include "Messages.h"
#include "ModalRunner.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QVBoxLayout>

namespace {

// Fields 8 to 15 are kept per row, out of view: GetChosenService reads them by name.
const QString PickerColumns = QStringLiteral(
    "SERV_ID 档案编号, SERV_NAME 客户名称, SERV_NBR 联系电话1, SERV_NBR2 联系电话2, SERV_NBR3 联系电话3, "
    "CASE WHEN SEX = '0' THEN '男' ELSE '女' END 性别, SUBSTR(BIRTHDAY, 1, 10) 生日, "
    "WORK_UNIT 单位, WORK_FUNCTION 职务, FAVOURITE 喜好, CARD_ID 所持卡, RECOMMEND_ID 客源, "
    "DEPICTION 备注, POST_NBR 邮编, CAR_NBR 车牌号");
const ColumnSet HiddenFields = {8, 9, 10, 11, 12, 13, 14, 15};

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

// "%", "_" and the escape character typed into the name field are matched literally.
QString containsPattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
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
    connect(edtName, &QLineEdit::returnPressed, this, &TfrmChooseServ::spbChooseServClick);
    connect(edtPhone, &QLineEdit::returnPressed, this, &TfrmChooseServ::spbChooseServClick);
    connect(SG_SERV, &TSumGrid::OnClick, this, &TfrmChooseServ::SG_SERVClick);
    connect(spbOk, &QPushButton::clicked, this, &TfrmChooseServ::spbOkClick);
    connect(spbExit, &QPushButton::clicked, this, &TfrmChooseServ::spbExitClick);

    // The main window creates the pool after login; before that the picker runs its own query.
    query = DBPool() ? DBPool()->GetQuery() : IDBQueryPtr(new TDBQuery(mainConnection()));
}

TfrmChooseServ::~TfrmChooseServ() = default;

void TfrmChooseServ::listCustomers(const QString &conditions, const QStringList &params, const QString &order)
{
    const QString statement = QStringLiteral("SELECT %1 FROM SERVICE WHERE STATE = :valid%2%3")
                                  .arg(PickerColumns, conditions, order);
    if (!query->OpenSQL(statement, QStringList{QStringLiteral("valid=") + StateCode::Valid} + params)) {
        appMessages().error(query->GetADOQuery().lastError().text());
        return;
    }
    SG_SERV->ShowDataSet(query->GetDataSet(), AllRows, {}, {}, {}, {}, HiddenFields);
    query->CloseQuery();
}

int TfrmChooseServ::ChooseService()
{
    // The grid stretches its columns to its width, so it needs its real size before the fill.
    layout()->activate();
    listCustomers(QString(), {}, QStringLiteral(" ORDER BY SERV_NAME COLLATE ZH"));
    const int result = appModalRunner().run(*this);
    setResult(result);
    return result;
}

void TfrmChooseServ::spbChooseServClick()
{
    QString conditions;
    QStringList params;
    if (!edtName->text().isEmpty()) {
        conditions += QStringLiteral(" AND SERV_NAME LIKE :name ESCAPE '\\'");
        params << QStringLiteral("name=") + containsPattern(edtName->text());
    }
    if (!edtPhone->text().isEmpty()) {
        conditions += QStringLiteral(" AND (SERV_NBR = :phone OR SERV_NBR2 = :phone OR SERV_NBR3 = :phone)");
        params << QStringLiteral("phone=") + edtPhone->text();
    }
    listCustomers(conditions, params, QString());
}

void TfrmChooseServ::SG_SERVClick(int col, int row)
{
    // Column 0 carries the grid's own check box, which toggles the mark by itself.
    if (col < 1 || SG_SERV->isEmpty() || row < 1 || row >= SG_SERV->RowCount())
        return;
    SG_SERV->SelectRow(row, !SG_SERV->IsRowSelected(row));
}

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

std::optional<TChosenService> TfrmChooseServ::GetChosenService() const
{
    const int row = SG_SERV->Row();
    if (SG_SERV->isEmpty() || !SG_SERV->HasSelectEd() || row < 1 || row >= SG_SERV->RowCount())
        return std::nullopt;
    const auto cell = [&](const char *title) { return SG_SERV->GetCellByTitle(row, QString::fromUtf8(title)); };
    const auto hidden = [&](const char *name) { return SG_SERV->GetHiddenValue(QString::fromUtf8(name), row).trimmed(); };

    TChosenService chosen;
    chosen.ServId = cell("档案编号").toInt();
    chosen.ServName = cell("客户名称");
    chosen.Sex = cell("性别");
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
