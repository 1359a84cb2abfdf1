/*
 * Implements a check list that keeps a list of keys parallel to its items and can be limited to
 * one chosen entry. In single-choice mode a tick and a move of the highlight both lead to
 * Choose(), which brings the two into line. Choose() itself sets off the same signals, so
 * m_choosing makes both handlers ignore them while it runs.
 */
#include "CheckListKeyBox.h"

TCheckListKeyBox::TCheckListKeyBox(QWidget *parent) : QListWidget(parent)
{
    connect(this, &QListWidget::itemChanged, this, &TCheckListKeyBox::itemTicked);
    // Row -1 means that no row is current, as in an emptied list, and chooses nothing.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_singleChoice && !m_choosing && row >= 0)
            Choose(row);
    });
}

void TCheckListKeyBox::AddKeyItem(const QString &text, const QString &key)
{
    auto *item = new QListWidgetItem(text);
    // Items added after ReadOnly was set stay usable: the switch only touches existing items.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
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
    // Bounded by both lengths because callers can replace or edit the keys: with 3 items and 2
    // keys, a tick on the third adds nothing.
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
        // Only the enabled bit changes, so ticks and the other flags survive switching back and
        // forth.
        entry->setFlags(on ? entry->flags() & ~Qt::ItemIsEnabled : entry->flags() | Qt::ItemIsEnabled);
    }
}

void TCheckListKeyBox::setSingleChoice(bool on)
{
    m_singleChoice = on;
    if (on)
        setSelectionMode(QAbstractItemView::SingleSelection);
}

bool TCheckListKeyBox::Choose(int index)
{
    QListWidgetItem *chosen = item(index);
    // A bad index leaves before anything changes. ChooseKey() relies on this, as an unknown key
    // gives -1.
    if (!chosen)
        return false;
    m_choosing = true;
    chosen->setCheckState(Qt::Checked);
    if (m_singleChoice) {
        for (int i = 0; i < count(); ++i)
            if (i != index)
                item(i)->setCheckState(Qt::Unchecked);
    }
    setCurrentRow(index);
    m_choosing = false;
    return true;
}

bool TCheckListKeyBox::ChooseKey(const QString &key)
{
    return Choose(int(m_keys.indexOf(key)));
}

void TCheckListKeyBox::itemTicked(QListWidgetItem *entry)
{
    if (!m_singleChoice || m_choosing)
        return;
    const int index = row(entry);
    if (entry->checkState() == Qt::Checked) {
        Choose(index);
        return;
    }
    // The chosen entry stays ticked: one entry is always chosen.
    bool other = false;
    // With three entries and only entry 1 ticked, unticking it finds no other tick, so Choose(1)
    // ticks it again.
    for (int i = 0; i < count(); ++i)
        other = other || (i != index && Checked(i));
    if (!other)
        Choose(index);
}
