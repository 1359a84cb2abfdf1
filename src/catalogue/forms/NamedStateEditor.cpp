/*
 * Turns a Declaration of texts and a table into a complete editor for rows with a name and a
 * state, and defines three forms that differ only in those two arguments. The shared constructor
 * builds the fields, then the buttons, and fills the list last. After that the base class drives
 * everything: it calls checkAdd before an insert and takes the bound values from addValues or
 * modifyValues.
 */
#include "NamedStateEditor.h"

#include "CatalogueTables.h"
#include "ComboKeyBox.h"
#include "FormRegistry.h"

#include <QLineEdit>

TNamedStateEditor::TNamedStateEditor(const TMasterDataTable &table, const Declaration &d, QWidget *parent)
    : TMasterDataEditor(table, d.gridName, parent)
    , m_noNameMessage(d.noNameMessage)
    , m_noStateMessage(d.noStateMessage)
{
    setObjectName(d.formName);
    setWindowTitle(d.title);
    // nameTitle has two uses: it names the column loaded into this edit and the one whose text
    // identifies a row in the guard message.
    m_nameEdit = addTextField(d.label, d.editName, d.hint, table.nameTitle);
    addStateField();
    // The letter after & is the button's keyboard shortcut: v, x and z here, and c in the delete
    // caption of each of the three forms.
    addButtons(QStringLiteral("新 增&v"), QStringLiteral("修 改&x"), d.deleteCaption, QStringLiteral("退 出&z"));
    setNameField(m_nameEdit);
    setTexts(d.texts);
    // A virtual call in a constructor does not reach classes further down, so an override of
    // listRows in a derived form would not run here.
    listRows();
}

bool TNamedStateEditor::checkAdd()
{
    // The text is trimmed here just as in addValues, so what is checked is what gets stored, and a
    // name of blanks alone is refused.
    return require(!m_nameEdit->text().trimmed().isEmpty(), m_noNameMessage)
        && require(chosen(stateBox()), m_noStateMessage);
}

SqlParams TNamedStateEditor::addValues()
{
    return {{QStringLiteral("NAME"), m_nameEdit->text().trimmed()},
            {QStringLiteral("CREATE_DATE"), today()},
            {QStringLiteral("STATE"), keyOf(stateBox())}};
}

SqlParams TNamedStateEditor::modifyValues()
{
    // CREATE_DATE is bound on an add only; a modify supplies just the name and the state.
    return {{QStringLiteral("NAME"), m_nameEdit->text().trimmed()}, {QStringLiteral("STATE"), keyOf(stateBox())}};
}

// The Declaration is filled by position and nearly all its members are QString, so two swapped
// texts would still compile. Keep the order of the struct: form, title, grid, label, edit, hint,
// the two check messages, the three Texts and the delete caption.
TfrmRoomType::TfrmRoomType(QWidget *parent)
    : TNamedStateEditor(CatalogueTables::roomTypes(),
                        {QStringLiteral("frmRoomType"), QStringLiteral("房台大类"), QStringLiteral("SG_RoomType"),
                         QStringLiteral("输入房台大类名称:"), QStringLiteral("ed_type"),
                         QStringLiteral(" 例：贵宾房、大厅、宴会厅等"), QStringLiteral("请输入客房类别!"),
                         QStringLiteral("请输入是否有效!"),
                         {QStringLiteral("请选择要修改的客房类型！"), QStringLiteral("请选择要删除的客房类型！"),
                          QStringLiteral("是否删除所选择的客房类型？")},
                         QStringLiteral("删 除&c")},
                        parent)
{
}

TfrmCardSet::TfrmCardSet(QWidget *parent)
    : TNamedStateEditor(CatalogueTables::cards(),
                        {QStringLiteral("frmCardSet"), QStringLiteral("卡类型"), QStringLiteral("SG_Card"),
                         QStringLiteral("输入卡类型："), QStringLiteral("ed_Card"),
                         QStringLiteral("例：无卡、会员卡、银卡、金卡等"), QStringLiteral("请输入卡名称!"),
                         QStringLiteral("请输入是否有效!"),
                         {QStringLiteral("请选择要修改的卡类型！"), QStringLiteral("请选择要删除的卡类型！"),
                          QStringLiteral("是否删除所选择的卡类型？")},
                         QStringLiteral(" 删 除&c")},
                        parent)
{
}

TfrmPaySet::TfrmPaySet(QWidget *parent)
    : TNamedStateEditor(CatalogueTables::payMethods(),
                        {QStringLiteral("frmPaySet"), QStringLiteral("付款方式"), QStringLiteral("SG_Card"),
                         QStringLiteral("输入付款方式："), QStringLiteral("ed_PayType"),
                         QStringLiteral("  例：现金、刷卡、支票等"), QStringLiteral("请输入付款方式!"),
                         QStringLiteral("请输入是否有效!"),
                         {QStringLiteral("请选择要修改的付款方式！"), QStringLiteral("请选择要删除的付款方式！"),
                          QStringLiteral("是否删除所选择的付款方式？")},
                         QStringLiteral("删 除&c")},
                        parent)
{
}

TALVORI_REGISTER_FORM(TfrmRoomType)
TALVORI_REGISTER_FORM(TfrmCardSet)
TALVORI_REGISTER_FORM(TfrmPaySet)
