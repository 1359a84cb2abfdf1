/*
 * Declares the editor for subgroups, which besides its add check and SQL values tells the base
 * editor which field to spare when the fields are cleared.
 */
#pragma once

#include "MasterDataEditor.h"

class QLineEdit;

// Subgroups of the menu (酒菜类别), each under a group.
class TfrmResourceTwoGroup : public TMasterDataEditor {
    Q_OBJECT

public:
    explicit TfrmResourceTwoGroup(QWidget *parent = nullptr);

protected:
    bool checkAdd() override;
    SqlParams addValues() override;
    SqlParams modifyValues() override;
    bool keepsOnClearing(QWidget *field, Clearing why) const override;

private:
    TComboKeyBox *CKB_ResourceType;
    QLineEdit *ed_ResourceType;
};
