#pragma once

#include "MasterDataEditor.h"

// Stock-in records: how many units of an item were taken into stock on a day. The window also
// shows an empty member panel; the program offers no member management, so it does nothing.
class TfrmResourceInput : public TMasterDataEditor {
    Q_OBJECT

public:
    explicit TfrmResourceInput(QWidget *parent = nullptr);

public slots:
    // The user chose a subgroup: offer its items.
    void CKB_ResourceTypeSelect();

protected:
    bool checkAdd() override;
    SqlParams addValues() override;
    SqlParams modifyValues() override;
    void rowLoaded(int row) override;

private:
    void fillItems();
    QWidget *buildMemberPanel();
    void addCloseImage();

    TComboKeyBox *CKB_ResourceType;
    TComboKeyBox *CKB_ResourceName;
    TDataTypeEdit *ed_InputNum;
};
