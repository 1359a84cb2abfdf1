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

    // A list that chooses one entry: ticking an entry or moving onto it (a click on its name,
    // the arrow keys) chooses it; the one ticked and the one highlighted are always the same, and
    // the chosen entry cannot be unticked.
    bool SingleChoice() const { return m_singleChoice; }
    void setSingleChoice(bool on);
    // Ticks and highlights the entry, unticking every other one (single choice) or leaving them
    // (several); false for a position or key that is not there.
    bool Choose(int index);
    bool ChooseKey(const QString &key);

private:
    void itemTicked(QListWidgetItem *item);

    QStringList m_keys;
    bool m_readOnly = false;
    bool m_singleChoice = false;
    bool m_choosing = false;
};
