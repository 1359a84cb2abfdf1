/*
 * Reads and writes spreadsheet workbooks. WorkbookReader::open looks at a file's first bytes and
 * hands the path to the reader for that format; countRow keeps one row count across the sheets of
 * a reader. Writing goes through WorkbookWriter in a fixed order: construct it, add a sheet, write
 * its cells, then close. A failure recorded in error on the way makes close() return false, even
 * if the library then writes the file without complaint.
 */
#include "Workbook.h"

#include "WorkbookReaders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <cmath>

// A number is never blank, not even 0.
bool WorkbookCell::isBlank() const
{
    return kind == Kind::Empty || (kind == Kind::Text && text.trimmed().isEmpty());
}

QString WorkbookCell::asText() const
{
    switch (kind) {
    case Kind::Empty:
        return QString();
    case Kind::Text:
        return text;
    case Kind::Number:
        // Below 1e15 a whole double is exact and fits qint64, so 13800000000 reads as those
        // digits, not as 1.38e+10. Fractions get 15 significant digits, which hides binary
        // rounding: 0.1 + 0.2 reads as 0.3.
        if (std::nearbyint(number) == number && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    return QString();
}

QString columnLetters(int column)
{
    QString letters;
    // Letters have no zero digit, hence the n - 1 in both places. Column 27: n = 28 gives 27 % 26
    // = 1, "B"; then n = 27 / 26 = 1 gives "A", so "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QString WorkbookLimits::megabytes(qint64 bytes)
{
    // One decimal below 10 MB, none from there on: 1572864 bytes give "1.5", 64 << 20 gives "64".
    return QString::number(double(bytes) / double(1 << 20), 'f', bytes < (qint64(10) << 20) ? 1 : 0);
}

bool WorkbookReader::countRow(const QString &sheet, int rowNumber, QString *error)
{
    // The row number is checked as well as the count, since a sheet may skip rows: a single row
    // numbered 300000 is refused although it is the first one counted.
    if (++rowsHanded <= WorkbookLimits::MaxRows && rowNumber <= WorkbookLimits::MaxRows)
        return true;
    *error = QStringLiteral("工作簿超过 %1 行的上限（工作表 %2 第 %3 行），工作簿未读入。")
                 .arg(QString::number(WorkbookLimits::MaxRows), sheet, QString::number(rowNumber));
    return false;
}

std::unique_ptr<WorkbookReader> WorkbookReader::open(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法打开文件 %1：%2").arg(path, file.errorString());
        return nullptr;
    }
    // A file shorter than a signature matches neither and ends in the last message; the name's
    // extension plays no part.
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith("PK"))
        return openXlsxWorkbook(path, error);
    if (head.startsWith("\xD0\xCF\x11\xE0"))
        return openXlsWorkbook(path, error);
    if (error)
        *error = QStringLiteral("%1 不是 Excel 工作簿（.xlsx 或 .xls）。").arg(path);
    return nullptr;
}

WorkbookWriter::WorkbookWriter(const QString &path)
{
    // Constant memory: each sheet's rows go straight to a temporary file beside the workbook
    // instead of into memory, so 60,000 customers cost no more than ten.
    tmpdir = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!workbook)
        error = QStringLiteral("无法创建工作簿 %1").arg(path);
}

WorkbookWriter::~WorkbookWriter()
{
    // A workbook that was never closed successfully leaves no file of value; libxlsxwriter
    // writes it on close, so closing is the only way to free it.
    if (workbook)
        workbook_close(workbook);
}

bool WorkbookWriter::addSheet(const QString &name)
{
    if (!workbook)
        return false;
    sheet = workbook_add_worksheet(workbook, name.toUtf8().constData());
    sheetName = name;
    if (!sheet)
        error = QStringLiteral("无法添加工作表 %1").arg(name);
    return sheet != nullptr;
}

bool WorkbookWriter::check(int result, int row, int column)
{
    // Keeps the first cell failure, as later ones often follow from it. The cell is named as a
    // spreadsheet shows it: row 4, column 2 is "C5".
    if (result == LXW_NO_ERROR)
        return true;
    if (error.isEmpty())
        error = QStringLiteral("工作表 %1 的单元格 %2%3 写入失败：%4")
                    .arg(sheetName, columnLetters(column))
                    .arg(row + 1)
                    .arg(QString::fromUtf8(lxw_strerror(lxw_error(result))));
    return false;
}

bool WorkbookWriter::writeText(int row, int column, const QString &text)
{
    if (!sheet)
        return false;
    if (text.isEmpty())
        return true;
    return check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), nullptr),
                 row, column);
}

bool WorkbookWriter::writeNumber(int row, int column, double value)
{
    if (!sheet)
        return false;
    return check(worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr), row, column);
}

bool WorkbookWriter::close(QString *failure)
{
    // Read before closing, so a cell that failed earlier counts even when the closing itself
    // succeeds.
    bool done = workbook != nullptr && error.isEmpty();
    if (workbook) {
        const lxw_error result = workbook_close(workbook);
        // workbook_close frees the workbook and its sheets whatever it returns. Clearing both
        // pointers keeps the destructor from closing again and makes later writes return false.
        workbook = nullptr;
        sheet = nullptr;
        if (result != LXW_NO_ERROR && error.isEmpty())
            error = QStringLiteral("工作簿写入失败：%1").arg(QString::fromUtf8(lxw_strerror(result)));
        done = done && result == LXW_NO_ERROR;
    }
    if (!done && failure)
        *failure = error;
    return done;
}
