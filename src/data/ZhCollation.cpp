#include "ZhCollation.h"

#include "Dialect.h"

#include <QCollator>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <cstring>

const QCollator &zhCollator()
{
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Chinese, QLocale::China)};
        c.setNumericMode(false);
        c.setCaseSensitivity(Qt::CaseSensitive);
        return c;
    }();
    return collator;
}

namespace {

QStringView withoutTrailingBlanks(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.left(end);
}

int trimmedLength(const char *bytes, int length)
{
    while (length > 0 && bytes[length - 1] == ' ')
        --length;
    return length;
}

// The same ICU collator QCollator uses for zh_CN, reached directly: it compares the UTF-8 text
// as SQLite hands it over, with no conversion per comparison.
UCollator *icuZhCollator()
{
    static UCollator *const collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator *opened = ucol_open("zh_CN", &status);
        return U_SUCCESS(status) ? opened : nullptr;
    }();
    return collator;
}

int compareSqliteText(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    const char *textA = static_cast<const char *>(a);
    const char *textB = static_cast<const char *>(b);
    lengthA = trimmedLength(textA, lengthA);
    lengthB = trimmedLength(textB, lengthB);
    // Sorting a column compares many equal names (the same dish on every bill): equal bytes are
    // equal text, without a trip through the locale.
    if (lengthA == lengthB && std::memcmp(textA, textB, size_t(lengthA)) == 0)
        return 0;
    if (UCollator *collator = icuZhCollator()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult order = ucol_strcollUTF8(collator, textA, lengthA, textB, lengthB, &status);
        if (U_SUCCESS(status))
            return order;
    }
    return zhCollator().compare(QString::fromUtf8(textA, lengthA), QString::fromUtf8(textB, lengthB));
}

// ZHKEY(text): the ICU sort key of the text as a blob, so that a large result is sorted by
// comparing bytes, with the collator run once per row instead of once per comparison.
void sortKeyFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const char *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const int length = trimmedLength(text, sqlite3_value_bytes(arguments[0]));
    const QString value = QString::fromUtf8(text, length);
    UCollator *collator = icuZhCollator();
    if (!collator) {
        sqlite3_result_text(context, text, length, SQLITE_TRANSIENT);
        return;
    }
    const auto *chars = reinterpret_cast<const UChar *>(value.utf16());
    uint8_t buffer[512];
    const int32_t needed = ucol_getSortKey(collator, chars, int32_t(value.size()), buffer, sizeof buffer);
    if (needed <= int32_t(sizeof buffer)) {
        sqlite3_result_blob(context, buffer, needed, SQLITE_TRANSIENT);
        return;
    }
    QByteArray key(needed, Qt::Uninitialized);
    ucol_getSortKey(collator, chars, int32_t(value.size()), reinterpret_cast<uint8_t *>(key.data()), needed);
    sqlite3_result_blob(context, key.constData(), needed, SQLITE_TRANSIENT);
}

} // namespace

int compareZh(const QString &a, const QString &b)
{
    return zhCollator().compare(withoutTrailingBlanks(a), withoutTrailingBlanks(b));
}

bool registerZhCollation(QSqlDatabase &db, QString *error)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        if (error)
            *error = QStringLiteral("not a SQLite connection");
        return false;
    }
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.data());
    // The names are the ones record SQL uses on every engine.
    int rc = sqlite3_create_collation_v2(connection, Dialect::ZhCollation.toUtf8().constData(), SQLITE_UTF8,
                                         nullptr, compareSqliteText, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(connection, Dialect::ZhSortKey.toUtf8().constData(), 1,
                                        SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sortKeyFunction, nullptr,
                                        nullptr, nullptr);
    if (rc != SQLITE_OK && error)
        *error = QString::fromUtf8(sqlite3_errstr(rc));
    return rc == SQLITE_OK;
}
