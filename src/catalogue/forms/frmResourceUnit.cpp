/*
 * Edits the menu items and narrows the list to one subgroup when the user picks it. values()
 * gathers the fields that adding and modifying have in common, and addValues and modifyValues each
 * put their own date on top. checkAdd and checkModify both look up a non-empty quick key through
 * TRecourceInfoObj and refuse one that is taken; the modify check also passes the id of the
 * current row.
 */
#include "frmResourceUnit.h"

#include "CatalogueTables.h"
#include "ComboKeyBox.h"
#include "DataTypeEdit.h"
#include "FormRegistry.h"
#include "ResourceClassUnit.h"
#include "StateCodes.h"
#include "SumGrid.h"

TfrmResource::TfrmResource(QWidget *parent)
    : TMasterDataEditor(CatalogueTables::resources(), QStringLiteral("SG_Resource"), parent)
{
    setObjectName(QStringLiteral("frmResource"));
    setWindowTitle(QStringLiteral("酒菜"));
    CKB_ResourceType = addChoiceField(QStringLiteral("选择酒菜类别："), QStringLiteral("CKB_ResourceType"),
                                      QStringLiteral(" 例：卤水类"), QStringLiteral("资源归属组类型"));
    ed_ResourceName = addTypedField(QStringLiteral("输入酒菜菜称："), QStringLiteral("ed_ResourceName"),
                                    QStringLiteral(" 例：卤水拼盆、卤水金钱肚等"), QStringLiteral("资源名称"), dtString);
    // QLineEdit cuts longer text, whether typed, pasted or set by code, so NAME never exceeds 50
    // characters. The unit and the quick key are held to 10 in the same way.
    ed_ResourceName->setMaxLength(50);
    ed_Unit = addTypedField(QStringLiteral("输入酒菜单位："), QStringLiteral("ed_Unit"),
                            QStringLiteral(" 例：例、中、大等"), QStringLiteral("单位"), dtString);
    ed_Unit->setMaxLength(10);
    ed_UnitCharge = addTypedField(QStringLiteral("输入酒菜价格(元)："), QStringLiteral("ed_UnitCharge"),
                                  QStringLiteral("例：38 "), QStringLiteral("单价"), dtFloat, QStringLiteral("0"));
    ed_CbCharge = addTypedField(QStringLiteral("输入酒菜成本价(元)："), QStringLiteral("ed_CbCharge"),
                                QStringLiteral("例：16 "), QStringLiteral("成本价"), dtFloat, QStringLiteral("0"));
    ed_QuickKey = addTypedField(QStringLiteral("输入拼音快捷方式："), QStringLiteral("ed_QuickKey"),
                                QStringLiteral(" 例：卤水拼盆  LSPP 大小写都可以"), QStringLiteral("快捷键"), dtString);
    ed_QuickKey->setMaxLength(10);
    addStateField();
    CKB_FeeFlag = addChoiceField(QStringLiteral("选择是否允许打折:"), QStringLiteral("CKB_FeeFlag"), {},
                                 QStringLiteral("是否打折"));
    // The code is both the shown text and the key of its entry, so what the user reads here is
    // what FEE_FLAG gets.
    CKB_FeeFlag->AddKeyItem(StateCode::CardDiscount, StateCode::CardDiscount);
    CKB_FeeFlag->AddKeyItem(StateCode::NoCardDiscount, StateCode::NoCardDiscount);
    CKB_FeeFlag->setCurrentIndex(0);
    addButtons(QStringLiteral("新 增&c"), QStringLiteral("修  改"), QStringLiteral("删 除&x"), QStringLiteral("退 出"));
    setNameField(ed_ResourceName);
    setClickMarksRows(true);
    setTexts({QStringLiteral("请选择要修改的资源！"), QStringLiteral("请选择要删除的资源！"),
              QStringLiteral("是否删除所选择的资源？")});
    // The signal comes from a user's choice alone, so filling the box on the next line doesn't
    // narrow the list.
    connect(CKB_ResourceType, &QComboBox::activated, this, &TfrmResource::CKB_ResourceTypeChange);
    fillChoices(CKB_ResourceType, CatalogueTables::SubgroupChoices);
    listRows();
}

void TfrmResource::CKB_ResourceTypeChange()
{
    const QString key = CKB_ResourceType->SelectedKey();
    // toInt gives 0 for an empty or non-numeric key, so with nothing selected the list stays as it
    // is; a key such as "12" lists that subgroup's items.
    if (key.toInt() > 0)
        showRows(CatalogueTables::ResourcesOfSubgroup, {{QStringLiteral("GROUP"), key}});
}

bool TfrmResource::checkAdd()
{
    if (!(require(chosen(CKB_ResourceType), QStringLiteral("请选择资源类型!"))
          // Blanks alone would store an item without a name.
          && require(!ed_ResourceName->text().trimmed().isEmpty(), QStringLiteral("请输入资源名称!"))
          && require(!ed_Unit->text().trimmed().isEmpty(), QStringLiteral("请输入资源单位!"))
          && require(chosen(stateBox()), QStringLiteral("请选择是否有效!"))
          && require(chosen(CKB_FeeFlag), QStringLiteral("请选择是否打折!"))))
        return false;
    const QString quickKey = ed_QuickKey->text().trimmed();
    // The quick key is optional, so an empty one passes without a lookup.
    if (quickKey.isEmpty())
        return true;
    // A failed lookup has shown its box and saves nothing.
    const std::optional<bool> taken = TRecourceInfoObj().QuickKeyExists(quickKey);
    // The optional is tested before it is read. No value gives false, a value of true brings up
    // the message, and a value of false lets the add go on.
    return taken && require(!*taken, QStringLiteral("此快捷键已经被定义!"));
}

bool TfrmResource::checkModify()
{
    const QString quickKey = ed_QuickKey->text().trimmed();
    if (quickKey.isEmpty())
        return true;
    // The id lets the lookup tell the item being modified from the others, so that it can keep its
    // own quick key. It comes from the grid's current row and is 0 when the grid is empty, where
    // there is no row to ask.
    const int key = grid()->isEmpty() ? 0 : grid()->GetHiddenValue(QStringLiteral("RESOURCE_ID"), grid()->Row()).toInt();
    const std::optional<bool> taken = TRecourceInfoObj().QuickKeyUsedByOther(quickKey, key);
    return taken && require(!*taken, QStringLiteral("此快捷键已经被定义!"));
}

// Both statements are built from this list, so a field added here reaches the add and the modify
// alike. A price of "38.5" becomes 38.5, while "3.8.5" has two points and becomes 0.
SqlParams TfrmResource::values()
{
    // Price and cost read "0" (and show it) when the field is empty or not a number.
    return {{QStringLiteral("GROUP"), keyOf(CKB_ResourceType)},
            {QStringLiteral("NAME"), ed_ResourceName->text().trimmed()},
            {QStringLiteral("UNIT"), ed_Unit->text().trimmed()},
            {QStringLiteral("UNIT_CHARGE"), ed_UnitCharge->Text().trimmed().toDouble()},
            {QStringLiteral("STATE"), keyOf(stateBox())},
            {QStringLiteral("FEE_FLAG"), keyOf(CKB_FeeFlag)},
            {QStringLiteral("CB_CHARGE"), ed_CbCharge->Text().trimmed().toDouble()},
            {QStringLiteral("QUICK_KEY"), ed_QuickKey->text().trimmed()}};
}

SqlParams TfrmResource::addValues()
{
    SqlParams v = values();
    v.insert(QStringLiteral("CREATE_DATE"), today());
    return v;
}

SqlParams TfrmResource::modifyValues()
{
    SqlParams v = values();
    // Every modify sets STATE_TIME, whichever field was changed, and leaves CREATE_DATE out.
    v.insert(QStringLiteral("STATE_TIME"), today());
    return v;
}

bool TfrmResource::keepsOnClearing(QWidget *field, Clearing why) const
{
    // After an add the next item most likely has the same discount choice; after a modify or
    // delete the next add asks for it again.
    return field == CKB_FeeFlag && (why == Clearing::AfterAdd || why == Clearing::ForNewEntry);
}

TALVORI_REGISTER_FORM(TfrmResource)
