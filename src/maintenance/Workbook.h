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
