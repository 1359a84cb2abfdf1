#pragma once

#include "MasterDataClassUnit.h"

#include <QList>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TComboKeyBox;
class TDataTypeEdit;
class TSumGrid;

// The shape shared by the catalogue and settings editors: an input panel on top, the list of
// every row (valid or not) below, and the buttons add, modify, delete and quit. The rules live
// here once; each editor declares its fields, checks, values and texts.
class TMasterDataEditor : public QWidget {
    Q_OBJECT

public:
    ~TMasterDataEditor() override;

    TSumGrid *grid() const { return m_grid; }
    bool isDirty() const { return m_dirty; }

public slots:
    void SB_AddClick();
    void btnModifyClick();
    void SB_delClick();
    void SpeedButton3Click();
    // Click on a cell and keyboard moves to another row, both in grid numbers.
    void gridClick(int col, int row);
    void gridRowMoved(int col, int row);
    void setDirty() { m_dirty = true; }

protected:
    // The texts each editor gives.
    struct Texts {
        QString modifyPrompt;   // plain box when the name field is empty
        QString deletePrompt;   // no row marked
        QString deleteQuestion; // Yes / No before deleting
    };
    enum class Clearing { AfterAdd, AfterModify, AfterDelete, ForNewEntry };

    TMasterDataEditor(const TMasterDataTable &table, const QString &gridName, QWidget *parent);

    // --- building, top to bottom --------------------------------------------------------
    QLineEdit *addTextField(const QString &label, const QString &objectName, const QString &hint,
                            const QString &loadTitle, int maxLength = 50);
    TDataTypeEdit *addTypedField(const QString &label, const QString &objectName, const QString &hint,
                                 const QString &loadTitle, int dataType, const QString &initial = {});
    TComboKeyBox *addChoiceField(const QString &label, const QString &objectName, const QString &hint,
                                 const QString &loadTitle);
    // "有效" / "无效" with the keys "G0A" / "G0X".
    TComboKeyBox *addStateField(const QString &label = QStringLiteral("选择是否有效:"));
    // The buttons, their captions as the editor shows them; call once after the fields.
    void addButtons(const QString &add, const QString &modify, const QString &remove, const QString &quit);
    // Where the editor may put more (the stock editor's member panel).
    QVBoxLayout *mainLayout() const { return m_mainLayout; }
    QPushButton *addButton() const { return m_addButton; }

    void setTexts(const Texts &texts) { m_texts = texts; }
    // The field that must hold text before a modify (a name edit or a selector).
    void setNameField(QWidget *field) { m_nameField = field; }
    void setClickMarksRows(bool on) { m_clickMarks = on; }
    // Fills a selector from a query whose first field is the text and second the key.
    void fillChoices(TComboKeyBox *box, const QString &sql, const SqlParams &params = {});

    // --- the editor's own rules ---------------------------------------------------------
    // The checks of an add, in the editor's order; the first failing one shows its box.
    virtual bool checkAdd() = 0;
    virtual SqlParams addValues() = 0;
    virtual bool checkModify() { return true; }
    virtual SqlParams modifyValues() = 0;
    // Which fields a clearing leaves alone.
    virtual bool keepsOnClearing(QWidget *field, Clearing why) const;
    virtual void listRows();
    // Lists the rows of a query of the editor's own (same columns as its list).
    void showRows(const QString &sql, const SqlParams &params);
    // After a row was loaded into the fields, before the dirty flag is cleared.
    virtual void rowLoaded(int row) { Q_UNUSED(row); }

    // A check: false after showing message in a "错误" box with an information icon.
    bool require(bool ok, const QString &message);
    static bool chosen(const TComboKeyBox *box);
    // NULL for a selector without a choice, so the statement fails instead of storing blanks.
    static QVariant keyOf(const TComboKeyBox *box);
    static void selectByText(TComboKeyBox *box, const QString &text);
    QString today() const;
    void clearFields(Clearing why);
    void loadRow(int row);

    TMasterDataObj &data() { return m_data; }
    TComboKeyBox *stateBox() const { return m_stateBox; }

private:
    struct Field {
        QWidget *control;
        QString loadTitle;
    };

    void addRow(const QString &label, QWidget *control, const QString &hint);
    // The audit row of an add, modify or delete, in its transaction: keys of the rows, their names.
    bool audit(const QString &action, const QStringList &keys, const QStringList &names);
    QString nameFieldText() const;
    void showEvent(QShowEvent *event) override;
    // The list is named after the editor's title ("房台列表"), as a screen reader should say it.
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    TMasterDataObj m_data;
    Texts m_texts;
    QList<Field> m_fields;
    QWidget *m_nameField = nullptr;
    TComboKeyBox *m_stateBox = nullptr;
    QGridLayout *m_fieldLayout = nullptr;
    QVBoxLayout *m_mainLayout = nullptr;
    QPushButton *m_addButton = nullptr;
    TSumGrid *m_grid = nullptr;
    bool m_dirty = false;
    bool m_clickMarks = false;
    bool m_listing = false;
    bool m_shown = false;
};
