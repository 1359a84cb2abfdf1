/*
 * Converts between database records and workbook rows, driven by a list of Column descriptions. On
 * the way in, readSheet takes each row from a WorkbookReader, turns its cells into typed values or
 * a message naming the cell, and passes the finished row to a taker; boundValue then prepares a
 * value for the database. On the way out, fieldIndexes is called once per query and writeRow once
 * per record. Both directions rely on the same column order, because the sheets carry no header to
 * match fields by.
 */
#include "WorkbookTable.h"

#include "DbDates.h"

#include <QHash>
#include <QSqlRecord>

#include <climits>
#include <cmath>

namespace WorkbookTable {

namespace {

// The NULL of each type, in the order of Type.
const QMetaType::Type nullTypes[] = {QMetaType::Int, QMetaType::Double, QMetaType::QDateTime, QMetaType::QString};

// The caller makes sure that from + count lies within text, and that count is small enough for an
// int. Only the ASCII digits count; full-width ones give -1.
int digits(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// A workbook's dates are wall-clock times without a zone, as the database stores them: read as
// such (held as UTC), they keep their digits and cost no time-zone lookup per cell, which made a
// large import slow.
QDateTime wallClock(const QDate &day, const QTime &time)
{
    return QDateTime(day, time, Qt::UTC);
}

// The stored form, read without a format parser: it is what almost every cell holds.
QDateTime parseStored(QStringView t)
{
    // The length is tested first, which makes the fixed positions below valid to index. Any other
    // layout gives an invalid result, and parseDateTime goes on to its list of formats.
    if (t.size() != 19 || t[4] != u'-' || t[7] != u'-' || (t[10] != u' ' && t[10] != u'T') || t[13] != u':'
        || t[16] != u':')
        return QDateTime();
    const QDate day(digits(t, 0, 4), digits(t, 5, 2), digits(t, 8, 2));
    const QTime time(digits(t, 11, 2), digits(t, 14, 2), digits(t, 17, 2));
    return day.isValid() && time.isValid() ? wallClock(day, time) : QDateTime();
}

QString describe(const WorkbookCell &cell)
{
    return QStringLiteral("“%1”").arg(cell.asText());
}

} // namespace

QVariant boundValue(const QVariant &value)
{
    // A NULL of type QDateTime takes this path too, and reaches dateTimeOrNull as an invalid
    // QDateTime.
    if (value.metaType().id() == QMetaType::QDateTime)
        return DbDates::dateTimeOrNull(value.toDateTime());
    return value;
}

QString cellName(const QString &sheet, int row, int column, const QString &field)
{
    // The row is printed as given, so it counts from 1, while the column counts from 0: row 12,
    // column 0 reads as row 12, column A.
    return QStringLiteral("工作表 %1 第 %2 行 %3 列（%4）").arg(sheet).arg(row).arg(columnLetters(column), field);
}

QDateTime parseDateTime(const WorkbookCell &cell)
{
    if (cell.kind == WorkbookCell::Kind::Number) {
        // Spreadsheet day numbers count from 1899-12-30; the fraction is the time of day.
        if (cell.number < 1 || cell.number > 2958465)
            return QDateTime();
        // Rounded to whole seconds before day and time are split, so a fraction just short of
        // midnight carries into the next day. 46188.5 becomes 46188 days and 43200 seconds,
        // 2026-06-15 12:00:00; 46188.999999 becomes 2026-06-16 00:00:00.
        const qint64 seconds = std::llround(cell.number * 86400.0);
        return wallClock(QDate(1899, 12, 30).addDays(seconds / 86400), QTime(0, 0).addSecs(int(seconds % 86400)));
    }
    const QString text = cell.text.trimmed();
    QDateTime when = parseStored(text);
    if (when.isValid())
        return when;
    // Each format must match the whole text, and M, d and H take one digit or two: "2026/6/5 9:30"
    // fits "yyyy/M/d H:mm". A format without a time gives midnight.
    static const char *const formats[] = {"yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy/M/d H:mm:ss", "yyyy/M/d H:mm",
                                          "yyyy/M/d", "yyyy-M-d H:mm:ss", "yyyy-M-d"};
    for (const char *format : formats) {
        // fromString yields a local time. Only its date and time are taken over below; converting
        // it to UTC instead would shift the digits.
        when = QDateTime::fromString(text, QLatin1String(format));
        if (when.isValid())
            return wallClock(when.date(), when.time());
    }
    return QDateTime();
}

bool readSheet(WorkbookReader &reader, const QString &sheet, const QList<Column> &columns, const RowTaker &take,
               QString *error)
{
    // Tells a refusal from the normal end of the data: the handler returns false for both, and the
    // reader reports success for both. A taker that refuses a row must therefore fill in its
    // message, or the stop counts as the end.
    QString failure;
    // The number the next row must have. With rows 1, 2 and 4 in the sheet, row 4 arrives while 3
    // is expected, and the reading ends after row 2.
    int expected = 1;
    const bool read = reader.readSheet(sheet, [&](int number, const WorkbookRow &cells) {
        // A row missing from the sheet is an empty row: the data ends before it.
        if (number != expected || cells.isEmpty() || cells.constFirst().isBlank())
            return false;
        ++expected;
        Row row;
        row.sheet = sheet;
        row.number = number;
        row.values.reserve(columns.size());
        for (int c = 0; c < columns.size(); ++c) {
            const Column &column = columns.at(c);
            // A row may be shorter than the column list; the cells it lacks follow the column's
            // blank rule. Cells beyond the list are ignored.
            const WorkbookCell cell = c < cells.size() ? cells.at(c) : WorkbookCell();
            auto refuse = [&](const QString &why) {
                failure = cellName(sheet, number, c, column.field) + QStringLiteral("：") + why;
                return false;
            };
            // Tested before any conversion, so a cell holding only spaces follows the blank rule
            // in a number or date column too, instead of failing as a bad value.
            if (cell.isBlank()) {
                switch (column.blank) {
                case Blank::Refused:
                    return refuse(QStringLiteral("不能为空。"));
                case Blank::Null:
                    // The NULL carries the column's type; nullTypes is indexed by the enum's
                    // value, so a new Type needs its entry at the same position.
                    row.values.append(QVariant(QMetaType(nullTypes[int(column.type)])));
                    break;
                case Blank::EmptyText:
                    row.values.append(QVariant(QStringLiteral("")));
                    break;
                case Blank::Zero:
                    row.values.append(column.type == Type::Number ? QVariant(0.0) : QVariant(0));
                    break;
                }
                continue;
            }
            switch (column.type) {
            case Type::Integer: {
                // A number cell may hold 12.0 and reads as 12, but the text "12.0" is refused. The
                // range test here is coarse, just enough for a defined conversion to qint64:
                // 2147483648 passes it and is refused by the exact test below, while -2147483648
                // passes both.
                bool ok = false;
                qint64 value = 0;
                if (cell.kind == WorkbookCell::Kind::Number) {
                    // Out of range first: such a number has no integer to convert to.
                    ok = std::nearbyint(cell.number) == cell.number && std::fabs(cell.number) <= double(INT_MAX) + 1;
                    value = ok ? qint64(cell.number) : 0;
                } else {
                    value = cell.text.trimmed().toLongLong(&ok);
                }
                if (!ok || value < INT_MIN || value > INT_MAX)
                    return refuse(describe(cell) + QStringLiteral(" 不是整数。"));
                row.values.append(int(value));
                break;
            }
            case Type::Number: {
                bool ok = cell.kind == WorkbookCell::Kind::Number;
                const double value = ok ? cell.number : cell.text.trimmed().toDouble(&ok);
                if (!ok || !std::isfinite(value))
                    return refuse(describe(cell) + QStringLiteral(" 不是数字。"));
                row.values.append(value);
                break;
            }
            case Type::DateTime: {
                const QDateTime when = parseDateTime(cell);
                if (!when.isValid())
                    return refuse(describe(cell) + QStringLiteral(" 不是日期时间（例如 2026-06-15 12:00:00）。"));
                row.values.append(when);
                break;
            }
            case Type::Text: {
                // asText lets a number cell serve a text column, such as a telephone number.
                // Trimming comes before the width test, so dropped blanks do not count; size()
                // counts UTF-16 units, so a character outside the basic plane counts as two.
                const QString text = column.trimmed ? cell.asText().trimmed() : cell.asText();
                if (column.width > 0 && text.size() > column.width)
                    return refuse(QStringLiteral("文字有 %1 个字符，超过该列的 %2 个字符。")
                                      .arg(text.size())
                                      .arg(column.width));
                row.values.append(text);
                break;
            }
            }
        }
        // Reached only when every column converted, so a taker never sees part of a row. Its
        // message goes into failure and is reported like a cell's.
        return take(std::move(row), &failure);
    }, error);
    // The reader itself failed and has already set *error.
    if (!read)
        return false;
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return false;
    }
    return true;
}

bool readSheet(WorkbookReader &reader, const QString &sheet, const QList<Column> &columns, QList<Row> &rows,
               QString *error)
{
    // Rows are appended as they are read: after a failure, rows still holds those that came before
    // it, along with whatever it held at the call.
    return readSheet(reader, sheet, columns, [&rows](Row &&row, QString *) {
        rows.append(std::move(row));
        return true;
    }, error);
}

bool UniqueKeys::add(const Row &row, QString *error)
{
    const int key = row.values.constFirst().toInt();
    // The first holder of a key stays on record, so a third occurrence also names the first row.
    // Using one object for several sheets finds duplicates across them.
    const auto found = seen.constFind(key);
    if (found == seen.constEnd()) {
        seen.insert(key, {row.sheet, row.number});
        return true;
    }
    if (error)
        *error = cellName(row.sheet, row.number, 0, field)
            + QStringLiteral("：编号 %1 重复（工作表 %2 第 %3 行已有）。").arg(key).arg(found->first).arg(found->second);
    return false;
}

QList<int> fieldIndexes(const QSqlQuery &query, const QList<Column> &columns)
{
    const QSqlRecord record = query.record();
    QList<int> indexes;
    for (const Column &column : columns)
        indexes.append(record.indexOf(column.field));
    return indexes;
}

bool writeRow(WorkbookWriter &writer, int row, const QSqlQuery &query, const QList<Column> &columns,
              const QList<int> &fieldIndexes)
{
    for (int c = 0; c < columns.size(); ++c) {
        // An index of -1 gives an invalid value, which counts as null, so a field the query lacks
        // leaves its cells empty.
        const QVariant value = query.value(fieldIndexes.at(c));
        // A NULL writes no cell, and neither does an empty text; when the sheet is read back, the
        // column's blank rule decides what both become.
        if (value.isNull())
            continue;
        const Type type = columns.at(c).type;
        // Numbers stay numbers, so they can be summed and sorted in the spreadsheet; everything
        // else (dates included) is written as the text the database holds.
        const bool written = type == Type::Integer || type == Type::Number
            ? writer.writeNumber(row, c, value.toDouble())
            : writer.writeText(row, c, value.toString());
        if (!written)
            return false;
    }
    return true;
}

} // namespace WorkbookTable
