#pragma once

#include "Workbook.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QVariant>

// A table's rows as workbook sheets: one row per record from row 1, no header row, one column
// per field in a fixed order.
namespace WorkbookTable {

enum class Type { Integer, Number, DateTime, Text };
// What a blank cell reads as: refused (the field must be given), NULL, an empty text, or 0.
enum class Blank { Refused, Null, EmptyText, Zero };

struct Column {
    QString field;
    Type type;
    Blank blank;
    int width = 0;        // a text's most characters (the column's width); 0: not a text
    bool trimmed = false; // blanks around a text are dropped
};

// One checked row: the values in column order (int, double, QDateTime, text, or a NULL of the
// column's type), and where it came from.
struct Row {
    QVariantList values;
    QString sheet;
    int number = 0;
};

// A row value as it is bound: a date and time as its stored text, NULL as NULL.
QVariant boundValue(const QVariant &value);

// Where a cell is, for messages: "工作表 Sheet1 第 12 行 A 列（SERV_ID）".
QString cellName(const QString &sheet, int row, int column, const QString &field);

// Reads a sheet from row 1 up to (not including) the first row whose first cell is blank; rows
// below such a row are not read. Each row is checked and converted column by column and handed
// to take, which may refuse it with *error. The first cell that does not convert (or the first
// refused row) ends the reading with *error naming it.
using RowTaker = std::function<bool(Row &&row, QString *error)>;
bool readSheet(WorkbookReader &reader, const QString &sheet, const QList<Column> &columns, const RowTaker &take,
               QString *error);
// The same, collecting the rows.
bool readSheet(WorkbookReader &reader, const QString &sheet, const QList<Column> &columns, QList<Row> &rows,
               QString *error);

// A date and time as the spreadsheet may give it: the stored form "yyyy-MM-dd HH:mm:ss", a date
// alone, a few common variants, or a spreadsheet day number. Invalid when it is none of these.
// The result is the wall-clock time without a zone (held as UTC), digits as written.
QDateTime parseDateTime(const WorkbookCell &cell);

// Writes the current row of an open query into row `row` of the writer's current sheet, columns
// in order, each read by its field's position in the query (found once in `fieldIndexes`).
bool writeRow(WorkbookWriter &writer, int row, const QSqlQuery &query, const QList<Column> &columns,
              const QList<int> &fieldIndexes);
// The query's position of each column's field; -1 where the query lacks one.
QList<int> fieldIndexes(const QSqlQuery &query, const QList<Column> &columns);

// The records' keys (the first column's numbers) seen so far: each may appear once only.
class UniqueKeys {
public:
    explicit UniqueKeys(QString keyField) : field(std::move(keyField)) {}
    // False with *error naming the row's key cell and the row that had the key first.
    bool add(const Row &row, QString *error);

private:
    QString field;
    QHash<int, std::pair<QString, int>> seen;
};

} // namespace WorkbookTable
