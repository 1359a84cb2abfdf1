#pragma once

#include "Workbook.h"

// The two workbook formats behind WorkbookReader::open.
std::unique_ptr<WorkbookReader> openXlsxWorkbook(const QString &path, QString *error);
std::unique_ptr<WorkbookReader> openXlsWorkbook(const QString &path, QString *error);
