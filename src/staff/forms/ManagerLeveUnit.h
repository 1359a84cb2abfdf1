#pragma once

#include "ManagerLeveClassUnit.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class TComboKeyBox;
class TSumGrid;

// Staff levels: the list of every level, an editor for a name and a state, and add, modify,
// delete. A level some staff member has cannot be deleted.
class TManagerLeveForm : public QWidget {
    Q_OBJECT

public:
    explicit TManagerLeveForm(QWidget *parent = nullptr);
    ~TManagerLeveForm() override;

    // Whether the editor was changed since a row was loaded (the next "新 增" inserts).
    bool IsChanged() const { return changed; }
    int LoadedLevelId() const { return loadedId; }

public slots:
    void Manager_leveClick(int col, int row);
    void Manager_leveRowMoved(int col, int row);
    void ed_leveChange();
    void CKB_StateChange();
    void SB_AddClick();
    void btnModifyClick();
    void SB_delClick();
    void SpeedButton3Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void listLevels();
    void loadRow(int row);
    void clearEditor();
    bool check(bool ok, const QString &text);

    TSumGrid *Manager_leve = nullptr;
    QLineEdit *ed_leve = nullptr;
    TComboKeyBox *CKB_State = nullptr;
    QPushButton *SB_Add = nullptr;
    QPushButton *btnModify = nullptr;
    QPushButton *SB_del = nullptr;
    QPushButton *SpeedButton3 = nullptr;

    TManagerLeveInfoObj levels;
    int loadedId = 0;
    bool changed = false;
    bool listing = false;
    bool shown = false;
};
