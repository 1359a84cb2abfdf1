/*
 * Lists a customer's three special days, read from the customer's file, in a small read-and-close
 * window. Both ways in, the call from another window and the choose button, end in listDays, which
 * fills the list.
 */
#include "frmServSpeDayUnit.h"

#include "ServiceClassUnit.h"

#include "FormRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TALVORI_REGISTER_FORM(TfrmServSpeDay)

using namespace CustomerForms;

TfrmServSpeDay::TfrmServSpeDay(QWidget *parent)
    : TCustomerWindow(parent)
{
    setObjectName(QStringLiteral("frmServSpeDay"));
    setWindowTitle(QStringLiteral("特殊纪念日"));
    resize(420, 300);

    edtName = edit(this, QStringLiteral("edtName"), QStringLiteral("客户姓名"), 0, true);
    spbChooseServ = button(this, QStringLiteral("spbChooseServ"), QStringLiteral("选择客户&x"));
    SpeedButton3 = button(this, QStringLiteral("SpeedButton3"), QStringLiteral("退 出&z"));
    lstDay = new QListWidget(this);
    lstDay->setObjectName(QStringLiteral("lstDay"));
    lstDay->setAccessibleName(QStringLiteral("特殊纪念日"));

    auto *top = new QHBoxLayout;
    top->addWidget(label(this, QStringLiteral("客户姓名:"), edtName));
    top->addWidget(edtName, 1);
    top->addWidget(spbChooseServ);
    top->addWidget(SpeedButton3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lstDay, 1);

    connect(spbChooseServ, &QPushButton::clicked, this, &TfrmServSpeDay::spbChooseServClick);
    connect(SpeedButton3, &QPushButton::clicked, this, &TfrmServSpeDay::SpeedButton3Click);
}

TfrmServSpeDay::~TfrmServSpeDay() = default;

// Gives the lines in display order. Days of "3月5日", "" and "8月1日" come back as three strings with
// the empty one at index 1; before the first successful read the result is empty.
QStringList TfrmServSpeDay::Days() const
{
    QStringList days;
    for (int i = 0; i < lstDay->count(); ++i)
        days.append(lstDay->item(i)->text());
    return days;
}

bool TfrmServSpeDay::listDays(int servId)
{
    TService service;
    // The file is read before the list is cleared, so a failed read leaves the list as it was.
    if (!TServiceInfoObj().GetService(servId, service))
        return false;
    lstDay->clear();
    // Three lines always, empty ones included, so each keeps its place.
    lstDay->addItems({service.PEC_ONE_DAY, service.PEC_TWO_DAY, service.PEC_THREE_DAY});
    return true;
}

void TfrmServSpeDay::ShowSpecialDays(int servId)
{
    // The result is not checked: the window opens after a failed read too.
    listDays(servId);
    showModally();
}

void TfrmServSpeDay::spbChooseServClick()
{
    const std::optional<TChosenService> chosen = chooseCustomer(this);
    // A cancelled choice keeps the name and days already shown.
    if (!chosen)
        return;
    edtName->setText(chosen->ServName);
    listDays(chosen->ServId);
}

void TfrmServSpeDay::SpeedButton3Click()
{
    close();
}
