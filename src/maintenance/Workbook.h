#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct lxw_workbook;
struct lxw_worksheet;

// One cell as a workbook holds it.
struct WorkbookCell {
    enum class Kind { Empty, Text, Number };
    Kind kind = Kind::Empty;
    QString text;
    double number = 0;

    // Empty, or text of blanks only.
    bool isBlank() const;
    // The cell as text; a whole number without a decimal point or exponent (a telephone number
    // typed into a spreadsheet becomes a number there).
    QString asText() const;
};

// A row's cells from column A on; columns after the last cell are missing.
using WorkbookRow = QList<WorkbookCell>;

// "A", "B", … "Z", "AA" for a column index from 0.
QString columnLetters(int column);

// What a workbook may ask of the reader. A workbook comes from outside (anyone may hand one
// over): these bound the time and memory one can cost, well above what this program writes
// (60,000 customers make a sheet of about 30 MB that packs about 8:1).
namespace WorkbookLimits {
// Unpacked size of one part of a .xlsx archive (a sheet, the shared texts): several times the
// largest sheet this program writes, small enough to stream through in a few seconds.
inline constexpr qint64 MaxPartBytes = qint64(256) << 20;
// Unpacked to packed size of a part of at least RatioFloorBytes: XML packs about 5 to 30 to 1,
// an archive bomb about 1000 to 1.
inline constexpr qint64 MaxPackRatio = 200;
inline constexpr qint64 RatioFloorBytes = qint64(1) << 20;
// Rows of a workbook, all sheets together: twice the largest customer base this program is
// built for (100,000), and what the import holds in memory (about 1 KB a row).
inline constexpr int MaxRows = 200000;
// Characters of one cell (the most a spreadsheet holds in one); a column of the database is
// narrower, which the import checks column by column.
inline constexpr int MaxCellChars = 32767;
// Characters of all shared texts of a .xlsx workbook together (they are held while its sheets
// are read): 64 MB.
inline constexpr qint64 MaxSharedChars = qint64(32) << 20;
// Cells that a legacy .xls workbook declares, all sheets together (its reader keeps a table of
// 16 bytes a cell: 64 MB), and the size of such a file.
inline constexpr qint64 MaxXlsCells = 4000000;
inline constexpr qint64 MaxXlsFileBytes = qint64(64) << 20;
// Days of all dates of a legacy .xls workbook together: its reader counts them one by one (about
// a nanosecond a day); 60,000 customers with three dates each come to about 8,300,000,000.
inline constexpr qint64 MaxXlsDateDays = qint64(10000000000);
// Columns of a sheet: XFD, the last column of a spreadsheet.
inline constexpr int MaxColumns = 16384;

QString megabytes(qint64 bytes);
} // namespace WorkbookLimits

// Reads a workbook sheet by sheet and row by row, never holding a whole sheet in memory.
class WorkbookReader {
public:
    using RowHandler = std::function<bool(int rowNumber, const WorkbookRow &cells)>;

    virtual ~WorkbookReader() = default;

    virtual QStringList sheetNames() const = 0;
    // Hands every row that holds a cell to onRow, in order, with its number from 1; stops early
    // when onRow returns false. False with *error when the sheet is missing or cannot be read.
    virtual bool readSheet(const QString &name, const RowHandler &onRow, QString *error) = 0;

    // A .xlsx workbook (libzip and a streaming XML reader) or a legacy .xls one (FreeXL), told
    // apart by the file's first bytes. nullptr with *error when it is neither or cannot be opened.
    static std::unique_ptr<WorkbookReader> open(const QString &path, QString *error);

protected:
    // Counts a row handed over; false with *error once the workbook has more than MaxRows.
    bool countRow(const QString &sheet, int rowNumber, QString *error);

private:
    int rowsHanded = 0;
};

// Writes a .xlsx workbook row by row in constant memory (libxlsxwriter): rows of a sheet must be
// written in increasing order. The file is complete only after a successful close().
class WorkbookWriter {
public:
    explicit WorkbookWriter(const QString &path);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter &) = delete;
    WorkbookWriter &operator=(const WorkbookWriter &) = delete;

    // Adds a sheet and makes it the one written to.
    bool addSheet(const QString &name);
    // Row and column from 0. An empty text writes no cell.
    bool writeText(int row, int column, const QString &text);
    bool writeNumber(int row, int column, double value);
    // Writes the file. False with *error when the workbook or any cell failed.
    bool close(QString *error);

    QString lastError() const { return error; }

private:
    bool check(int result, int row, int column);

    lxw_workbook *workbook = nullptr;
    lxw_worksheet *sheet = nullptr;
    QString sheetName;
    QString error;
    QByteArray tmpdir;
};
