/*
 * Hashes and checks staff passwords with libsodium. The hash text carries its own salt and cost
 * settings, so checking needs only that text and the password.
 */
#include "PasswordHash.h"

#include <sodium.h>

namespace {

bool sodiumReady()
{
    // sodium_init returns 1 when the library is already initialised, hence >= 0. The first result
    // is kept for later calls.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool isNoPassword(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

QString HashPassword(const QString &password)
{
    if (isNoPassword(password) || !sodiumReady())
        return QString();
    const QByteArray bytes = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(hash);
}

bool VerifyPassword(const QString &password, const QString &stored)
{
    const QByteArray hash = stored.trimmed().toLatin1();
    // With nothing stored, only a blank entry matches.
    if (hash.isEmpty())
        return isNoPassword(password);
    if (isNoPassword(password) || !sodiumReady())
        return false;
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), bytes.size()) == 0;
}
