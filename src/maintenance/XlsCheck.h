#pragma once

#include <QByteArrayView>
#include <QString>

// A legacy .xls workbook is a compound file whose "Workbook" stream holds BIFF records. The
// library that reads it trusts what the records declare: a sheet's size (it keeps a table of
// every cell the sheet declares, 16 bytes each), the number of shared texts, the length of a
// text. This walks the same streams and records first and refuses a file that declares more
// than WorkbookLimits allow or more than its records hold, so that reading it is bounded in
// memory and never reads past a record.
//
// False with *error saying why (naming the limit where one was passed).
bool checkXlsWorkbook(QByteArrayView file, QString *error);
