/*
 * Builds the common page of the master-data editors, with labelled fields and buttons above a
 * grid, and carries out add, modify and delete for it. A row chosen in the grid is loaded into the
 * fields and clears m_dirty; a later edit sets it again, and that flag decides whether the add
 * button empties the fields or saves them. Each write runs in a transaction together with its
 * audit record, after which the grid is listed anew and the fields are cleared. A form adds its
 * fields first and supplies the checks and values that the button handlers ask for.
 */
#include "MasterDataEditor.h"

#include "ComboKeyBox.h"
#include "DataTypeEdit.h"
#include "SumGrid.h"

#include "AuditLog.h"
#include "UnitDataConnPool.h"

#include "AppState.h"
#include "Clock.h"
#include "DbDates.h"
#include "Messages.h"
#include "StateCodes.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Strips the colons that end a caption, full-width (U+FF1A) or ASCII, so that "客房名称：" is announced
// as "客房名称".
QString accessibleLabel(QString label)
{
    label = label.trimmed();
    while (label.endsWith(QChar(0xFF1A)) || label.endsWith(QLatin1Char(':')))
        label.chop(1);
    return label;
}

} // namespace

TMasterDataEditor::TMasterDataEditor(const TMasterDataTable &table, const QString &gridName, QWidget *parent)
    : QWidget(parent)
    , m_data(table)
{
    m_mainLayout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_fieldLayout = new QGridLayout;
    m_fieldLayout->setColumnStretch(1, 1);
    m_fieldLayout->setHorizontalSpacing(8);
    m_fieldLayout->setColumnMinimumWidth(1, 220);
    top->addLayout(m_fieldLayout, 3);
    top->addSpacing(24);
    // The row of fields has to stay item 0 of the main layout, because addButtons() fetches it
    // from there by index.
    m_mainLayout->addLayout(top);

    m_grid = new TSumGrid(this);
    m_grid->setObjectName(gridName);
    m_grid->setStretchCol(true);
    m_mainLayout->addWidget(m_grid, 1);
    connect(m_grid, &TSumGrid::OnClick, this, &TMasterDataEditor::gridClick);
    connect(m_grid, &TSumGrid::OnSelectCell, this, &TMasterDataEditor::gridRowMoved);
}

TMasterDataEditor::~TMasterDataEditor() = default;

// The grid is named after the window title, which is set only after construction, so the name
// follows each title change: the title "客房" gives "客房列表".
void TMasterDataEditor::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange)
        m_grid->setAccessibleName(windowTitle().trimmed() + QStringLiteral("列表"));
    QWidget::changeEvent(event);
}

void TMasterDataEditor::addRow(const QString &label, QWidget *control, const QString &hint)
{
    // An empty QGridLayout already reports one row, so the first field lands in row 1 and row 0
    // stays empty.
    const int row = m_fieldLayout->rowCount();
    auto *caption = new QLabel(label, this);
    caption->setBuddy(control);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_fieldLayout->addWidget(caption, row, 0);
    m_fieldLayout->addWidget(control, row, 1);
    if (!hint.isEmpty()) {
        auto *hintLabel = new QLabel(hint, this);
        hintLabel->setStyleSheet(QStringLiteral("color: #606060;"));
        m_fieldLayout->addWidget(hintLabel, row, 2);
    }
    control->setAccessibleName(accessibleLabel(label));
    // Sends the control's key presses through eventFilter(), where Enter moves the focus on.
    control->installEventFilter(this);
}

QLineEdit *TMasterDataEditor::addTextField(const QString &label, const QString &objectName, const QString &hint,
                                           const QString &loadTitle, int maxLength)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setMaxLength(maxLength);
    addRow(label, edit, hint);
    // An empty loadTitle keeps loadRow() from filling the field, while clearFields() still empties
    // it.
    m_fields.append({edit, loadTitle});
    // Every change of the text counts, also the form's own clearing and filling.
    connect(edit, &QLineEdit::textChanged, this, &TMasterDataEditor::setDirty);
    return edit;
}

TDataTypeEdit *TMasterDataEditor::addTypedField(const QString &label, const QString &objectName,
                                                const QString &hint, const QString &loadTitle, int dataType,
                                                const QString &initial)
{
    auto *edit = new TDataTypeEdit(TEditDataType(dataType), this);
    edit->setObjectName(objectName);
    // Set before textChanged is connected, so the initial text does not count as an edit.
    edit->setText(initial);
    addRow(label, edit, hint);
    m_fields.append({edit, loadTitle});
    connect(edit, &QLineEdit::textChanged, this, &TMasterDataEditor::setDirty);
    return edit;
}

TComboKeyBox *TMasterDataEditor::addChoiceField(const QString &label, const QString &objectName,
                                                const QString &hint, const QString &loadTitle)
{
    auto *box = new TComboKeyBox(this);
    box->setObjectName(objectName);
    box->setMinimumContentsLength(12);
    addRow(label, box, hint);
    m_fields.append({box, loadTitle});
    // Only the user's choice counts: the form selects entries itself when it loads a row.
    connect(box, &QComboBox::activated, this, &TMasterDataEditor::setDirty);
    return box;
}

// Loading a row selects the entry by its text, so both captions have to match the words the list
// statements produce in their 状态 column. What gets saved is the StateCode key behind the caption.
TComboKeyBox *TMasterDataEditor::addStateField(const QString &label)
{
    m_stateBox = addChoiceField(label, QStringLiteral("CKB_State"), {}, QStringLiteral("状态"));
    m_stateBox->AddKeyItem(QStringLiteral("有效"), StateCode::Valid);
    m_stateBox->AddKeyItem(QStringLiteral("无效"), StateCode::Invalid);
    m_stateBox->setCurrentIndex(-1);
    return m_stateBox;
}

void TMasterDataEditor::addButtons(const QString &add, const QString &modify, const QString &remove,
                                   const QString &quit)
{
    auto *column = new QVBoxLayout;
    const auto makeButton = [&](const QString &caption, const QString &name, void (TMasterDataEditor::*slot)()) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setMinimumWidth(96);
        // In a dialog an auto-default button could be pressed by Enter, which is meant to move
        // between the fields here.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, slot);
        column->addWidget(button);
        return button;
    };
    m_addButton = makeButton(add, QStringLiteral("SB_Add"), &TMasterDataEditor::SB_AddClick);
    makeButton(modify, QStringLiteral("btnModify"), &TMasterDataEditor::btnModifyClick);
    makeButton(remove, QStringLiteral("SB_del"), &TMasterDataEditor::SB_delClick);
    makeButton(quit, QStringLiteral("SpeedButton3"), &TMasterDataEditor::SpeedButton3Click);
    column->addStretch(1);
    // Relies on item 0 being the horizontal layout made in the constructor; the cast does not
    // check it.
    auto *top = static_cast<QHBoxLayout *>(m_mainLayout->itemAt(0)->layout());
    top->addLayout(column);
    top->addStretch(1);
}

// The box is emptied before the query runs, so after a failed statement it offers nothing rather
// than outdated entries.
void TMasterDataEditor::fillChoices(TComboKeyBox *box, const QString &sql, const SqlParams &params)
{
    box->Clear();
    const std::optional<KeyedTexts> entries = m_data.Choices(sql, params);
    if (!entries)
        return;
    for (const KeyedText &entry : *entries)
        box->AddKeyItem(entry.text, entry.key);
    // QComboBox selects the first entry added to an empty box by itself. Without this reset
    // chosen() would report a choice the user has not made.
    box->setCurrentIndex(-1);
}

// Hands ok back, so that a check can show its message and return its result in one expression.
bool TMasterDataEditor::require(bool ok, const QString &message)
{
    if (!ok)
        appMessages().show({message, QStringLiteral("错误"), MessageIcon::Information, int(MessageButton::Ok)});
    return ok;
}

bool TMasterDataEditor::chosen(const TComboKeyBox *box)
{
    return box->currentIndex() >= 0;
}

// Without a selection the result is an empty QVariant and not an empty string, which keeps
// "nothing chosen" apart from a key.
QVariant TMasterDataEditor::keyOf(const TComboKeyBox *box)
{
    return chosen(box) ? QVariant(box->SelectedKey()) : QVariant();
}

// findText() answers -1 when no entry matches, which leaves the box without a selection instead of
// keeping that of the row before.
void TMasterDataEditor::selectByText(TComboKeyBox *box, const QString &text)
{
    box->setCurrentIndex(box->findText(text.trimmed(), Qt::MatchExactly));
}

QString TMasterDataEditor::today() const
{
    return DbDates::dayStart(appClock().today());
}

// Filling the grid can move its current row. m_listing makes gridClick() and gridRowMoved() ignore
// that, as they would otherwise load a row and overwrite the fields.
void TMasterDataEditor::listRows()
{
    m_listing = true;
    m_data.List(*m_grid);
    m_listing = false;
}

void TMasterDataEditor::showRows(const QString &sql, const SqlParams &params)
{
    m_listing = true;
    m_data.ListWith(*m_grid, sql, params);
    m_listing = false;
}

// The default keeps no field; a form can answer by control and by reason, for instance to hold on
// to the chosen group after an add.
bool TMasterDataEditor::keepsOnClearing(QWidget *, Clearing) const
{
    return false;
}

// Emptying an edit that held text emits textChanged and so marks the form dirty, whereas resetting
// a box does not, because activated reports only the user's choice.
void TMasterDataEditor::clearFields(Clearing why)
{
    for (const Field &field : std::as_const(m_fields)) {
        if (keepsOnClearing(field.control, why))
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(field.control))
            edit->clear();
        else if (auto *box = qobject_cast<TComboKeyBox *>(field.control))
            box->setCurrentIndex(-1);
    }
}

// Gives the name for the audit record, and the text that has to be present before a modification.
// A name field that is neither an edit nor a combo box yields an empty text.
QString TMasterDataEditor::nameFieldText() const
{
    if (auto *edit = qobject_cast<QLineEdit *>(m_nameField))
        return edit->text();
    if (auto *box = qobject_cast<QComboBox *>(m_nameField))
        return box->currentText();
    return {};
}

// Works in two steps, steered by m_dirty. After a row is loaded the first click empties the
// fields, which sets the flag through textChanged, and the click after that checks and inserts.
void TMasterDataEditor::SB_AddClick()
{
    if (!m_dirty) {
        // A loaded row is emptied for a new entry; the next click saves.
        clearFields(Clearing::ForNewEntry);
        return;
    }
    if (!checkAdd())
        return;
    TransactionGuard guard;
    QString key;
    // The steps stop at the first failure, so the commit is reached only when both the row and its
    // audit record were written. On failure the fields keep their contents for another try.
    if (!guard.beganOrSay() || !m_data.Insert(addValues(), &key) || !audit(QStringLiteral("新增"), {key}, {nameFieldText()})
        || !guard.commitOrSay())
        return;
    listRows();
    clearFields(Clearing::AfterAdd);
}

void TMasterDataEditor::btnModifyClick()
{
    if (nameFieldText().isEmpty()) {
        appMessages().plain(m_texts.modifyPrompt);
        return;
    }
    if (!checkModify())
        return;
    const int row = m_grid->Row();
    // Row 0 holds the titles, so a current row below 1 gives no key. The key comes from the hidden
    // column, since the name in the field may just have been changed.
    const QString key = m_grid->isEmpty() || row < 1 ? QString() : m_grid->GetHiddenValue(m_data.table().keyField, row);
    if (!key.isEmpty()) {
        SqlParams values = modifyValues();
        // The form's values do not have to name the row; :KEY is added here from the grid.
        values.insert(QStringLiteral("KEY"), key);
        TransactionGuard guard;
        if (!guard.beganOrSay() || !m_data.Update(values) || !audit(QStringLiteral("修改"), {key}, {nameFieldText()})
            || !guard.commitOrSay())
            return;
    }
    listRows();
    clearFields(Clearing::AfterModify);
}

void TMasterDataEditor::SB_delClick()
{
    const QList<int> rows = m_grid->isEmpty() ? QList<int>() : m_grid->SelectedRows();
    if (rows.isEmpty()) {
        require(false, m_texts.deletePrompt);
        return;
    }
    const MessageButton answer = appMessages().show({m_texts.deleteQuestion, QStringLiteral("错误"),
                                                     MessageIcon::Information, MessageButton::Yes | MessageButton::No});
    if (answer != MessageButton::Yes)
        return;
    const TMasterDataTable &table = m_data.table();
    // Both lists run in step, so names.at(i) belongs to keys.at(i) in the refusal message. The
    // names serve the audit record as well.
    QStringList keys, names;
    for (const int row : rows) {
        keys.append(m_grid->GetHiddenValue(table.keyField, row));
        names.append(m_grid->GetCellByTitle(row, table.nameTitle));
    }
    // The guards look in the delete's own transaction, so what they found still holds when it runs.
    TransactionGuard guard;
    if (!guard.beganOrSay())
        return;
    // One referenced row stops the whole delete, the rows before it included.
    for (int i = 0; i < keys.size(); ++i) {
        // A negative answer means that the guard's own statement failed and its message has been
        // shown, so the delete ends without another box. A table without a guard answers 0 for
        // each key.
        const int referenced = m_data.IsReferenced(keys.at(i));
        if (referenced < 0)
            return;
        if (referenced > 0) {
            guard.rollback(); // nothing is held while the box waits
            require(false, table.kindWord + QLatin1Char('[') + names.at(i) + QStringLiteral("]已经被引用,不能删除！"));
            return;
        }
    }
    if (!m_data.Delete(keys) || !audit(QStringLiteral("删除"), keys, names) || !guard.commitOrSay())
        return;
    listRows();
    clearFields(Clearing::AfterDelete);
}

// Deleting rooms 3 and 5, named 301 and 302, records the keys "ROOM.ROOM_ID=3 ROOM.ROOM_ID=5" and
// the text "客房名称：301、302". A false result stops the caller before its commit.
bool TMasterDataEditor::audit(const QString &action, const QStringList &keys, const QStringList &names)
{
    // Keys name their table: some key columns (ROW_ID) are the same in several tables.
    const TMasterDataTable &table = m_data.table();
    QStringList keyTexts, nameTexts;
    for (const QString &key : keys)
        keyTexts.append(table.tableName + QLatin1Char('.') + table.keyColumn + QLatin1Char('=') + key);
    for (const QString &name : names)
        nameTexts.append(name.trimmed());
    return AuditLog::Write(action, keyTexts.join(QLatin1Char(' ')),
                           table.nameTitle + QStringLiteral("：") + nameTexts.join(QStringLiteral("、")));
}

void TMasterDataEditor::SpeedButton3Click()
{
    close();
}

void TMasterDataEditor::loadRow(int row)
{
    if (m_grid->isEmpty() || row < 1 || row >= m_grid->RowCount())
        return;
    for (const Field &field : std::as_const(m_fields)) {
        if (field.loadTitle.isEmpty())
            continue;
        const QString cell = m_grid->GetCellByTitle(row, field.loadTitle);
        // TDataTypeEdit is a QLineEdit too, so this branch serves both the plain and the typed
        // fields.
        if (auto *edit = qobject_cast<QLineEdit *>(field.control))
            edit->setText(cell);
        else if (auto *box = qobject_cast<TComboKeyBox *>(field.control))
            selectByText(box, cell);
    }
    rowLoaded(row);
    // Has to come last: the setText() calls above mark the form dirty. If the flag stayed set, the
    // next click on the add button would go on to insert a copy of the loaded row.
    m_dirty = false;
}

void TMasterDataEditor::gridClick(int col, int row)
{
    if (m_listing || m_grid->isEmpty() || row < 1)
        return;
    loadRow(row);
    // A click in the mark column has already toggled the mark in the grid itself.
    if (m_clickMarks && col != 0)
        m_grid->SelectRow(row, !m_grid->IsRowSelected(row));
}

void TMasterDataEditor::gridRowMoved(int, int row)
{
    if (m_listing || m_grid->isEmpty() || row < 1)
        return;
    loadRow(row);
    // Where a click marks rows, moving onto a row with the keyboard marks it the same way. A
    // mouse press also moves the current row; its click toggles the mark, so not here as well.
    if (m_clickMarks && QApplication::mouseButtons() == Qt::NoButton)
        m_grid->SelectRow(row, !m_grid->IsRowSelected(row));
}

void TMasterDataEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The grid stretches its columns when it is filled; the first fill ran before the form had
    // its real width, so fill once more when it first appears.
    if (!m_shown) {
        // Set once, so showing the window again does not refill it. The refill is also left out
        // when rows are already marked.
        m_shown = true;
        if (!m_grid->HasSelectEd())
            listRows();
    }
}

bool TMasterDataEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Enter moves to the next field, as everywhere in the program.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter that of the number pad. Returning true consumes
        // the press, so neither the field nor a dialog's default button acts on it.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QWidget *>(watched)) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
