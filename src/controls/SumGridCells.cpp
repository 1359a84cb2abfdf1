#include "SumGridCells.h"

#include "Dialect.h"
#include "SumGrid.h"

#include <QSqlField>
#include <QSqlQuery>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace SumGridCells {

bool inSet(const ColumnSet &set, int n)
{
    return n >= 0 && n <= 255 && set.contains(n);
}

ColumnSet limited(const ColumnSet &set)
{
    ColumnSet result;
    for (int n : set) {
        if (n >= 0 && n <= 255)
            result.insert(n);
    }
    return result;
}

// Numbers in decimal text at most 15 significant digits, plain notation ("1000000", never
// "1e+06"). std::to_chars/from_chars: a 100,000-row list formats and reads millions of them.
int numberChars(double value, char *buffer, int size)
{
    // Shortest round-trip digits first (fast); a value that needs more than 15 significant
    // digits (0.1 + 0.2) is written with 15, like the totals of a money column.
    auto result = std::to_chars(buffer, buffer + size, value, std::chars_format::fixed);
    int significant = 0;
    bool leading = true;
    bool fraction = false;
    for (const char *c = buffer; c != result.ptr; ++c) {
        if (*c == '.')
            fraction = true;
        if (*c < '0' || *c > '9')
            continue;
        if (leading && *c == '0')
            continue;
        leading = false;
        ++significant;
    }
    // Trailing zeros of a whole number count above; only a long fraction is shortened.
    if (significant > 15 && fraction) {
        result = std::to_chars(buffer, buffer + size, value, std::chars_format::general, 15);
        if (std::find(buffer, result.ptr, 'e') != result.ptr)
            result = std::to_chars(buffer, buffer + size, value, std::chars_format::fixed);
    }
    return int(result.ptr - buffer);
}

QString shortestNumber(double value)
{
    char buffer[400];
    return QString::fromLatin1(buffer, numberChars(value, buffer, sizeof buffer));
}

// The money text of a floating-point field into buffer (420 bytes), returning its length; the
// same text as MoneyFormat(shortestNumber(value)), without the detour through QString.
int moneyChars(double value, char *buffer)
{
    int length = numberChars(value, buffer, 400);
    const char *point = static_cast<const char *>(std::memchr(buffer, '.', length));
    if (point) {
        const int decimals = length - int(point - buffer) - 1;
        if (decimals == 1) {
            buffer[length++] = '0';
            return length;
        }
        double number = value;
        std::from_chars(buffer, buffer + length, number);
        length = numberChars(std::nearbyint(number * 100.0) / 100.0, buffer, 400); // ties to even
        if (std::memchr(buffer, '.', length))
            return length;
    }
    std::memcpy(buffer + length, ".00", 3);
    return length + 3;
}

// A number in C notation, blanks around it allowed; no group separators.
bool readNumber(QStringView text, double *value)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('+')))
        text = text.mid(1);
    char buffer[128];
    if (text.isEmpty() || text.size() >= qsizetype(sizeof buffer))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c > 0x7f)
            return false;
        buffer[i] = char(c);
    }
    const char *end = buffer + text.size();
    const auto result = std::from_chars(buffer, end, *value);
    return result.ec == std::errc() && result.ptr == end;
}

// The value of a field as the grid shows it; money columns get two decimals. Numbers are
// written straight into the row, without a string of their own.
void appendField(SumGridModel::Line &line, const QVariant &value, FieldKind kind, bool money)
{
    if (value.isNull()) {
        if (money)
            line.append(QStringView(TSumGrid::MoneyFormat(QString())));
        else
            line.append(QStringView());
        return;
    }
    char buffer[420];
    bool ok = false;
    // A value that carries a fraction is shown as one, whatever its column was typed as: SQLite
    // types an expression column by its first row, so a discount fee of 0 there made 31.5 an
    // integer (32) in every later row.
    if (kind == FieldKind::Integer && value.typeId() == QMetaType::Double)
        kind = FieldKind::Floating;
    if (kind == FieldKind::Floating) {
        const double number = value.toDouble(&ok);
        if (ok) {
            const int length = money ? moneyChars(number, buffer) : numberChars(number, buffer, 400);
            line.append(QLatin1StringView(buffer, length));
            return;
        }
    } else if (kind == FieldKind::Integer && value.typeId() != QMetaType::QString) {
        const qlonglong number = value.toLongLong(&ok);
        if (ok) {
            char *end = std::to_chars(buffer, buffer + 32, number).ptr;
            if (money) {
                std::memcpy(end, ".00", 3);
                end += 3;
            }
            line.append(QLatin1StringView(buffer, end - buffer));
            return;
        }
    }
    if (money)
        line.append(QStringView(TSumGrid::MoneyFormat(value.toString())));
    else if (value.typeId() == QMetaType::QString)
        line.append(QStringView(*static_cast<const QString *>(value.constData())));
    else
        line.append(QStringView(value.toString()));
}

// The same as text, for hidden fields.
QString fieldText(const QVariant &value, FieldKind kind)
{
    SumGridModel::Line line;
    appendField(line, value, kind, false);
    return line.text;
}

QString trimmedRight(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

FieldLayout layOut(const QSqlRecord &record, int fieldCount, const ColumnSet &hiddenFields,
                   const ColumnSet &moneyColumns)
{
    FieldLayout layout;
    layout.fields.resize(size_t(qMax(0, fieldCount)));
    layout.titles = QStringList{QStringLiteral("序号")};
    const Dialect &dialect = Dialect::current();
    for (int i = 0; i < fieldCount; ++i) {
        const QSqlField field = record.field(i);
        const QString name = dialect.fieldName(field.name());
        const QMetaType::Type type = QMetaType::Type(field.metaType().id());
        const bool integer = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
            || type == QMetaType::ULongLong;
        bool floating = type == QMetaType::Double || type == QMetaType::Float;
        const int column = inSet(hiddenFields, i + 1) ? 0 : int(layout.titles.size());
        // A money column is a number by what it means, never by what its first row held.
        const bool money = column > 0 && inSet(moneyColumns, column);
        floating = floating || money;
        FieldLayout::Field &laid = layout.fields[size_t(i)];
        laid.kind = floating ? FieldKind::Floating : integer ? FieldKind::Integer : FieldKind::Text;
        if (column == 0) {
            layout.hiddenNames.append(name.trimmed());
            continue;
        }
        laid.column = column;
        laid.money = money;
        layout.titles.append(name);
        const bool character = !money
            && (type == QMetaType::QString || type == QMetaType::QByteArray || type == QMetaType::UnknownType);
        if (character && column <= 255)
            layout.textColumns.insert(column);
        // Width units: characters need up to 20, integers 10, floating-point values count 9.
        WidthUnit unit;
        const int nameBytes = int(name.toLocal8Bit().size());
        if (floating) {
            unit.own = qMax(6, nameBytes);
            unit.sum = qMax(9, nameBytes);
        } else if (character) {
            const int declared = field.length() > 0 ? qMin(field.length(), 20) : 20;
            unit.own = unit.sum = qMax(declared, nameBytes);
        } else {
            unit.own = unit.sum = qMax(10, nameBytes);
        }
        layout.widths.push_back(unit);
    }
    return layout;
}

void fillLine(const FieldLayout &layout, const QSqlQuery &row, SumGridModel::Line &line, QStringList *hidden,
              std::vector<double> *moneySums)
{
    const int fieldCount = int(layout.fields.size());
    for (int f = 0; f < fieldCount; ++f) {
        const FieldLayout::Field &field = layout.fields[size_t(f)];
        const QVariant value = row.value(f);
        if (field.column == 0) {
            if (hidden)
                hidden->append(fieldText(value, field.kind));
            continue;
        }
        if (moneySums && field.money && !value.isNull()) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (ok)
                (*moneySums)[size_t(f)] += number;
        }
        appendField(line, value, field.kind, field.money);
    }
}

} // namespace SumGridCells
