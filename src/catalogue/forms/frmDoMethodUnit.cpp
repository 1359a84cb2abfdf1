/*
 * Supplies the fields, checks and values of an editor whose rows hold a name, a charging mode and
 * a state. The constructor declares the fields and lists the rows; the base class then runs the
 * buttons and calls back for checks and values.
 */
#include "frmDoMethodUnit.h"

#include "CatalogueTables.h"
#include "ComboKeyBox.h"
#include "FormRegistry.h"
#include "StateCodes.h"

#include <QLineEdit>

TfrmDoSet::TfrmDoSet(QWidget *parent)
    : TMasterDataEditor(CatalogueTables::doMethods(), QStringLiteral("SG_DoMethod"), parent)
{
    setObjectName(QStringLiteral("frmDoSet"));
    setWindowTitle(QStringLiteral("点单方式"));
    ed_DoType = addTextField(QStringLiteral("输入收费方式："), QStringLiteral("ed_DoType"),
                             QStringLiteral(" 例：散点、赠送、退款等"), QStringLiteral("点单方式"));
    CKB_PayType = addChoiceField(QStringLiteral("选择收费方式:"), QStringLiteral("CKB_PayType"),
                                 QStringLiteral("例：不收费、退款"), QStringLiteral("收费处理"));
    // loadRow selects an entry by comparing its text with the "收费处理" cell, so these captions must
    // equal what the list shows. A cell reading "退费" selects the third entry, and keyOf then gives
    // StateCode::Refund.
    CKB_PayType->AddKeyItem(QStringLiteral("收费"), StateCode::Charged);
    CKB_PayType->AddKeyItem(QStringLiteral("不收费"), StateCode::FreeOfCharge);
    CKB_PayType->AddKeyItem(QStringLiteral("退费"), StateCode::Refund);
    // Undoes Qt's selection of the first entry, so that checkAdd can tell whether the user made a
    // choice.
    CKB_PayType->setCurrentIndex(-1);
    addStateField();
    addButtons(QStringLiteral("新 增&v"), QStringLiteral("修 改&x"), QStringLiteral("删 除&c"), QStringLiteral("退 出&z"));
    setNameField(ed_DoType);
    setTexts({QStringLiteral("请选择要修改的点单方式！"), QStringLiteral("请选择要删除的点单方式！"),
              QStringLiteral("是否删除所选择的点单方式？")});
    listRows();
}

bool TfrmDoSet::checkAdd()
{
    return require(!ed_DoType->text().trimmed().isEmpty(), QStringLiteral("请输入点单方式!"))
        && require(chosen(CKB_PayType), QStringLiteral("请选择收费处理方式!"))
        && require(chosen(stateBox()), QStringLiteral("请输入是否有效!"));
}

SqlParams TfrmDoSet::addValues()
{
    return {{QStringLiteral("NAME"), ed_DoType->text().trimmed()},
            {QStringLiteral("PAY_TYPE"), keyOf(CKB_PayType)},
            {QStringLiteral("CREATE_DATE"), today()},
            {QStringLiteral("STATE"), keyOf(stateBox())}};
}

SqlParams TfrmDoSet::modifyValues()
{
    // checkModify is not overridden here, so a selector left without a choice reaches the update
    // as NULL.
    return {{QStringLiteral("NAME"), ed_DoType->text().trimmed()},
            {QStringLiteral("PAY_TYPE"), keyOf(CKB_PayType)},
            {QStringLiteral("STATE"), keyOf(stateBox())}};
}

TALVORI_REGISTER_FORM(TfrmDoSet)
