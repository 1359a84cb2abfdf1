#pragma once

#include "MasterDataEditor.h"

class QLineEdit;

// Order methods: whether a bill line is charged, free or refunded.
class TfrmDoSet : public TMasterDataEditor {
    Q_OBJECT

public:
    explicit TfrmDoSet(QWidget *parent = nullptr);

protected:
    bool checkAdd() override;
    SqlParams addValues() override;
    SqlParams modifyValues() override;

private:
    QLineEdit *ed_DoType;
    TComboKeyBox *CKB_PayType;
};
