#pragma once

#include "ResultGrid.h"
#include "SumGridModel.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class QSqlQuery;

// The summing grid's cells: how a field's value becomes the text of its cell, how a text is
// read back as a number, and which field fills which column. Shared by the grid's fill from a
// query and its fill by window.
namespace SumGridCells {

bool inSet(const ColumnSet &set, int n);
// The numbers of a set that a grid column or field can have (0..255).
ColumnSet limited(const ColumnSet &set);

// Numbers in decimal text, at most 15 significant digits, plain notation.
int numberChars(double value, char *buffer, int size);
QString shortestNumber(double value);
// The money text of a value (two decimals, rounded half to even) into buffer (420 bytes).
int moneyChars(double value, char *buffer);
// A number in C notation, blanks around it allowed; no group separators.
bool readNumber(QStringView text, double *value);

enum class FieldKind { Text, Integer, Floating };

// The value of a field as the grid shows it; money columns get two decimals.
void appendField(SumGridModel::Line &line, const QVariant &value, FieldKind kind, bool money);
// The same as text, for hidden fields.
QString fieldText(const QVariant &value, FieldKind kind);
QString trimmedRight(const QString &text);

// The width units a column's field claims when a grid shares its width out.
struct WidthUnit {
    int own = 0; // the column's own width unit
    int sum = 0; // what it counts in the sum of units
};

// Which field of a query fills which column, as what kind of value.
struct FieldLayout {
    struct Field {
        int column = 0; // 0: hidden
        FieldKind kind = FieldKind::Text;
        bool money = false;
    };
    std::vector<Field> fields; // one per field of the query
    QStringList titles;        // of the columns, "序号" first
    QStringList hiddenNames;   // trimmed, in field order
    ColumnSet textColumns;
    std::vector<WidthUnit> widths; // of columns 1..
    int columns() const { return int(titles.size()); }
};

// Columns are every field that is not hidden (field numbers from 1), numbered from 1 in query
// order; a money column is a number by what it means, whatever its first row held. Of the
// record's fields only the first fieldCount count.
FieldLayout layOut(const QSqlRecord &record, int fieldCount, const ColumnSet &hiddenFields,
                   const ColumnSet &moneyColumns);

// One row of the query as a line of the grid, its hidden fields' texts in hidden; money values
// are added to moneySums (by field) when it is given.
void fillLine(const FieldLayout &layout, const QSqlQuery &row, SumGridModel::Line &line, QStringList *hidden,
              std::vector<double> *moneySums);

} // namespace SumGridCells
