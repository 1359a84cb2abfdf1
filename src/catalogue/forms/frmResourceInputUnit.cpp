/*
 * Builds the stock-in editor on TMasterDataEditor: a subgroup selector, an item selector that
 * depends on it, a quantity and a state, with a disabled member panel and a closing image added
 * below. The base handles add, modify, delete and listing, and calls back here for the checks, the
 * statement values and the step after a row is loaded. The item list is refilled from two places,
 * the user's choice of a subgroup and a loaded row, and both go through fillItems().
 */
#include "frmResourceInputUnit.h"

#include "CatalogueTables.h"
#include "ComboKeyBox.h"
#include "DataTypeEdit.h"
#include "FormRegistry.h"
#include "SumGrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The field pointers have no initial value, so each control is created before anything uses it;
// selectors are filled and rows listed last.
TfrmResourceInput::TfrmResourceInput(QWidget *parent)
    : TMasterDataEditor(CatalogueTables::resourceInputs(), QStringLiteral("SG_ResourceInput"), parent)
{
    setObjectName(QStringLiteral("frmResourceInput"));
    setWindowTitle(QStringLiteral("Talvori不提供会员管理功能"));
    grid()->setAccessibleName(QStringLiteral("入库列表")); // the title is a notice, not the list's name
    CKB_ResourceType = addChoiceField(QStringLiteral("酒菜类别名称："), QStringLiteral("CKB_ResourceType"), {},
                                      QStringLiteral("资源归属组类型"));
    CKB_ResourceName = addChoiceField(QStringLiteral("资源名称："), QStringLiteral("CKB_ResourceName"), {},
                                      QStringLiteral("资源名称"));
    ed_InputNum = addTypedField(QStringLiteral("入库数量："), QStringLiteral("ed_InputNum"), {},
                                QStringLiteral("入库数量"), dtInteger, QStringLiteral("0"));
    // The returned box is not kept, since checkAdd() and modifyValues() reach it through
    // stateBox().
    addStateField(QStringLiteral("是否有效:"));
    addButtons(QStringLiteral("新 增"), QStringLiteral("修 改"), QStringLiteral("删 除"), QStringLiteral("退 出&z"));
    setNameField(CKB_ResourceName);
    setClickMarksRows(true);
    // The texts fill the struct by position: modify with an empty name field, delete with no row
    // marked, and the question before deleting.
    setTexts({QStringLiteral("选择项目"), QStringLiteral("请填写会员内容"), QStringLiteral("是否删除会员？")});
    // activated fires only for a choice made by the user, so a selection set from code does not
    // refill the items; rowLoaded() therefore calls fillItems() itself.
    connect(CKB_ResourceType, &QComboBox::activated, this, &TfrmResourceInput::CKB_ResourceTypeSelect);
    mainLayout()->addWidget(buildMemberPanel());
    addCloseImage();
    fillChoices(CKB_ResourceType, CatalogueTables::SubgroupChoices);
    CKB_ResourceName->Clear();
    listRows();
}

QWidget *TfrmResourceInput::buildMemberPanel()
{
    // Kept for the layout the staff know; every control is disabled because nothing stands
    // behind it (its buttons once deleted stock records).
    auto *panel = new QGroupBox(QStringLiteral("会员资料（Talvori不提供会员管理功能）"), this);
    panel->setObjectName(QStringLiteral("memberPanel"));
    auto *layout = new QVBoxLayout(panel);
    auto *groups = new QHBoxLayout;
    const QStringList titles = {QStringLiteral("相片签名"), QStringLiteral("会员信息"), QStringLiteral("会员帐务"),
                                QStringLiteral("密码管理"), QStringLiteral("卡类管理"), QStringLiteral("读取编码")};
    for (const QString &title : titles) {
        auto *group = new QGroupBox(title, panel);
        auto *inner = new QVBoxLayout(group);
        inner->addWidget(new QLineEdit(group));
        groups->addWidget(group);
    }
    layout->addLayout(groups);
    auto *buttons = new QHBoxLayout;
    const QStringList captions = {QStringLiteral("读 卡"), QStringLiteral("加 载"), QStringLiteral("新 增"),
                                  QStringLiteral("修 改"), QStringLiteral("删 除"), QStringLiteral("充 值"),
                                  QStringLiteral("写 卡"), QStringLiteral("取 消")};
    for (const QString &caption : captions) {
        auto *button = new QPushButton(caption, panel);
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("会员信息列表："), panel));
    auto *list = new QTableWidget(0, 0, panel);
    list->setMaximumHeight(60);
    layout->addWidget(list);
    // Disabling the panel disables its children with it, so no control needs its own call.
    panel->setEnabled(false);
    panel->setMaximumHeight(220);
    return panel;
}

void TfrmResourceInput::addCloseImage()
{
    // A picture without words that closes the window, as "退 出" does.
    auto *image = new QToolButton(this);
    image->setObjectName(QStringLiteral("SpeedButton1"));
    image->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    image->setIconSize(QSize(32, 32));
    image->setAutoRaise(true);
    image->setAccessibleName(QStringLiteral("退出"));
    image->setToolTip(QStringLiteral("退出"));
    connect(image, &QToolButton::clicked, this, &TfrmResourceInput::SpeedButton3Click);
    mainLayout()->addWidget(image, 0, Qt::AlignRight);
}

// Clears first, so that without a subgroup the list ends up empty instead of keeping the former
// group's items.
void TfrmResourceInput::fillItems()
{
    CKB_ResourceName->Clear();
    const QString group = CKB_ResourceType->SelectedKey();
    if (!group.isEmpty())
        fillChoices(CKB_ResourceName, CatalogueTables::ItemsOfSubgroup, {{QStringLiteral("GROUP"), group}});
}

void TfrmResourceInput::CKB_ResourceTypeSelect()
{
    fillItems();
}

void TfrmResourceInput::rowLoaded(int row)
{
    // The item list always follows the loaded record's subgroup and the item is chosen by its
    // key, so a modify never pairs an item with another subgroup's key.
    fillItems();
    CKB_ResourceName->SelectKey(grid()->GetHiddenValue(QStringLiteral("RESOURCE_ID"), row));
}

// The chain stops at the first failure, so the user sees one box at a time. The quantity is not
// checked here: Text() turns an empty or non-numeric entry into "0".
bool TfrmResourceInput::checkAdd()
{
    return require(chosen(CKB_ResourceType), QStringLiteral("请选择资源类型!"))
        && require(chosen(CKB_ResourceName), QStringLiteral("请选择资源名称!"))
        && require(chosen(stateBox()), QStringLiteral("请选择是否有效!"));
}

// Extends the modify values with today's date; a modify passes no INPUT_DATE.
SqlParams TfrmResourceInput::addValues()
{
    SqlParams v = modifyValues();
    v.insert(QStringLiteral("INPUT_DATE"), today());
    return v;
}

// The item goes in twice, as its key and as the text shown. An empty quantity reads as "0" and is
// passed as the number 0.
SqlParams TfrmResourceInput::modifyValues()
{
    return {{QStringLiteral("GROUP"), keyOf(CKB_ResourceType)},
            {QStringLiteral("RESOURCE"), keyOf(CKB_ResourceName)},
            {QStringLiteral("NAME"), CKB_ResourceName->currentText()},
            {QStringLiteral("INPUT_NUM"), ed_InputNum->Text().trimmed().toInt()},
            {QStringLiteral("STATE"), keyOf(stateBox())}};
}

TALVORI_REGISTER_FORM(TfrmResourceInput)
