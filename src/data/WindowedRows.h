#pragma once

#include "SqlParams.h"
#include "f_Public.h"

#include <QHash>
#include <QSqlRecord>
#include <QString>

#include <functional>
#include <vector>

class DbConnection;

// A list that may hold the whole customer base: what it lists, as parts of one statement.
//   SELECT <columns> <from> ORDER BY <orderBy>
// The titles are the aliases of the columns (each a name of its own); `from` holds the FROM and
// a WHERE clause; `key` is a unique key of a listed row (a primary key column) and orderBy ends
// in it, so the order is total.
struct WindowedListQuery {
    QString columns;
    QString from;
    QString key;
    QString orderBy;
    SqlParams params;
    // The FROM and WHERE the keys are read with, when the columns need a table the rows are not
    // chosen by (a LEFT JOIN to a unique key): without it the keys come from an index alone.
    // Empty: `from`.
    QString keysFrom;
    // A search, which mostly finds a few rows: read with its first window in one statement (a
    // second reads the keys when there are more). Otherwise the keys come first, from their
    // index, and the first window after them.
    bool fewRowsExpected = false;
};

// The rows of such a list, read by window as they come near the screen: opening reads only the
// keys of every row, in the listed order; a window's rows are read by their keys. A sort puts the
// keys in a new order; the rows are read again as they are needed.
class WindowedRows {
public:
    // Rows read together: a screenful and some.
    static constexpr int WindowSize = 100;

    explicit WindowedRows(WindowedListQuery query);
    WindowedRows(WindowedListQuery query, DbConnection &connection);

    // Reads the keys of every row and the first window's rows, handed to firstRows as readRows
    // hands them (two statements; one for a search that finds no more than a window). False when
    // a statement failed (the query layer has shown its box).
    bool open(const std::function<void(int position, const QSqlQuery &row)> &firstRows = {});
    // Whether the rows handed out by open are those of the first window of the keys read after
    // them (another desk may have added or removed one in between).
    bool firstWindowStands() const { return firstStands; }
    int count() const { return int(keys.size()); }

    // The statement that lists every row at once, in the listed order, and its values: for a
    // table that takes every row (ResultGrid's plain fill).
    QString wholeStatement() const;
    const SqlParams &params() const { return list.params; }

    // Reads the rows at positions first .. first + n - 1 (at most WindowSize) and hands each to
    // take, the query standing on it, with its position. The query's first fields are the
    // list's columns; one more, the key, follows them. False when the statement failed.
    bool readRows(int first, int n, const std::function<void(int position, const QSqlQuery &row)> &take);
    // The fields of the rows as the last readRows had them (the key field not counted in
    // fieldCount()).
    QSqlRecord record() const { return fields; }
    int fieldCount() const { return fields.isEmpty() ? 0 : fields.count() - 1; }

    // Every row's value of one field (0 = first column), with its position. False when the
    // statement failed.
    bool readField(int field, const std::function<void(int position, const QVariant &value)> &take);

    // A new order: the row now at position i is the one that stood at order[i].
    void reorder(const std::vector<int> &order);

private:
    QString rowsStatement() const;
    bool readKeys();

    WindowedListQuery list;
    TPublic sql;
    std::vector<qlonglong> keys;
    QHash<qlonglong, int> positions; // key -> position, built when first needed
    QSqlRecord fields;
    bool firstStands = true;
};
