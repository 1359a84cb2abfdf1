// The customer and menu workbooks of TDataObj: written from the tables, read back and checked,
// and put in place of the tables' rows.

#include "DataClassUnit.h"

#include "Dialect.h"
#include "PrivateFiles.h"
#include "UnitDataConnPool.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QTemporaryFile>

#include <cstdio>

using WorkbookTable::Blank;
using WorkbookTable::Column;
using WorkbookTable::Row;
using WorkbookTable::Type;

namespace {

// The customer workbook: one customer per row, the columns of a customer file in this order.
// Each text carries its column's width in characters (the customer form takes no more either):
// a longer one is refused, naming its cell.
const QList<Column> CustomerColumns = {
    {QStringLiteral("SERV_ID"), Type::Integer, Blank::Refused},
    {QStringLiteral("SERV_NAME"), Type::Text, Blank::EmptyText, 50},
    {QStringLiteral("SEX"), Type::Text, Blank::EmptyText, 1},
    {QStringLiteral("BIRTHDAY"), Type::DateTime, Blank::Null},
    {QStringLiteral("PEC_ONE_DAY"), Type::Text, Blank::EmptyText, 50},
    {QStringLiteral("PEC_TWO_DAY"), Type::Text, Blank::EmptyText, 50},
    {QStringLiteral("PEC_THREE_DAY"), Type::Text, Blank::EmptyText, 50},
    {QStringLiteral("ADDRESS"), Type::Text, Blank::EmptyText, 100},
    {QStringLiteral("WORK_UNIT"), Type::Text, Blank::EmptyText, 100},
    {QStringLiteral("WORK_FUNCTION"), Type::Text, Blank::EmptyText, 30},
    {QStringLiteral("FAVOURITE"), Type::Text, Blank::EmptyText, 100},
    {QStringLiteral("CARD_ID"), Type::Integer, Blank::Zero},
    {QStringLiteral("CARD_NBR"), Type::Text, Blank::EmptyText, 50},
    {QStringLiteral("RECOMMEND_ID"), Type::Integer, Blank::Zero},
    {QStringLiteral("RECOMMEND_NAME"), Type::Text, Blank::EmptyText, 20},
    {QStringLiteral("MANAGER_ID"), Type::Integer, Blank::Zero},
    {QStringLiteral("CREATE_DATE"), Type::DateTime, Blank::Refused},
    {QStringLiteral("STATE_TIME"), Type::DateTime, Blank::Refused},
    {QStringLiteral("STATE"), Type::Text, Blank::Refused, 3},
    {QStringLiteral("DEPICTION"), Type::Text, Blank::EmptyText, 100},
    {QStringLiteral("POST_NBR"), Type::Text, Blank::EmptyText, 10},
    {QStringLiteral("CAR_NBR"), Type::Text, Blank::EmptyText, 20},
    {QStringLiteral("SERV_NBR"), Type::Text, Blank::EmptyText, 20},
    {QStringLiteral("SERV_NBR2"), Type::Text, Blank::EmptyText, 20},
    {QStringLiteral("SERV_NBR3"), Type::Text, Blank::EmptyText, 20},
};

// The menu workbook: groups on sheet 1, subgroups on sheet 2, items on sheet 3, each row with
// its id first.
const QList<Column> GroupColumns = {
    {QStringLiteral("RESOURCE_GROUP_ID"), Type::Integer, Blank::Refused},
    {QStringLiteral("GROUP_NAME"), Type::Text, Blank::EmptyText, 30},
    {QStringLiteral("CREATE_DATE"), Type::DateTime, Blank::Refused},
    {QStringLiteral("STATE"), Type::Text, Blank::Null, 3, true},
};
// The order of the entries is at once the column order on the sheet, in the SELECT and in the
// INSERT. Moving one changes which cell of an existing workbook its value is read from.
const QList<Column> SubgroupColumns = {
    {QStringLiteral("RESOURCE_GROUP_NEXT_ID"), Type::Integer, Blank::Refused},
    {QStringLiteral("RESOURCE_GROUP_ID"), Type::Integer, Blank::Refused},
    {QStringLiteral("GROUP_NEXT_NAME"), Type::Text, Blank::EmptyText, 50},
    {QStringLiteral("CREATE_DATE"), Type::DateTime, Blank::Refused},
    {QStringLiteral("STATE"), Type::Text, Blank::Refused, 10, true},
};
// No blank number becomes 0 here, unlike CARD_ID of a customer: a blank UNIT_CHARGE is refused and
// a blank CB_CHARGE stays NULL.
const QList<Column> ItemColumns = {
    {QStringLiteral("RESOURCE_ID"), Type::Integer, Blank::Refused},
    {QStringLiteral("RESOURCE_NAME"), Type::Text, Blank::EmptyText, 50},
    {QStringLiteral("UNIT"), Type::Text, Blank::EmptyText, 10},
    {QStringLiteral("UNIT_CHARGE"), Type::Number, Blank::Refused},
    {QStringLiteral("RESOURCE_GROUP_ID"), Type::Integer, Blank::Refused},
    {QStringLiteral("CREATE_DATE"), Type::DateTime, Blank::Refused},
    {QStringLiteral("STATE_TIME"), Type::DateTime, Blank::Refused},
    {QStringLiteral("STATE"), Type::Text, Blank::Refused, 3, true},
    {QStringLiteral("FEE_FLAG"), Type::Text, Blank::Null, 4, true},
    {QStringLiteral("CB_CHARGE"), Type::Number, Blank::Null},
    {QStringLiteral("QUICK_KEY"), Type::Text, Blank::Null, 10, true},
};

// Ties a table to its key, which orders the export and has to be unique within an imported sheet,
// and to its column list. The list is only pointed at, so it must live as long as the entry does.
struct MenuTable {
    const char *table;
    const char *key;
    const QList<Column> *columns;
};
// The position of an entry is its sheet number less one and also its index in the lists of
// ReadMenuWorkbook and ReplaceMenu: RESOURCE at index 2 is sheet 3 and menu.items. Whoever
// reorders or extends this table must change both of those arrays in the same way.
const MenuTable MenuTables[] = {
    {"RESOURCE_GROUP", "RESOURCE_GROUP_ID", &GroupColumns},
    {"RESOUCE_GROUP_NEXT", "RESOURCE_GROUP_NEXT_ID", &SubgroupColumns},
    {"RESOURCE", "RESOURCE_ID", &ItemColumns},
};

// Serves both halves of an INSERT, so fields and placeholders cannot get out of step: for
// GroupColumns it gives "RESOURCE_GROUP_ID, GROUP_NAME, ..." and with the prefix ":" it gives
// ":RESOURCE_GROUP_ID, :GROUP_NAME, ...".
QString fieldList(const QList<Column> &columns, const QString &prefix = QString())
{
    QStringList fields;
    for (const Column &column : columns)
        fields.append(prefix + column.field);
    return fields.join(QStringLiteral(", "));
}

// The constant statement that reads a table in the workbook's column order.
QString selectAll(const QString &table, const QList<Column> &columns, const QString &key)
{
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(fieldList(columns), table, key);
}

// Takes the values by position, so the indexes 0 to 24 must follow CustomerColumns entry for
// entry, and the row must hold all 25 values. A column added in the middle of that list shifts
// every field after it without any error.
TService serviceOf(const Row &row)
{
    const QVariantList &v = row.values;
    TService s;
    s.SERV_ID = v[0].toInt();
    s.SERV_NAME = v[1].toString();
    s.SEX = v[2].toString();
    // A blank birthday is allowed and comes as a null value, which toDateTime() turns into an
    // invalid date.
    s.BIRTHDAY = v[3].toDateTime();
    s.PEC_ONE_DAY = v[4].toString();
    s.PEC_TWO_DAY = v[5].toString();
    s.PEC_THREE_DAY = v[6].toString();
    s.ADDRESS = v[7].toString();
    s.WORK_UNIT = v[8].toString();
    s.WORK_FUNCTION = v[9].toString();
    s.FAVOURITE = v[10].toString();
    s.CARD_ID = v[11].toInt();
    s.CARD_NBR = v[12].toString();
    s.RECOMMEND_ID = v[13].toInt();
    s.RECOMMEND_NAME = v[14].toString();
    s.MANAGER_ID = v[15].toInt();
    s.CREATE_DATE = v[16].toDateTime();
    s.STATE_TIME = v[17].toDateTime();
    s.STATE = v[18].toString();
    s.DEPICTION = v[19].toString();
    s.POST_NBR = v[20].toString();
    s.CAR_NBR = v[21].toString();
    s.SERV_NBR = v[22].toString();
    s.SERV_NBR2 = v[23].toString();
    s.SERV_NBR3 = v[24].toString();
    return s;
}

} // namespace

// fill adds the sheets and rows and returns false to give up. It may put its own reason into
// error; when that is still empty, the writer's last error is used instead. So error must not be
// null, and it should be empty on entry, or an old text would hide the real reason.
bool TDataObj::writeWorkbook(const QString &file, const std::function<bool(WorkbookWriter &)> &fill, QString *error)
{
    // Written beside the file under a name of its own, and renamed over the file only when
    // complete: a failed export never leaves half a workbook, nor destroys an earlier one.
    // The side file stays the user's only (0600), as the workbook does once renamed; the data
    // directory knows of it while it is written, so one a killed program left goes later.
    QString side;
    {
        // QTemporaryFile replaces XXXXXX with random characters and creates the file at once, so
        // two exports to the same name do not meet: "menu.xlsx" may get "menu.xlsx.AbCdEf.part".
        // The side file shares the target's folder because rename() cannot move a file to another
        // file system.
        QTemporaryFile probe(QFileInfo(file).absoluteFilePath() + QStringLiteral(".XXXXXX.part"));
        // Without this the probe would delete the file at the end of the block, before the writer
        // gets to it.
        probe.setAutoRemove(false);
        if (!probe.open()) {
            *error = QStringLiteral("无法在 %1 中写入文件。").arg(QFileInfo(file).absolutePath());
            return false;
        }
        side = probe.fileName();
    }
    // The clean-up comes before the note on the new side file, so that file is not yet among those
    // the data directory knows of.
    PrivateFiles::RemoveLeftovers(TDataConnPool::current().server());
    // The object needs a name: an unnamed one would be gone at the end of this statement, while
    // this one lasts until the function returns, past the rename or the removal.
    const PrivateFiles::SideFileNote noted(TDataConnPool::current().server().dataDirectory(), side);
    bool written = false;
    {
        // The block ends the writer's life before the file is renamed or removed.
        WorkbookWriter writer(side);
        // close() is skipped when fill failed, so it cannot replace the reason fill has given. A
        // workbook counts as written only once close() has succeeded too.
        written = fill(writer) && writer.close(error);
        if (!written && error->isEmpty())
            *error = writer.lastError();
    }
    // rename() puts the new file in the place of an existing one in a single step; QFile::rename()
    // would refuse when the target exists.
    if (written && std::rename(QFile::encodeName(side).constData(), QFile::encodeName(file).constData()) != 0) {
        *error = QStringLiteral("无法写入 %1。").arg(file);
        written = false;
    }
    if (!written)
        QFile::remove(side);
    return written;
}

// ---------------------------------------------------------------------------------------------
// Customers

bool TDataObj::WriteCustomerWorkbook(const QString &file, int *customers, QString *error)
{
    *customers = 0;
    return writeWorkbook(file, [&](WorkbookWriter &writer) {
        // A statement object of its own, so the forward-only setting does not stick to the member
        // sql.
        TPublic reader;
        reader.setForwardOnly(true);
        if (!reader.OpenQuery(selectAll(QStringLiteral("SERVICE"), CustomerColumns, QStringLiteral("SERV_ID")))) {
            *error = QStringLiteral("无法读取客户资料。");
            return false;
        }
        QSqlQuery &query = reader.Query();
        const QList<int> fields = WorkbookTable::fieldIndexes(query, CustomerColumns);
        int sheet = 1;
        int row = 0;
        // Added before any row is read, so a table without customers still gives a workbook with
        // one sheet. Returning false without a text here lets writeWorkbook report the writer's
        // error.
        if (!writer.addSheet(SheetName(sheet)))
            return false;
        while (query.next()) {
            // Tested before writing, so a further sheet is added only when a customer is there to
            // go on it. 60000 customers fill rows 0 to 59999 of Sheet1 and no more; the 60001st
            // sets row back to 0 and opens Sheet2.
            if (row == CustomersPerSheet) {
                row = 0;
                if (!writer.addSheet(SheetName(++sheet)))
                    return false;
            }
            if (!WorkbookTable::writeRow(writer, row++, query, CustomerColumns, fields))
                return false;
            // Counts over all sheets. After a failure the count reached so far stays in it, so
            // only the return value tells whether a workbook was made.
            ++*customers;
        }
        // next() also returns false when fetching fails halfway. Without this check a result that
        // broke off would pass for a complete export.
        if (query.lastError().isValid()) {
            *error = QStringLiteral("读取客户资料时出错：%1").arg(query.lastError().text());
            return false;
        }
        return true;
    }, error);
}

// All or nothing: whenever this returns false, customers is empty, even if earlier sheets were
// read without complaint.
bool TDataObj::ReadCustomerWorkbook(const QString &file, QList<TService> &customers, QString *error)
{
    customers.clear();
    const std::unique_ptr<WorkbookReader> reader = WorkbookReader::open(file, error);
    if (!reader)
        return false;
    // One set of keys for the whole workbook, made outside the loop, so a number used on Sheet1 is
    // refused when it comes again on Sheet2.
    WorkbookTable::UniqueKeys numbers(CustomerColumns.constFirst().field);
    const auto take = [&](Row &&row, QString *refused) {
        if (!numbers.add(row, refused))
            return false;
        customers.append(serviceOf(row));
        return true;
    };
    // Each sheet is read to its first row without a customer number, then the next sheet.
    const int sheets = int(reader->sheetNames().size());
    // The number of sheets only sets where the loop ends; each sheet is asked for by name. A
    // workbook of three sheets is read as Sheet1, Sheet2 and Sheet3, whatever their order in the
    // file.
    for (int sheet = 1; sheet <= sheets; ++sheet) {
        if (!WorkbookTable::readSheet(*reader, SheetName(sheet), CustomerColumns, take, error)) {
            customers.clear();
            return false;
        }
    }
    if (customers.isEmpty()) {
        // Most likely the wrong file; importing it would only delete every customer.
        *error = QStringLiteral("工作簿中没有客户资料（工作表 Sheet1 第 1 行 A 列为空）。");
        return false;
    }
    return true;
}

bool TDataObj::ReplaceCustomers(const QList<TService> &customers)
{
    TServiceInfoObj services;
    // The old rows go first, so the workbook's SERV_ID values cannot clash with them. If adding
    // fails after that, only a rollback by the caller brings the old customers back.
    return services.DeleteAllServices() && services.AddServices(customers);
}

// ---------------------------------------------------------------------------------------------
// Menu

bool TDataObj::WriteMenuWorkbook(const QString &file, QString *error)
{
    return writeWorkbook(file, [&](WorkbookWriter &writer) {
        int sheet = 0;
        for (const MenuTable &table : MenuTables) {
            // The sheet is added even for an empty table; otherwise the next table would move up
            // onto its number and be read back with the wrong columns.
            if (!writer.addSheet(SheetName(++sheet)))
                return false;
            TPublic reader;
            reader.setForwardOnly(true);
            if (!reader.OpenQuery(selectAll(QLatin1String(table.table), *table.columns, QLatin1String(table.key)))) {
                *error = QStringLiteral("无法读取菜牌资料。");
                return false;
            }
            QSqlQuery &query = reader.Query();
            const QList<int> fields = WorkbookTable::fieldIndexes(query, *table.columns);
            // Rows are not carried over to a further sheet as customers are, because the next
            // sheet number belongs to the next table.
            for (int row = 0; query.next(); ++row)
                if (!WorkbookTable::writeRow(writer, row, query, *table.columns, fields))
                    return false;
            // Tells a failed fetch from the real end of the table.
            if (query.lastError().isValid()) {
                *error = QStringLiteral("读取菜牌资料时出错：%1").arg(query.lastError().text());
                return false;
            }
        }
        return true;
    }, error);
}

bool TDataObj::ReadMenuWorkbook(const QString &file, TMenuRows &menu, QString *error)
{
    menu = TMenuRows();
    const std::unique_ptr<WorkbookReader> reader = WorkbookReader::open(file, error);
    if (!reader)
        return false;
    QList<Row> *lists[] = {&menu.groups, &menu.subgroups, &menu.items};
    int sheet = 0;
    for (const MenuTable &table : MenuTables) {
        // sheet still counts from 0 here and is raised in the call below: the first pass fills
        // lists[0], the groups, from Sheet1.
        QList<Row> &rows = *lists[sheet];
        // Made anew for each table, since ids need to differ only within their own sheet: a group
        // 5 and an item 5 can stand side by side.
        WorkbookTable::UniqueKeys ids(QLatin1String(table.key));
        const bool read = WorkbookTable::readSheet(*reader, SheetName(++sheet), *table.columns, [&](Row &&row, QString *refused) {
            if (!ids.add(row, refused))
                return false;
            rows.append(std::move(row));
            return true;
        }, error);
        if (!read) {
            // Drops the sheets already read too, so the caller never holds groups without their
            // items.
            menu = TMenuRows();
            return false;
        }
    }
    // One or two empty sheets are accepted, as a catalogue may have groups and no items yet. With
    // all three empty, an import would do nothing but clear the catalogue.
    if (menu.groups.isEmpty() && menu.subgroups.isEmpty() && menu.items.isEmpty()) {
        *error = QStringLiteral("工作簿中没有菜牌资料（三个工作表的第 1 行 A 列都为空）。");
        return false;
    }
    return true;
}

bool TDataObj::ReplaceMenu(const TMenuRows &menu)
{
    // The tables must be empty before the inserts, since the rows bring ids that the old rows may
    // hold as well.
    if (!ClearMenu())
        return false;
    const QList<Row> *lists[] = {&menu.groups, &menu.subgroups, &menu.items};
    int sheet = 0;
    for (const MenuTable &table : MenuTables) {
        const QList<Row> &rows = *lists[sheet++];
        const QList<Column> &columns = *table.columns;
        // The workbook's ids are kept, so old bill lines still point at their items.
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(QLatin1String(table.table), fieldList(columns), fieldList(columns, QStringLiteral(":")));
        // An empty list runs no statement and counts as success. A failure at any row ends the
        // import with the tables cleared and partly filled, which the caller's transaction has to
        // undo.
        const bool inserted = sql.ExecSQLRepeated(insert, rows.size(), [&](qsizetype i) {
            SqlParams params;
            // Value c of a row belongs to column c of the list. The parameter is named by the bare
            // field, without the colon of the SQL text: STATE supplies :STATE.
            for (int c = 0; c < columns.size(); ++c)
                params.insert(columns.at(c).field, WorkbookTable::boundValue(rows.at(i).values.at(c)));
            return params;
        });
        if (!inserted)
            return false;
    }
    return true;
}
