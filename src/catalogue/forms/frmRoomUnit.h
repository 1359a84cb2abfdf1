#pragma once

#include "MasterDataEditor.h"

#include <QColor>

class QLineEdit;

// Rooms and tables that are let, each with its type, capacity and use state.
class TfrmRoom : public TMasterDataEditor {
    Q_OBJECT

public:
    explicit TfrmRoom(QWidget *parent = nullptr);

    // The text colour of a list row by its shown use state.
    static QColor UseStateColor(const QString &shownUseState);

protected:
    bool checkAdd() override;
    SqlParams addValues() override;
    SqlParams modifyValues() override;

private:
    QString capacity();

    TComboKeyBox *CKB_RoomType;
    QLineEdit *ed_RoomName;
    TDataTypeEdit *ed_Compacity;
};
