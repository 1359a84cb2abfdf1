#pragma once

#include <QString>

class QCollator;

class QSqlDatabase;

// Registers the collation ZH on a SQLite connection: Chinese pinyin order (zh_CN), trailing
// blanks ignored. User-visible name sorts say "ORDER BY <column> COLLATE ZH".
// Also registers ZHKEY(text), the same order as a binary key: "ORDER BY ZHKEY(<column>)" sorts
// the same way, faster for results of tens of thousands of rows (the locale runs once per row).
bool registerZhCollation(QSqlDatabase &db, QString *error);

// The same comparison, for sorting in code (lists, grids): <0, 0, >0.
int compareZh(const QString &a, const QString &b);

// The collator behind ZH, for code that sorts many values by their collation keys. Trailing
// blanks are the caller's to remove.
const QCollator &zhCollator();
