/*
 * Edits the rooms and tables, each with a type, a name, a capacity and a state. Besides supplying
 * the add check and the SQL values, it colours each list row by its use state, which is shown in
 * the list but isn't among the fields or the values sent.
 */
#include "frmRoomUnit.h"

#include "CatalogueTables.h"
#include "ComboKeyBox.h"
#include "DataTypeEdit.h"
#include "FormRegistry.h"
#include "SumGrid.h"

#include <QLineEdit>

TfrmRoom::TfrmRoom(QWidget *parent)
    : TMasterDataEditor(CatalogueTables::rooms(), QStringLiteral("SG_Room"), parent)
{
    setObjectName(QStringLiteral("frmRoom"));
    setWindowTitle(QStringLiteral("房台"));
    CKB_RoomType = addChoiceField(QStringLiteral("选择房台类型："), QStringLiteral("CKB_RoomType"),
                                  QStringLiteral("例：贵宾房"), QStringLiteral("客房类型"));
    ed_RoomName = addTextField(QStringLiteral("输入房台名称："), QStringLiteral("ed_RoomName"),
                               QStringLiteral("  例：贵宾1"), QStringLiteral("客房名称"));
    ed_Compacity = addTypedField(QStringLiteral("输入房台容量："), QStringLiteral("ed_Compacity"),
                                 QStringLiteral("  例：10"), QStringLiteral("客房容量"), dtInteger, QStringLiteral("1"));
    addStateField();
    addButtons(QStringLiteral("新 增&v"), QStringLiteral("修 改&x"), QStringLiteral("删 除&c"), QStringLiteral("退 出&z"));
    setNameField(ed_RoomName);
    setTexts({QStringLiteral("请选择要修改的客房！"), QStringLiteral("请选择要删除的客房！"),
              QStringLiteral("是否删除所选择的客房？")});
    // The colour depends on the displayed text, so the column title here and the words in
    // UseStateColor must match what the list shows. UseStateColor is static, so the lambda needs
    // no captured window.
    grid()->setOnDrowRowColor([](TSumGrid *sender, int row, QColor &color) {
        color = UseStateColor(sender->GetCellByTitle(row, QStringLiteral("使用状态")));
    });
    fillChoices(CKB_RoomType, CatalogueTables::RoomTypeChoices);
    listRows();
}

QColor TfrmRoom::UseStateColor(const QString &shownUseState)
{
    if (shownUseState == QStringLiteral("空闲"))
        return QColor(128, 128, 0);
    if (shownUseState == QStringLiteral("预占"))
        return Qt::red;
    if (shownUseState == QStringLiteral("占用"))
        return Qt::blue;
    // A text that is none of the three states, an empty one included, gets black.
    return Qt::black;
}

QString TfrmRoom::capacity()
{
    // Text() yields "0" for an empty or non-numeric field and writes it into the edit, so the
    // callers' toInt gets digits to work on: "10" gives 10 and an empty field 0.
    return ed_Compacity->Text().trimmed();
}

bool TfrmRoom::checkAdd()
{
    return require(chosen(CKB_RoomType), QStringLiteral("请选择客房类型!"))
        && require(!ed_RoomName->text().trimmed().isEmpty(), QStringLiteral("请输入客房名称!"))
        && require(chosen(stateBox()), QStringLiteral("请选择是否有效!"));
}

SqlParams TfrmRoom::addValues()
{
    return {{QStringLiteral("NAME"), ed_RoomName->text().trimmed()},
            {QStringLiteral("TYPE"), keyOf(CKB_RoomType)},
            {QStringLiteral("COMPACITY"), capacity().toInt()},
            {QStringLiteral("CREATE_DATE"), today()},
            {QStringLiteral("STATE"), keyOf(stateBox())}};
}

SqlParams TfrmRoom::modifyValues()
{
    return {{QStringLiteral("TYPE"), keyOf(CKB_RoomType)},
            {QStringLiteral("NAME"), ed_RoomName->text().trimmed()},
            {QStringLiteral("COMPACITY"), capacity().toInt()},
            {QStringLiteral("STATE"), keyOf(stateBox())}};
}

TALVORI_REGISTER_FORM(TfrmRoom)
