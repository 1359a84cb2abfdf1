#pragma once

#include <QString>

// Staff passwords are stored as Argon2id hashes. An empty or all-blank password means "no
// password" and is stored as an empty text; any other text is hashed exactly as typed.
QString HashPassword(const QString &password);

// True when password matches what HashPassword stored.
bool VerifyPassword(const QString &password, const QString &stored);
