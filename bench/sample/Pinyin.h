#pragma once

#include <QString>

// The pinyin initials of a text, as cashiers type a quick key: 铁板鸡翅素 → "TBJCS". Chinese
// characters give the first letter of their reading (ICU's Han-Latin transliteration), Latin
// letters are upper-cased, digits kept, everything else left out.
QString pinyinInitials(const QString &text);
