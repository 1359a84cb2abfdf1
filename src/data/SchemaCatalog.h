#pragma once

#include "Dialect.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

// What a database of each schema version holds, and whether a backup is one this program can
// restore and work with. Both engines name tables and columns alike (upper case here).
namespace SchemaCatalog {

// The oldest version this program reads (and upgrades).
inline constexpr int OldestVersion = 1;

// Every table of a database of `version` with its columns, SCHEMA_VERSION included: the newest
// schema without what later versions added.
QHash<QString, QStringList> Columns(int version);

// Whether a staff row of a database of `version` lets an administrator log in: an "A" in his
// type, a password, and no "暂停使用" (SUSPENDED from version 6, LEVE_LEARD 1 before).
bool IsUsableAdministrator(int version, const QString &type, const QString &passwordHash,
                           const QVariant &leaderMark, const QVariant &suspended);

// A restored database must be one the program can work with, and someone must be able to log
// in to it: its version readable and not newer than this program's, every table and column of
// that version there, at least one usable administrator. False with the reason in *why.
bool JudgeBackup(const Dialect::BackupContents &contents, QString *why);

} // namespace SchemaCatalog
