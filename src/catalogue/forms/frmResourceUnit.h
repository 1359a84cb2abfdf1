#pragma once

#include "MasterDataEditor.h"

// Menu items: name, unit, price, cost, discount flag and quick key, each in a subgroup.
class TfrmResource : public TMasterDataEditor {
    Q_OBJECT

public:
    explicit TfrmResource(QWidget *parent = nullptr);

public slots:
    // The user chose a subgroup: list only its items.
    void CKB_ResourceTypeChange();

protected:
    bool checkAdd() override;
    SqlParams addValues() override;
    bool checkModify() override;
    SqlParams modifyValues() override;
    bool keepsOnClearing(QWidget *field, Clearing why) const override;

private:
    SqlParams values();

    TComboKeyBox *CKB_ResourceType;
    TDataTypeEdit *ed_ResourceName;
    TDataTypeEdit *ed_Unit;
    TDataTypeEdit *ed_UnitCharge;
    TDataTypeEdit *ed_CbCharge;
    TDataTypeEdit *ed_QuickKey;
    TComboKeyBox *CKB_FeeFlag;
};
