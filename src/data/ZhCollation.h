#pragma once

#include <QString>

class QCollator;

class QSqlDatabase;

// The SQLite side of the pinyin order that Dialect promises record SQL: registers the collation
// ZH (Chinese pinyin order, zh_CN, trailing blanks ignored) and the function ZHKEY(text), the
// same order as a binary sort key, on a SQLite connection.
bool registerZhCollation(QSqlDatabase &db, QString *error);

// The same comparison, for sorting in code (lists, grids): <0, 0, >0.
int compareZh(const QString &a, const QString &b);

// The collator behind ZH, for code that sorts many values by their collation keys. Trailing
// blanks are the caller's to remove.
const QCollator &zhCollator();
