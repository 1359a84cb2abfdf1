/*
 * Edits the subgroups of the menu, each placed under a group when it is added. The group box is
 * filled from the group list, and checkAdd requires a group, a name and a state before addValues
 * sends them with the day's date. modifyValues sends the name and state alone.
 */
#include "frmResourceTwoGroupUnit.h"

#include "CatalogueTables.h"
#include "ComboKeyBox.h"
#include "FormRegistry.h"

#include <QLineEdit>

TfrmResourceTwoGroup::TfrmResourceTwoGroup(QWidget *parent)
    : TMasterDataEditor(CatalogueTables::resourceSubgroups(), QStringLiteral("SG_ResourceType"), parent)
{
    setObjectName(QStringLiteral("frmResourceTwoGroup"));
    setWindowTitle(QStringLiteral("酒菜类别"));
    CKB_ResourceType = addChoiceField(QStringLiteral("选择酒菜大类："), QStringLiteral("CKB_ResourceType"),
                                      QStringLiteral("  例：烧味档"), QStringLiteral("一级资源类别"));
    ed_ResourceType = addTextField(QStringLiteral("输入酒菜类别名称："), QStringLiteral("ed_ResourceType"),
                                   QStringLiteral("  例：凉菜类、卤水类、烧味类、"), QStringLiteral("二级资源类别"));
    addStateField();
    addButtons(QStringLiteral("新 增&v"), QStringLiteral("修 改&x"), QStringLiteral("删 除&c"), QStringLiteral("退 出&z"));
    setNameField(ed_ResourceType);
    setClickMarksRows(true);
    setTexts({QStringLiteral("请选择要修改的二级资源类型！"), QStringLiteral("请选择要删除的二级资源类型！"),
              QStringLiteral("是否删除所选择的二级资源类型？")});
    // Filled before listRows, so the group keys are in the box by the time rows are listed.
    fillChoices(CKB_ResourceType, CatalogueTables::GroupChoices);
    listRows();
}

bool TfrmResourceTwoGroup::checkAdd()
{
    // The checks run from left to right and stop at the first failure, so a missing group is
    // reported before a missing name.
    return require(chosen(CKB_ResourceType), QStringLiteral("请选择一级资源类型!"))
        && require(!ed_ResourceType->text().trimmed().isEmpty(), QStringLiteral("请输入二级资源类别!"))
        && require(chosen(stateBox()), QStringLiteral("请输入是否有效!"));
}

SqlParams TfrmResourceTwoGroup::addValues()
{
    return {{QStringLiteral("GROUP"), keyOf(CKB_ResourceType)},
            {QStringLiteral("NAME"), ed_ResourceType->text().trimmed()},
            {QStringLiteral("CREATE_DATE"), today()},
            {QStringLiteral("STATE"), keyOf(stateBox())}};
}

// Modifying never moves a subgroup to another group.
SqlParams TfrmResourceTwoGroup::modifyValues()
{
    return {{QStringLiteral("NAME"), ed_ResourceType->text().trimmed()}, {QStringLiteral("STATE"), keyOf(stateBox())}};
}

bool TfrmResourceTwoGroup::keepsOnClearing(QWidget *field, Clearing why) const
{
    // True only for the group box after a delete, so the user can go on within the same group. An
    // add or a modify gives false here, as does another field.
    return field == CKB_ResourceType && why == Clearing::AfterDelete;
}

TALVORI_REGISTER_FORM(TfrmResourceTwoGroup)
