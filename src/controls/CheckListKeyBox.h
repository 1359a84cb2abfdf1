#pragma once

#include <QListWidget>
#include <QStringList>

// A check list whose every item carries a hidden key; ReadOnly disables the items that exist
// when it is set.
class TCheckListKeyBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)

public:
    explicit TCheckListKeyBox(QWidget *parent = nullptr);

    // Appends an unticked, enabled item and its key.
    void AddKeyItem(const QString &text, const QString &key);

    QStringList &ItemKeys() { return m_keys; }
    const QStringList &ItemKeys() const { return m_keys; }
    void setItemKeys(const QStringList &keys) { m_keys = keys; }

    QStringList Items() const;
    bool Checked(int index) const;
    void setChecked(int index, bool checked);
    // The keys of the ticked items, in list order.
    QStringList CheckedKeys() const;
    // Single selection (false) or extended selection (true) of the highlighted rows.
    void setMultiSelect(bool on);
    // Clears the items and the keys.
    void Clear();

    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

private:
    QStringList m_keys;
    bool m_readOnly = false;
};
