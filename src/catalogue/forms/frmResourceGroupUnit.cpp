/*
 * Lets the user keep the list of menu groups, each with a name and a state. The constructor gives
 * the base editor its table description and grid name, then adds the fields and buttons before
 * listing the rows. checkAdd vets the fields, and addValues and modifyValues turn them into named
 * SQL parameters; CREATE_DATE goes along only with an add.
 */
#include "frmResourceGroupUnit.h"

#include "CatalogueTables.h"
#include "ComboKeyBox.h"
#include "FormRegistry.h"

#include <QLineEdit>

TfrmResourceGroup::TfrmResourceGroup(QWidget *parent)
    : TMasterDataEditor(CatalogueTables::resourceGroups(), QStringLiteral("SG_ResourceType"), parent)
{
    setObjectName(QStringLiteral("frmResourceGroup"));
    setWindowTitle(QStringLiteral("酒菜大类"));
    ed_ResourceType = addTextField(QStringLiteral("输入酒菜大类名称："), QStringLiteral("ed_ResourceType"),
                                   QStringLiteral("  例：烧味档、中厨、酒吧、海鲜等"), QStringLiteral("资源类别"));
    addStateField();
    addButtons(QStringLiteral("新 增&v"), QStringLiteral("修 改&x"), QStringLiteral("删 除&c"), QStringLiteral("退 出&z"));
    setNameField(ed_ResourceType);
    setClickMarksRows(true);
    setTexts({QStringLiteral("请选择要修改的资源类型！"), QStringLiteral("请选择要删除的资源类型！"),
              QStringLiteral("是否删除所选择的资源类型？")});
    listRows();
}

bool TfrmResourceGroup::checkAdd()
{
    // The chain stops at the first require that fails, so the state is looked at only once the
    // name has passed.
    return require(!ed_ResourceType->text().trimmed().isEmpty(), QStringLiteral("请输入资源类别!"))
        && require(chosen(stateBox()), QStringLiteral("请输入是否有效!"));
}

SqlParams TfrmResourceGroup::addValues()
{
    return {{QStringLiteral("NAME"), ed_ResourceType->text().trimmed()},
            {QStringLiteral("CREATE_DATE"), today()},
            {QStringLiteral("STATE"), keyOf(stateBox())}};
}

SqlParams TfrmResourceGroup::modifyValues()
{
    return {{QStringLiteral("NAME"), ed_ResourceType->text().trimmed()}, {QStringLiteral("STATE"), keyOf(stateBox())}};
}

TALVORI_REGISTER_FORM(TfrmResourceGroup)
