/*
 * Builds the prompt, room list and two buttons, and decides when the dialog may end. runChooser
 * shows it through the application's modal runner; the subclass fills the list through rooms() and
 * takes the result in takeChoice().
 */
#include "BillRoomChooser.h"

#include "BillFormKit.h"

#include "ComboKeyBox.h"

#include "AppState.h"
#include "Messages.h"
#include "ModalRunner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TBillRoomChooser::TBillRoomChooser(const QString &prompt, const QString &noneText, QWidget *parent)
    : QDialog(parent)
    , noneText(noneText)
{
    setWindowTitle(QStringLiteral(" "));
    auto *column = new QVBoxLayout(this);
    labPrompt = new QLabel(prompt, this);
    labPrompt->setObjectName(QStringLiteral("labPrompt"));
    cmbRoom = new TComboKeyBox(this);
    cmbRoom->setObjectName(QStringLiteral("cmbRoom"));
    cmbRoom->setEditable(false);
    cmbRoom->setMinimumContentsLength(16);
    cmbRoom->setAccessibleName(prompt);
    labPrompt->setBuddy(cmbRoom);
    column->addWidget(labPrompt);
    column->addWidget(cmbRoom);

    spbOk = BillFormKit::button(QStringLiteral("spbOk"), QStringLiteral("确 定&z"), this);
    spbExit = BillFormKit::button(QStringLiteral("spbExit"), QStringLiteral("取 消&x"), this);
    // This must follow BillFormKit::button, which switches the default off for the buttons it
    // makes.
    spbOk->setDefault(true); // Enter in the list chooses
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(spbOk);
    buttons->addWidget(spbExit);
    column->addLayout(buttons);

    connect(spbOk, &QPushButton::clicked, this, &TBillRoomChooser::spbOkClick);
    connect(spbExit, &QPushButton::clicked, this, &TBillRoomChooser::spbExitClick);
}

TBillRoomChooser::~TBillRoomChooser() = default;

int TBillRoomChooser::runChooser()
{
    return appModalRunner().run(*this);
}

void TBillRoomChooser::spbOkClick()
{
    // An index below 0 means no room is selected, so takeChoice() can count on a selected entry.
    if (cmbRoom->ItemIndex() < 0) {
        appMessages().plain(noneText);
        return;
    }
    // When takeChoice() returns false the dialog stays open without a message from here.
    if (takeChoice())
        accept();
}

void TBillRoomChooser::spbExitClick()
{
    reject();
}
