#pragma once

#include <QComboBox>
#include <QStringList>

// A combo box whose every item carries a hidden key (an identifier or code) beside its text;
// ItemKeys()[i] is the key of item i.
class TComboKeyBox : public QComboBox {
    Q_OBJECT

public:
    explicit TComboKeyBox(QWidget *parent = nullptr);

    // Appends to the items and to the keys, so they stay parallel.
    void AddKeyItem(const QString &text, const QString &key);

    QStringList &ItemKeys() { return m_keys; }
    const QStringList &ItemKeys() const { return m_keys; }
    void setItemKeys(const QStringList &keys) { m_keys = keys; }

    QStringList Items() const;
    int ItemIndex() const { return currentIndex(); }
    void setItemIndex(int index) { setCurrentIndex(index); }

    // The key of the selected item; empty when none is selected.
    QString SelectedKey() const;
    // Selects the item whose key is key; false (selection unchanged) when no item has it.
    bool SelectKey(const QString &key);
    // Clears the items and the keys.
    void Clear();

private:
    QStringList m_keys;
};
