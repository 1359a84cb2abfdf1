/*
 * Couples combo entries with hidden keys by position, so both lists must grow and empty together.
 */
#include "ComboKeyBox.h"

TComboKeyBox::TComboKeyBox(QWidget *parent) : QComboBox(parent) {}

void TComboKeyBox::AddKeyItem(const QString &text, const QString &key)
{
    // The key goes in first because adding the first item can select it and emit
    // currentIndexChanged; a slot may then already ask for SelectedKey.
    m_keys.append(key);
    addItem(text);
}

QStringList TComboKeyBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items.append(itemText(i));
    return items;
}

QString TComboKeyBox::SelectedKey() const
{
    const int index = currentIndex();
    return index >= 0 && index < m_keys.size() ? m_keys.at(index) : QString();
}

bool TComboKeyBox::SelectKey(const QString &key)
{
    const int index = m_keys.indexOf(key);
    if (index < 0 || index >= count())
        return false;
    setCurrentIndex(index);
    return true;
}

void TComboKeyBox::Clear()
{
    m_keys.clear();
    clear();
}
