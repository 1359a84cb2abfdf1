// Reading legacy .xls workbooks (BIFF, Excel 97-2003) through FreeXL.

#include "WorkbookReaders.h"
#include "XlsCheck.h"

#include <QFile>

#include <freexl.h>

namespace {

// Reads a legacy workbook by letting checkXlsWorkbook judge the raw bytes first and handing the
// path to FreeXL only after they pass. openXlsWorkbook creates the reader and calls openFile,
// which fills the sheet names and leaves the FreeXL handle open. readSheet then needs that handle:
// it selects one sheet, walks its grid and passes each row that holds something to the caller's
// handler. FreeXL return codes steer the loops, and a failing code ends them and becomes the error
// text.
QString freexlError(int code)
{
    return QStringLiteral("工作簿文件不完整或已损坏（FreeXL 错误 %1）。").arg(code);
}

// Owns the FreeXL handle for its whole life, so sheets can be read in any order after a successful
// openFile.
class XlsReader final : public WorkbookReader {
public:
    ~XlsReader() override
    {
        // The handle stays null when openFile gives up before freexl_open, so there may be nothing
        // to close.
        if (handle)
            freexl_close(handle);
    }

    bool openFile(const QString &path, QString *error)
    {
        // The whole file is walked first: what it declares decides what reading it costs.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("无法打开文件 %1：%2").arg(path, file.errorString());
            return false;
        }
        // Tested before readAll, which would otherwise pull a file of any size into memory.
        if (file.size() > WorkbookLimits::MaxXlsFileBytes) {
            *error = QStringLiteral("这个 .xls 工作簿有 %1 MB，超过 %2 MB 的上限，工作簿未读入。")
                         .arg(WorkbookLimits::megabytes(file.size()), WorkbookLimits::megabytes(WorkbookLimits::MaxXlsFileBytes));
            return false;
        }
        // The check sees a view of a temporary byte array. That array lives until the call returns
        // and is freed before FreeXL opens the file itself.
        if (!checkXlsWorkbook(file.readAll(), error))
            return false;
        file.close();
        int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
        unsigned int count = 0;
        if (rc == FREEXL_OK)
            rc = freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count);
        // A failing call sets rc, which ends the loop and turns the whole open into a failure.
        for (unsigned short i = 0; rc == FREEXL_OK && i < count; ++i) {
            const char *name = nullptr;
            rc = freexl_get_worksheet_name(handle, i, &name);
            // Names are added in FreeXL's order without gaps, so a position in this list is also
            // the FreeXL worksheet index that readSheet needs.
            if (rc == FREEXL_OK)
                names.append(QString::fromUtf8(name));
        }
        if (rc != FREEXL_OK)
            *error = freexlError(rc);
        return rc == FREEXL_OK;
    }

    QStringList sheetNames() const override { return names; }

    bool readSheet(const QString &name, const RowHandler &onRow, QString *error) override
    {
        const qsizetype index = names.indexOf(name);
        if (index < 0) {
            *error = QStringLiteral("工作簿中没有名为 %1 的工作表。").arg(name);
            return false;
        }
        unsigned int rows = 0;
        unsigned short columns = 0;
        int rc = freexl_select_active_worksheet(handle, (unsigned short)index);
        if (rc == FREEXL_OK)
            rc = freexl_worksheet_dimensions(handle, &rows, &columns);
        // columns is a count, not an index, so a sheet exactly MaxColumns wide still passes.
        if (rc == FREEXL_OK && columns > WorkbookLimits::MaxColumns) {
            *error = QStringLiteral("工作表 %1 的单元格超出了最后一列 XFD，工作簿未读入。").arg(name);
            return false;
        }
        WorkbookRow cells;
        for (unsigned int row = 0; rc == FREEXL_OK && row < rows; ++row) {
            cells.clear();
            for (unsigned short column = 0; rc == FREEXL_OK && column < columns; ++column) {
                FreeXL_CellValue value;
                rc = freexl_get_cell_value(handle, row, column, &value);
                // rc stays set after the break, so the half-filled row is not handed on, the outer
                // loop ends and the error is reported below.
                if (rc != FREEXL_OK)
                    break;
                WorkbookCell cell;
                switch (value.type) {
                case FREEXL_CELL_INT:
                    cell.kind = WorkbookCell::Kind::Number;
                    cell.number = value.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = WorkbookCell::Kind::Number;
                    cell.number = value.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    // Dates come as "YYYY-MM-DD[ HH:MM:SS]" text, as the database writes them.
                    cell.kind = WorkbookCell::Kind::Text;
                    cell.text = QString::fromUtf8(value.value.text_value);
                    if (cell.text.size() > WorkbookLimits::MaxCellChars) {
                        *error = QStringLiteral("工作表 %1 的单元格 %2%3 超过 %4 个字符的上限，工作簿未读入。")
                                     .arg(name, columnLetters(column), QString::number(row + 1),
                                          QString::number(WorkbookLimits::MaxCellChars));
                        return false;
                    }
                    break;
                // Any other cell type leaves the cell as constructed, and the test below skips it.
                default:
                    break;
                }
                // Skipping empty cells and empty texts keeps trailing blanks out of the row, and
                // leaves a wholly blank row with no cells.
                if (cell.kind == WorkbookCell::Kind::Empty || (cell.kind == WorkbookCell::Kind::Text && cell.text.isEmpty()))
                    continue;
                // The row grows only as far as its last filled cell: a single value in column D
                // (index 3) gives four cells, the first three default ones.
                if (cells.size() <= column)
                    cells.resize(column + 1);
                cells[column] = cell;
            }
            if (rc == FREEXL_OK && !cells.isEmpty()) {
                // FreeXL counts rows from 0 and the handler from 1, so row 0 is reported as 1.
                // Counting comes first, so a row that countRow refuses does not reach the handler.
                if (!countRow(name, int(row) + 1, error))
                    return false;
                // A handler that returns false has seen enough; stopping early is a success, not
                // an error.
                if (!onRow(int(row) + 1, cells))
                    return true;
            }
        }
        if (rc != FREEXL_OK)
            *error = freexlError(rc);
        return rc == FREEXL_OK;
    }

private:
    const void *handle = nullptr;
    QStringList names;
};

} // namespace

std::unique_ptr<WorkbookReader> openXlsWorkbook(const QString &path, QString *error)
{
    // When openFile fails, the reader is destroyed on return and closes whatever handle it got.
    auto reader = std::make_unique<XlsReader>();
    // openFile writes its error without a null test, so it gets a local string and the caller may
    // pass null.
    QString why;
    if (!reader->openFile(path, &why)) {
        if (error)
            *error = why;
        return nullptr;
    }
    return reader;
}
