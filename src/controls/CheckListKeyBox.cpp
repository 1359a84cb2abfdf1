/*
 * Pairs the rows of a check list with hidden keys by position: entry i of m_keys belongs to row i.
 * AddKeyItem and Clear change both sides together, and CheckedKeys joins them again by index. Code
 * that changes just one side must keep the order itself.
 */
#include "CheckListKeyBox.h"

TCheckListKeyBox::TCheckListKeyBox(QWidget *parent) : QListWidget(parent) {}

void TCheckListKeyBox::AddKeyItem(const QString &text, const QString &key)
{
    auto *item = new QListWidgetItem(text);
    // Items added after ReadOnly was set stay usable: the switch only touches existing items.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Without a check state the item shows no box, even though its flags make it checkable.
    item->setCheckState(Qt::Unchecked);
    m_keys.append(key);
    addItem(item);
}

QStringList TCheckListKeyBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items.append(item(i)->text());
    return items;
}

bool TCheckListKeyBox::Checked(int index) const
{
    // item() returns null for an index outside the list, which then counts as unticked.
    const QListWidgetItem *entry = item(index);
    return entry && entry->checkState() == Qt::Checked;
}

void TCheckListKeyBox::setChecked(int index, bool checked)
{
    if (QListWidgetItem *entry = item(index))
        entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QStringList TCheckListKeyBox::CheckedKeys() const
{
    QStringList keys;
    // The second bound matters because setItemKeys can leave fewer keys than rows.
    for (int i = 0; i < count() && i < m_keys.size(); ++i) {
        if (Checked(i))
            keys.append(m_keys.at(i));
    }
    return keys;
}

void TCheckListKeyBox::setMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TCheckListKeyBox::Clear()
{
    m_keys.clear();
    clear();
}

void TCheckListKeyBox::setReadOnly(bool on)
{
    m_readOnly = on;
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem *entry = item(i);
        // Only the enabled bit changes, so ticks and the other flags outlast a switch to read-only
        // and back.
        entry->setFlags(on ? entry->flags() & ~Qt::ItemIsEnabled : entry->flags() | Qt::ItemIsEnabled);
    }
}
