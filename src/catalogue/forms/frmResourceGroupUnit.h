/*
 * Declares the editor for menu groups, which supplies the base editor with an add check and SQL
 * values.
 */
#pragma once

#include "MasterDataEditor.h"

class QLineEdit;

// Groups of the menu (酒菜大类).
class TfrmResourceGroup : public TMasterDataEditor {
    Q_OBJECT

public:
    explicit TfrmResourceGroup(QWidget *parent = nullptr);

protected:
    bool checkAdd() override;
    SqlParams addValues() override;
    SqlParams modifyValues() override;

private:
    QLineEdit *ed_ResourceType;
};
