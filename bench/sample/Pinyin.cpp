/*
 * Reduces a text to quick-key characters one UTF-16 unit at a time. ASCII letters and digits are
 * handled directly; a Han character goes through ICU on first sight, and later its initial comes
 * from a cache that lasts as long as the program.
 */
#include "Pinyin.h"

#include <QHash>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

// One character's reading, without tone marks: 铁 → "tie".
QString readingOf(char16_t han)
{
    // Built once, on the first Han character, and then reused by every call.
    static const std::unique_ptr<icu::Transliterator> toLatin = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            icu::UnicodeString(u"Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            qFatal("ICU has no Han-Latin transliterator: %s", u_errorName(status));
        return made;
    }();
    icu::UnicodeString text(han);
    toLatin->transliterate(text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length()).trimmed();
}

} // namespace

QString pinyinInitials(const QString &text)
{
    static QHash<char16_t, QChar> initials;
    QString result;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128) {
            result.append(c);
        } else if (c.unicode() < 128 && c.isLetter()) {
            result.append(c.toUpper());
        } else if (c.script() == QChar::Script_Han) {
            auto found = initials.constFind(c.unicode());
            if (found == initials.cend()) {
                const QString reading = readingOf(c.unicode());
                // A reading that is empty or not ASCII is stored as a null QChar, so the character
                // is left out of the result and not transliterated again next time.
                const QChar first = reading.isEmpty() || reading.at(0).unicode() >= 128 ? QChar() : reading.at(0).toUpper();
                found = initials.insert(c.unicode(), first);
            }
            if (!found->isNull())
                result.append(*found);
        }
    }
    return result;
}
