#pragma once

#include "MasterDataEditor.h"

class QLineEdit;

// The editors of a plain list with a name and a state: room types, card types, payment methods.
class TNamedStateEditor : public TMasterDataEditor {
    Q_OBJECT

public:
    struct Declaration {
        QString formName;
        QString title;
        QString gridName;
        QString label;
        QString editName;
        QString hint;
        QString noNameMessage;
        QString noStateMessage;
        Texts texts;
        QString deleteCaption;
    };

protected:
    TNamedStateEditor(const TMasterDataTable &table, const Declaration &declaration, QWidget *parent);

    bool checkAdd() override;
    SqlParams addValues() override;
    SqlParams modifyValues() override;

    QLineEdit *nameEdit() const { return m_nameEdit; }

private:
    QLineEdit *m_nameEdit;
    QString m_noNameMessage;
    QString m_noStateMessage;
};

// Room types (房台大类).
class TfrmRoomType : public TNamedStateEditor {
    Q_OBJECT
public:
    explicit TfrmRoomType(QWidget *parent = nullptr);
};

// Membership card types.
class TfrmCardSet : public TNamedStateEditor {
    Q_OBJECT
public:
    explicit TfrmCardSet(QWidget *parent = nullptr);
};

// Payment methods offered at checkout.
class TfrmPaySet : public TNamedStateEditor {
    Q_OBJECT
public:
    explicit TfrmPaySet(QWidget *parent = nullptr);
};
