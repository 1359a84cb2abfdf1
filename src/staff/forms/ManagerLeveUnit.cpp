/*
 * Edits staff levels through a grid and a small editor that share two pieces of state: loadedId,
 * the level a modification applies to (0 for none), and changed, which decides whether SB_AddClick
 * inserts or just empties the editor. Selecting a row fills the editor through loadRow. Each write
 * puts the data change and its audit entry into one transaction, and after the commit the grid is
 * filled again and the editor cleared. A failed step returns early and leaves the editor as it
 * was.
 */
#include "ManagerLeveUnit.h"

#include "StaffFormSupport.h"

#include "AuditLog.h"
#include "ComboKeyBox.h"
#include "FormRegistry.h"
#include "StateCodes.h"
#include "SumGrid.h"
#include "UnitDataConnPool.h"

#include "AppState.h"
#include "Messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace StaffForms;

namespace {

const QString LevelKey = QStringLiteral("VIP_MANAGER_LEVE.LEVE_ID");

// The audit text uses the state's caption as shown in the combo box, not its key, so it must be
// built before clearEditor resets the selection.
QString levelText(const QString &name, const TComboKeyBox *state)
{
    return QStringLiteral("级别名称：") + name.trimmed() + QStringLiteral(" 状态：") + state->currentText();
}

} // namespace

TManagerLeveForm::TManagerLeveForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ManagerLeveForm"));
    setWindowTitle(QStringLiteral("级别设置"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *fields = new QGridLayout;
    fields->setColumnMinimumWidth(1, 220);
    fields->setHorizontalSpacing(8);

    ed_leve = new QLineEdit(this);
    ed_leve->setObjectName(QStringLiteral("ed_leve"));
    ed_leve->setMaxLength(50);
    ed_leve->setAccessibleName(QStringLiteral("输入级别名称"));
    CKB_State = new TComboKeyBox(this);
    CKB_State->setObjectName(QStringLiteral("CKB_State"));
    CKB_State->setAccessibleName(QStringLiteral("选择是否有效"));
    CKB_State->AddKeyItem(QStringLiteral("有效"), StateCode::Valid);
    CKB_State->AddKeyItem(QStringLiteral("无效"), StateCode::Invalid);
    // No state is preselected. SB_AddClick relies on index -1 to notice that the user has not
    // chosen one.
    CKB_State->setCurrentIndex(-1);
    const auto addRow = [&](int row, const QString &label, QWidget *field, const QString &hint) {
        auto *caption = new QLabel(label, this);
        caption->setBuddy(field);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fields->addWidget(caption, row, 0);
        fields->addWidget(field, row, 1);
        if (!hint.isEmpty()) {
            auto *hintLabel = new QLabel(hint, this);
            hintLabel->setStyleSheet(QStringLiteral("color: #606060;"));
            fields->addWidget(hintLabel, row, 2);
        }
    };
    addRow(0, QStringLiteral("输入级别名称:"), ed_leve, QStringLiteral("例：总经理、经理、主管等"));
    addRow(1, QStringLiteral("选择是否有效:"), CKB_State, {});
    top->addLayout(fields, 3);
    top->addSpacing(24);

    auto *buttons = new QVBoxLayout;
    const auto makeButton = [&](const QString &caption, const QString &name, void (TManagerLeveForm::*slot)()) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        button->setMinimumWidth(96);
        connect(button, &QPushButton::clicked, this, slot);
        buttons->addWidget(button);
        return button;
    };
    SB_Add = makeButton(QStringLiteral("新 增&v"), QStringLiteral("SB_Add"), &TManagerLeveForm::SB_AddClick);
    btnModify = makeButton(QStringLiteral("修 改&x"), QStringLiteral("btnModify"), &TManagerLeveForm::btnModifyClick);
    SB_del = makeButton(QStringLiteral("删 除&c"), QStringLiteral("SB_del"), &TManagerLeveForm::SB_delClick);
    SpeedButton3 = makeButton(QStringLiteral("退 出&z"), QStringLiteral("SpeedButton3"), &TManagerLeveForm::SpeedButton3Click);
    buttons->addStretch(1);
    top->addLayout(buttons);
    top->addStretch(1);
    layout->addLayout(top);

    Manager_leve = new TSumGrid(this);
    Manager_leve->setObjectName(QStringLiteral("Manager_leve"));
    Manager_leve->setAccessibleName(QStringLiteral("级别"));
    Manager_leve->setStretchCol(true);
    layout->addWidget(Manager_leve, 1);

    // Both signals end in loadRow, so a click and a move of the selected cell fill the editor
    // alike. Loading the same row twice does no harm beyond dropping unsaved typing.
    connect(Manager_leve, &TSumGrid::OnClick, this, &TManagerLeveForm::Manager_leveClick);
    connect(Manager_leve, &TSumGrid::OnSelectCell, this, &TManagerLeveForm::Manager_leveRowMoved);
    connect(ed_leve, &QLineEdit::textChanged, this, &TManagerLeveForm::ed_leveChange);
    // QComboBox::activated fires only when the user picks an entry, so setCurrentIndex in loadRow
    // and clearEditor does not count as a change. textChanged of the name field, in contrast, also
    // fires for setText and clear.
    connect(CKB_State, &QComboBox::activated, this, &TManagerLeveForm::CKB_StateChange);
    listLevels();
}

TManagerLeveForm::~TManagerLeveForm() = default;

void TManagerLeveForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first fill ran before the form had its width; fill again so the columns stretch.
    if (!shown) {
        shown = true;
        listLevels();
    }
}

void TManagerLeveForm::listLevels()
{
    // While the grid is being filled, loadRow ignores its signals. Otherwise a selection signal
    // raised during the fill could overwrite the editor with a row the user did not choose.
    listing = true;
    levels.ListLevels(*Manager_leve);
    listing = false;
}

bool TManagerLeveForm::check(bool ok, const QString &text)
{
    if (!ok)
        appMessages().show({text, QStringLiteral("错误"), MessageIcon::Information, int(MessageButton::Ok)});
    return ok;
}

// Copies a grid row into the editor and makes it the target of "修 改". Data rows start at 1, so
// with three levels rows 1 to 3 load and row 0 is ignored.
void TManagerLeveForm::loadRow(int row)
{
    if (listing || Manager_leve->isEmpty() || row < 1 || row >= Manager_leve->RowCount())
        return;
    ed_leve->setText(Manager_leve->GetCellByTitle(row, QStringLiteral("级别名称")));
    // findText returns -1 for a text that is not in the combo box. The state then stays
    // unselected, and btnModifyClick will not update the level until one is chosen.
    CKB_State->setCurrentIndex(CKB_State->findText(Manager_leve->GetCellByTitle(row, QStringLiteral("状态"))));
    // toInt yields 0 when the hidden value is no number, which is the same as having no level
    // loaded.
    loadedId = Manager_leve->GetHiddenValue(QStringLiteral("LEVE_ID"), row).toInt();
    // This has to come after setText, which triggers ed_leveChange and sets the flag whenever the
    // name differs from the previous one.
    changed = false;
}

void TManagerLeveForm::clearEditor()
{
    // Emptying the name counts as a change, as typing does: the next "新 增" checks the fields.
    ed_leve->clear();
    CKB_State->setCurrentIndex(-1);
    // Without this reset, "修 改" would still be aimed at the level loaded before, which may have
    // just been deleted.
    loadedId = 0;
}

void TManagerLeveForm::Manager_leveClick(int, int row)
{
    loadRow(row);
}

void TManagerLeveForm::Manager_leveRowMoved(int, int row)
{
    loadRow(row);
}

void TManagerLeveForm::ed_leveChange()
{
    changed = true;
}

void TManagerLeveForm::CKB_StateChange()
{
    changed = true;
}

// Works in two stages. With a row just loaded, changed is false, so the first click only empties
// the editor; emptying a non-empty name sets changed, and the next click checks the fields and
// inserts. Typing a name straight away makes the first click insert.
void TManagerLeveForm::SB_AddClick()
{
    if (changed) {
        const QString name = ed_leve->text().trimmed();
        if (!check(!name.isEmpty(), QStringLiteral("请输入人员级别!"))
            || !check(CKB_State->currentIndex() >= 0, QStringLiteral("请输入是否有效!")))
            return;
        {
            // The inner block ends the guard's life before listLevels reads the table again.
            TransactionGuard guard;
            if (!guard.beganOrSay())
                return;
            const std::optional<int> id = levels.AddLevel(name, CKB_State->SelectedKey());
            // The order matters: the audit entry needs the new id, and the commit must cover both
            // writes. If any of them fails, the rest is skipped and the typed values stay for
            // another try.
            if (!id || !AuditLog::Write(QStringLiteral("新增"), auditKeys(LevelKey, {*id}), levelText(name, CKB_State))
                || !guard.commitOrSay())
                return;
        }
        listLevels();
    }
    clearEditor();
}

void TManagerLeveForm::btnModifyClick()
{
    // With no level loaded or no state chosen nothing is updated; the click just clears the
    // editor, without a message.
    if (loadedId != 0 && CKB_State->currentIndex() >= 0) {
        // A level without a name could never be chosen in the staff editor.
        if (!check(!ed_leve->text().trimmed().isEmpty(), QStringLiteral("请输入人员级别!")))
            return;
        {
            TransactionGuard guard;
            if (!guard.beganOrSay() || !levels.UpdateLevel(loadedId, ed_leve->text(), CKB_State->SelectedKey())
                || !AuditLog::Write(QStringLiteral("修改"), auditKeys(LevelKey, {loadedId}),
                                    levelText(ed_leve->text(), CKB_State))
                || !guard.commitOrSay())
                return;
        }
        listLevels();
    }
    clearEditor();
}

void TManagerLeveForm::SB_delClick()
{
    // SelectedRows is asked only when the grid holds data, so an empty list takes the same path as
    // one without marks.
    const QList<int> rows = Manager_leve->isEmpty() ? QList<int>() : Manager_leve->SelectedRows();
    if (!check(!rows.isEmpty(), QStringLiteral("请选择删除选择的级别")))
        return;
    if (appMessages().show({QStringLiteral("是否删除选择的级别"), QStringLiteral("错误"), MessageIcon::Information,
                            MessageButton::Yes | MessageButton::No})
        != MessageButton::Yes)
        return;
    bool inUse = false;
    QString usedName;
    {
        TransactionGuard guard;
        if (!guard.beganOrSay())
            return;
        // One level in use stops the whole delete, the levels before it included.
        QList<int> ids;
        QStringList names;
        for (const int row : rows) {
            const int id = Manager_leve->GetHiddenValue(QStringLiteral("LEVE_ID"), row).toInt();
            // An empty optional means the question could not be answered, which is not the same as
            // "not in use". The delete is then abandoned.
            const std::optional<bool> used = levels.IsLevelInUse(id);
            if (!used)
                return;
            if (*used) {
                inUse = true;
                usedName = Manager_leve->GetCellByTitle(row, QStringLiteral("级别名称"));
                break;
            }
            // Ids and names are gathered first, so the levels go in one DeleteLevels call with one
            // audit entry. For ids 4 and 6 its key text is "VIP_MANAGER_LEVE.LEVE_ID=4
            // VIP_MANAGER_LEVE.LEVE_ID=6".
            ids.append(id);
            names.append(Manager_leve->GetCellByTitle(row, QStringLiteral("级别名称")));
        }
        if (!inUse
            && (!levels.DeleteLevels(ids)
                || !AuditLog::Write(QStringLiteral("删除"), auditKeys(LevelKey, ids), auditNames(QStringLiteral("级别名称"), names))
                || !guard.commitOrSay()))
            return;
    }
    // The refusal is shown after the guard's block has ended, so no transaction waits for the user
    // to close the message.
    if (inUse) {
        check(false, QStringLiteral("级别[") + usedName + QStringLiteral("]已经被引用,不能删除！"));
        return;
    }
    listLevels();
    clearEditor();
}

void TManagerLeveForm::SpeedButton3Click()
{
    close();
}

TALVORI_REGISTER_FORM(TManagerLeveForm)
