/*
 * Offers the possible receivers of a delegation and a choice of two rights, and stores the
 * selection when OK is accepted. The constructor fills the combo box with the result of Grantees,
 * and BB_okClick copies the chosen key, name and right into members. The getters read those
 * members and not the combo box, so they are meaningful only after OK.
 */
#include "NewACCREDITUnit.h"

#include "ComboKeyBox.h"
#include "ManagerLeveClassUnit.h"

#include "AppState.h"
#include "Messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormNewACCREDIT::TFormNewACCREDIT(const QList<int> &except, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNewACCREDIT"));
    setWindowTitle(QStringLiteral("新授权"));
    auto *layout = new QVBoxLayout(this);

    auto *chooser = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("请输入被授权人："), this);
    ComboB = new TComboKeyBox(this);
    ComboB->setObjectName(QStringLiteral("ComboB"));
    ComboB->setAccessibleName(QStringLiteral("请输入被授权人"));
    ComboB->setMinimumContentsLength(12);
    label->setBuddy(ComboB);
    chooser->addWidget(label);
    chooser->addWidget(ComboB, 1);
    layout->addLayout(chooser);

    auto *RGP_qx = new QGroupBox(QStringLiteral("权限"), this);
    RGP_qx->setObjectName(QStringLiteral("RGP_qx"));
    auto *rights = new QHBoxLayout(RGP_qx);
    readOnly = new QRadioButton(QStringLiteral("只读"), RGP_qx);
    readOnly->setObjectName(QStringLiteral("RGP_qx0"));
    mayChange = new QRadioButton(QStringLiteral("修改"), RGP_qx);
    mayChange->setObjectName(QStringLiteral("RGP_qx1"));
    // Radio buttons with the same parent exclude each other. With one checked from the start there
    // is always a right to read, and the narrower one applies unless the user changes it.
    readOnly->setChecked(true);
    rights->addWidget(readOnly);
    rights->addWidget(mayChange);
    layout->addWidget(RGP_qx);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BB_ok = new QPushButton(QStringLiteral("确 定"), this);
    BB_ok->setObjectName(QStringLiteral("BB_ok"));
    BB_ok->setDefault(true);
    BB_cancle = new QPushButton(QStringLiteral("放 弃"), this);
    BB_cancle->setObjectName(QStringLiteral("BB_cancle"));
    buttons->addWidget(BB_ok);
    buttons->addWidget(BB_cancle);
    layout->addLayout(buttons);
    connect(BB_ok, &QPushButton::clicked, this, &TFormNewACCREDIT::BB_okClick);
    connect(BB_cancle, &QPushButton::clicked, this, &QDialog::reject);

    // FormCreate: the staff members who may receive it.
    if (const std::optional<KeyedTexts> staff = TAccreditInfoObj().Grantees(except))
        for (const KeyedText &entry : *staff)
            ComboB->AddKeyItem(entry.text, entry.key);
    // A combo box selects its first entry when it is filled, so the selection is removed again;
    // otherwise a quick OK would delegate to whoever is listed first. If Grantees returned no
    // result, the list stays empty and OK can only show the message.
    ComboB->setCurrentIndex(-1);
}

void TFormNewACCREDIT::BB_okClick()
{
    if (ComboB->currentIndex() < 0) {
        appMessages().show({QStringLiteral("请选择要输入被授权的人员"), QStringLiteral("提示"), MessageIcon::Information,
                            int(MessageButton::Ok)});
        return;
    }
    chosenId = ComboB->SelectedKey().toInt();
    chosenName = ComboB->currentText();
    chosenRight = mayChange->isChecked() ? TAccreditInfoObj::MayChange : TAccreditInfoObj::ReadOnly;
    accept();
}

// Takes the wording from the radio button captions, so the text handed to the caller matches what
// the user saw.
QString TFormNewACCREDIT::ChosenRightName() const
{
    return chosenRight == TAccreditInfoObj::MayChange ? mayChange->text() : readOnly->text();
}
