/*
 * Builds the program's box shapes and hands each to the virtual show(), the one method an
 * implementation has to supply.
 */
#include "Messages.h"

void Messages::plain(const QString &text)
{
    show({text, QString(), MessageIcon::None, int(MessageButton::Ok)});
}

void Messages::inform(const QString &text, const QString &caption)
{
    show({text, caption, MessageIcon::Information, int(MessageButton::Ok)});
}

void Messages::warn(const QString &text, const QString &caption)
{
    show({text, caption, MessageIcon::Warning, int(MessageButton::Ok)});
}

void Messages::error(const QString &text, const QString &caption)
{
    show({text, caption, MessageIcon::Error, int(MessageButton::Ok)});
}

bool Messages::askYesNo(const QString &text, const QString &caption)
{
    // Only Yes gives true; No, or whatever else show() returns, counts as a refusal.
    return show({text, caption, MessageIcon::Question, MessageButton::Yes | MessageButton::No})
        == MessageButton::Yes;
}
