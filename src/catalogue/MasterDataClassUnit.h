#pragma once

#include "LookupLists.h"
#include "ResultGrid.h"
#include "SqlParams.h"
#include "uDAL.h"

#include <QString>
#include <QStringList>

#include <optional>

// What one master-data editor keeps: its list, its statements and its reference guard.
// Statements bind their values by name; update and guard statements bind the row's key as :KEY.
struct TMasterDataTable {
    QString listSql;
    ColumnSet hiddenFields;  // field numbers of the list query
    QString keyField;        // hidden field that holds the row's key
    QString nameTitle;       // column whose text names a row in the guard message
    QString tableName;       // for the delete statement
    QString keyColumn;       //   "
    QString insertSql;
    QString updateSql;
    QString guardSql;        // a row when :KEY is referenced elsewhere; empty: no guard
    QString kindWord;        // first word of the guard message
    unsigned announces = 0;  // what other desks show of its rows: DeskChange kinds its writes announce
};

// Runs an editor's statements on one query taken from the pool for the editor's lifetime.
// A failing statement shows the database's own message in an error box and returns false.
class TMasterDataObj {
public:
    explicit TMasterDataObj(TMasterDataTable table);

    const TMasterDataTable &table() const { return m_table; }

    bool List(ResultGrid &grid);
    // A list of the editor's own (the item list of one subgroup), same hidden fields.
    bool ListWith(ResultGrid &grid, const QString &sql, const SqlParams &params);
    // newKey (when given) receives the key the database gave the new row.
    bool Insert(const SqlParams &values, QString *newKey = nullptr);
    bool Update(const SqlParams &values);
    // Deletes every key in one statement.
    bool Delete(const QStringList &keys);
    // 1 referenced, 0 free, -1 the guard's statement failed.
    int IsReferenced(const QString &key);

    // A selector's entries: the first column shown, the second its key.
    std::optional<KeyedTexts> Choices(const QString &sql, const SqlParams &params = {});

private:
    bool run(const QString &sql, const SqlParams &params);
    bool written(bool done);
    QSqlQuery &Query();

    TMasterDataTable m_table;
    IDBQueryPtr m_query;
};
