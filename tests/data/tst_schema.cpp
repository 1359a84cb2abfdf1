// The database's schema over time: the version it carries, the migrations from version 1, the
// indexes they add for the slow statements, trimmed NOCASE values, the pinyin order every dialect
// provides, and the audit log table's record operations.

#include "AuditLog.h"
#include "CatalogueTables.h"
#include "ConsumeClassUnit.h"
#include "ComboKeyBox.h"
#include "DestineClassUnit.h"
#include "Dialect.h"
#include "MasterDataClassUnit.h"
#include "PayBillClassUnit.h"
#include "Migrations.h"
#include "SchemaCatalog.h"
#include "RecordingGrid.h"
#include "UnitFunction.h"

#include "TestDatabase.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlRecord>

#include <sqlite3.h>

namespace {

// The expected text takes its version from CurrentSchemaVersion, so a new migration needs no
// change here. The 99 is the number the refusal test writes into SCHEMA_VERSION, and it only works
// as a newer version while CurrentSchemaVersion stays below it.
const QString NewerThanProgram = QStringLiteral("数据库的版本是 99，比本程序能使用的版本 %1 新。\n"
                                                "数据库没有任何改动，请使用新版本的程序。")
                                     .arg(CurrentSchemaVersion);
// Expected both when the version table is gone and when it holds two rows: either way there is no
// single version to go by.
const QString NoVersion = QStringLiteral("无法读取数据库的版本号，程序不能使用这个数据库。");

// Rows of a version-1 database as the program wrote them, values typed as literals.
const char *const Version1Rows[] = {
    "INSERT INTO ROOM_TYPE (ROOM_TYPE_NAME, CREATE_DATE, STATE) VALUES ('贵宾房', '2025-01-02 00:00:00', 'G0A')",
    "INSERT INTO ROOM (ROOM_NAME, ROOM_TYPE_ID, COMPACITY, CREATE_DATE, STATE, USE_STATE) "
    "VALUES ('贵宾1', 1, 10, '2025-01-02 00:00:00', 'G0A', '2')",
    "INSERT INTO CARD (CARD_NAME, CREATE_DATE, STATE) VALUES ('金卡', '2025-01-02 00:00:00', 'G0A')",
    "INSERT INTO PAY_METHOD (PAY_METHOD_NAME, CREATE_DATE, STATE) VALUES ('现金', '2025-01-02 00:00:00', 'G0A')",
    "INSERT INTO DO_METHOD (DO_METHOD_NAME, PAY_TYPE, CREATE_DATE, STATE) VALUES ('散点', '0', '2025-01-02 00:00:00', 'G0A')",
    "INSERT INTO SERVICE (SERV_ID, SERV_NAME, SEX, CARD_ID, MANAGER_ID, CREATE_DATE, STATE_TIME, STATE, SERV_NBR) "
    "VALUES (1, '张三', '0', 1, 1, '2025-01-03 10:00:00', '2025-01-03 10:00:00', 'G0A', '13800000000')",
    "INSERT INTO DESTINE (DESTINE_NBR, PHONE_TIME, PREPARE_TIME, SERV_ID, SERV_NAME, SEX, CARD_ID, MANAGER_ID, "
    "ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, CREATE_DATE, STATE, DESTINE_FLAG, PAY_STATE) VALUES ('13800000000', "
    "'2025-01-03 10:00:00', '2025-01-03 18:00:00', 1, '张三', '0', 1, 1, 1, '贵宾1', 1, '2025-01-03 10:00:00', "
    "'G0A', '1', 'JF1')",
    "INSERT INTO CONSUME (DESTINE_ID, SERV_ID, SERV_NAME, ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, MANAGER_ID, CREATE_DATE, "
    "STATE) VALUES (1, 1, '张三', 1, '贵宾1', 1, 1, '2025-01-03 18:05:00', 'G0A')",
    "INSERT INTO RESOURCE_GROUP (GROUP_NAME, CREATE_DATE, STATE) VALUES ('酒水', '2025-01-02 00:00:00', 'G0A')",
    "INSERT INTO RESOUCE_GROUP_NEXT (RESOURCE_GROUP_ID, GROUP_NEXT_NAME, CREATE_DATE, STATE) "
    "VALUES (1, '啤酒', '2025-01-02 00:00:00', 'G0A')",
    "INSERT INTO RESOURCE (RESOURCE_NAME, UNIT, UNIT_CHARGE, RESOURCE_GROUP_ID, CREATE_DATE, STATE_TIME, STATE, "
    "FEE_FLAG, CB_CHARGE, QUICK_KEY) VALUES ('青岛啤酒', '瓶', 10, 1, '2025-01-02 00:00:00', '2025-01-02 00:00:00', "
    "'G0A', '1', 4, 'QD')",
    "INSERT INTO BILL (BILL_ID, RESOURCE_ID, RESOURCE_NAME, RESOURCE_NUM, RESOURCE_GROUP_ID, FEE_CHARGE, SERV_CHARGE, "
    "DO_METHOD, DO_METHOD_NAME, CREATE_DATE, STATE, STA_FLAG, UNIT_CHARGE) VALUES (1, 1, '青岛啤酒', 2, 1, 0, 0, 1, "
    "'散点', '2025-01-03 18:10:00', 'G0A', '0', 10)",
    "INSERT INTO BILL_ACCOUNT (BILL_ID, BILL_ACCOUNT, CREATE_DATE, STATE, GROUP_FLAG) "
    "VALUES (1, 1, '2025-01-03 18:05:00', 'G0A', '0')",
    "INSERT INTO PAY_BILL (BILL_ID, BILL_ACCOUNT, PAY_METHOD, DUE_CHARGE, REAL_CHARGE, CREATE_DATE, STATE, SY_MAN, "
    "SY_MAN_NAME) VALUES (1, 1, 1, 20, 20, '2025-01-03 20:00:00', 'G0A', 1, '0')",
};

// A version-1 database: the schema script of version 1, the first rows provisioning wrote then
// (administrator, grants, root department, the version table) and a day of business. Built once
// per run, copied for each test.
QString version1Template()
{
    // Static, so the directory and the template in it last until the program ends; a local one
    // would delete the file that the remembered path names.
    static QTemporaryDir directory;
    // The lambda runs on the first call only; later calls get the path it returned.
    static const QString file = [] {
        // Messages raised while building go to this recorder and not to the messages object of the
        // test that happens to call first. That object must be put back before the lambda returns,
        // because quiet dies with it.
        RecordingMessages quiet;
        Messages *previous = appState().messages;
        appState().messages = &quiet;
        {
            // The pool lives in a block of its own, so it is destroyed before the path is handed
            // out and nobody copies a file that is still open here.
            TDataConnPool builder(directory.path());
            DbConnection &conn = builder.ADOConnMain();
            conn.setCatalog(DatabaseServer::MainDatabase);
            QFile script(QStringLiteral(":/tests/schema-v1.sql"));
            if (!script.open(QIODevice::ReadOnly) || !conn.open())
                qFatal("cannot start the version-1 database");
            TPublic sql(conn);
            TDataBaseObj seed(conn);
            // The chain stops at the first failure, and its order matters: the administrator has
            // to exist before GetFirstManagerId can find the one who receives the grants. The
            // version table comes last and marks the database as version 1.
            bool built = sql.ExecSQL(QString::fromUtf8(script.readAll()))
                && seed.AddAdministrator(TestDatabase::AdminPassword)
                && seed.GrantAllFunctions(seed.GetFirstManagerId()) && seed.AddRootDepartment()
                && sql.ExecSQL(QStringLiteral("CREATE TABLE SCHEMA_VERSION (VERSION INTEGER NOT NULL)"))
                && sql.ExecSQL(QStringLiteral("INSERT INTO SCHEMA_VERSION (VERSION) VALUES (1)"));
            // Rows go in as listed because later ones name the ids of earlier ones: the
            // reservation refers to customer 1, room 1 and room type 1. After a failure built
            // stays false and the remaining rows are skipped.
            for (const char *row : Version1Rows)
                built = built && sql.ExecSQL(QString::fromUtf8(row));
            // Every migration test needs the template, so the run ends here, with the recorded
            // messages as the reason.
            if (!built)
                qFatal("cannot build the version-1 database: %s", qPrintable(quiet.texts().join(QLatin1Char('|'))));
        }
        appState().messages = previous;
        return DatabaseServer(directory.path()).databasePath(DatabaseServer::MainDatabase);
    }();
    return file;
}

// Puts a copy of the version-1 database where db's connection looks and opens it.
void useVersion1(TestDatabase &db)
{
    // QFile::copy does not overwrite, so the target must not exist yet. Callers therefore create
    // their TestDatabase with false and call this before anything else touches the database.
    if (!QFile::copy(version1Template(), db.databaseFile()))
        qFatal("cannot copy the version-1 database");
    db.connection().setCatalog(DatabaseServer::MainDatabase);
    if (!db.connection().open())
        qFatal("cannot open the version-1 copy: %s", qPrintable(db.connection().lastError()));
}

// Reads the table directly instead of through ReadSchemaVersion, so the tests check the stored
// number independently of the code under test.
int storedVersion(TestDatabase &db)
{
    return db.value(QStringLiteral("SELECT VERSION FROM SCHEMA_VERSION")).toInt();
}

// The columns that migrations add ("TABLE.COLUMN"), filled from the others or empty: they are
// new in a row, not a change of what it held.
const QStringList DerivedColumns = {"SERVICE.BIRTH_MONTH_DAY", "SERVICE.PEC_ONE_MONTH_DAY", "SERVICE.PEC_TWO_MONTH_DAY",
                                    "SERVICE.PEC_THREE_MONTH_DAY", "DESTINE.NO_SHOW_TIME"};

// Every table's rows (the identity counters in sqlite_sequence included), as text, without the
// columns left out ("TABLE.COLUMN").
QMap<QString, QStringList> allRows(TestDatabase &db, const QStringList &leftOut = {})
{
    // A table gets an entry only with its first row, so an empty table and a missing one look the
    // same. That lets a step add an empty table, as step 3 does with AUDIT_LOG, and still compare
    // equal.
    QMap<QString, QStringList> rows;
    QSqlQuery tables = db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        // Ordering by rowid makes two readings of unchanged data give the same list; without it
        // SQLite promises no order. It requires that every table has a rowid.
        QSqlQuery content = db.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        while (content.next()) {
            QStringList fields;
            // A row becomes text such as "VERSION=1", with its fields joined by bars in column
            // order. The column name is part of each field, so a renamed or moved column shows as
            // a difference. NULL and empty text both leave nothing after the equals sign.
            for (int i = 0; i < content.record().count(); ++i)
                if (!leftOut.contains(table + QLatin1Char('.') + content.record().fieldName(i)))
                    fields.append(content.record().fieldName(i) + QLatin1Char('=') + content.value(i).toString());
            rows[table].append(fields.join(QLatin1Char('|')));
        }
    }
    return rows;
}

// Tables, indexes and triggers with their definitions, blanks normalised.
QStringList schemaObjects(TestDatabase &db)
{
    // SQLite keeps the text of each CREATE statement, so definitions are compared as written and
    // only runs of white space are evened out. A migration must therefore word an object as the
    // schema of a new database does. A column added with ALTER TABLE lands at the end of the
    // stored text, and the new schema has to list it there too.
    QStringList objects;
    QSqlQuery query = db.exec(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                             "WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"));
    while (query.next())
        objects.append(QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                                   query.value(3).toString().simplified()}
                           .join(QLatin1Char('|')));
    return objects;
}

// Holds names only, so it shows objects that come or go but not a changed definition or a new
// column. SQLite's own objects, such as sqlite_sequence, are left out.
QStringList objectNames(TestDatabase &db)
{
    QStringList names;
    QSqlQuery query = db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name"));
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

// Covers the main database file only, not a write-ahead log beside it. A file that cannot be
// opened gives an empty result, and two of those compare equal, so a caller that relies on
// equality should first check that the result is not empty.
QByteArray checksum(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The driver returns a QVariant that contains the sqlite3 pointer, and data() gives the address of
// that pointer, hence the extra dereference. This holds for the SQLite driver only. The connection
// keeps ownership, so the handle must not be closed here or used after the connection closes.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    return *static_cast<sqlite3 *const *>(db.driver()->handle().data());
}

// Collects the text of every statement the connection runs while it lives.
class StatementTrace {
public:
    explicit StatementTrace(sqlite3 *handle)
        : connection(handle)
    {
        // SQLite gets this object's address as the callback's context, so the object must stay
        // where it is while the trace is on. A connection has one trace callback at a time, so a
        // second trace on the same handle would replace this one.
        sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, &StatementTrace::traced, this);
    }
    // An empty mask with no callback turns tracing off. Without this, the next statement on the
    // connection would call into a destroyed object.
    ~StatementTrace() { sqlite3_trace_v2(connection, 0, nullptr, nullptr); }

    QStringList statements;

private:
    // Static because SQLite takes a plain function pointer; the object comes back through context.
    // For this event the third argument is the prepared statement, and sqlite3_sql returns its
    // text with the placeholders still in it, which queryPlan can prepare again.
    static int traced(unsigned, void *context, void *statement, void *)
    {
        static_cast<StatementTrace *>(context)->statements.append(
            QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))));
        return 0;
    }

    // Borrowed from the database connection, which has to outlive the trace because the destructor
    // still uses it.
    sqlite3 *connection;
};

// The lines of EXPLAIN QUERY PLAN for a statement; its placeholders stay unbound.
QStringList queryPlan(sqlite3 *connection, const QString &sql)
{
    QStringList plan;
    sqlite3_stmt *statement = nullptr;
    // With this prefix SQLite describes how it would run the statement without running it, so even
    // a traced INSERT or UPDATE changes nothing when it is explained.
    const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    // A statement that cannot be prepared yields one line with SQLite's error in place of a plan,
    // which then turns up in the text of a failed check. No statement exists in that case, so
    // there is nothing to finalize.
    if (sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        return {QStringLiteral("cannot explain: ") + QString::fromUtf8(sqlite3_errmsg(connection))};
    // Column 3 of each row is the readable detail, such as "SEARCH ... USING INDEX ...". Its
    // memory belongs to the statement and is valid only until the next step, so it is copied at
    // once.
    while (sqlite3_step(statement) == SQLITE_ROW)
        plan.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 3))));
    sqlite3_finalize(statement);
    return plan;
}

// The NOCASE columns of every table, read from the schema itself: table -> columns.
QMap<QString, QStringList> nocaseColumns(TestDatabase &db)
{
    // Multiline mode lets the caret match at each line of the CREATE text, so "  QUICK_KEY TEXT
    // COLLATE NOCASE," yields QUICK_KEY. It relies on the schema giving each column its own line,
    // with COLLATE NOCASE directly after TEXT; a column written in another order is not found.
    static const QRegularExpression column(QStringLiteral("^\\s*(\\w+)\\s+TEXT\\s+COLLATE\\s+NOCASE\\b"),
                                           QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    QMap<QString, QStringList> columns;
    QSqlQuery tables = db.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table'"));
    while (tables.next()) {
        auto matches = column.globalMatch(tables.value(1).toString());
        // Tables without such a column get no entry, so the size of the map is the number of
        // tables that have one.
        while (matches.hasNext())
            columns[tables.value(0).toString()].append(matches.next().captured(1));
    }
    return columns;
}

} // namespace

class TestSchema : public QObject {
    Q_OBJECT

private slots:
    void version1DatabaseIsUpgradedAtStart();
    void migratedSchemaEqualsNewSchema();
    void catalogKnowsTheColumnsOfEveryVersion();
    // Qt Test pairs a slot with the one of the same name plus _data: it runs the data slot first
    // and then the test once for each row. Both names must change together.
    void eachStepFromPreviousVersion_data();
    void eachStepFromPreviousVersion();
    void trimStepTrimsStoredValues();
    void failedStepIsRolledBack_data();
    void failedStepIsRolledBack();
    void unusableDatabaseIsRefusedUntouched_data();
    void unusableDatabaseIsRefusedUntouched();
    void slowStatementsUseNewIndexes_data();
    void slowStatementsUseNewIndexes();

    void paddedCodesCompareEqual_data();
    void paddedCodesCompareEqual();
    void everyNocaseColumnIsTrimmed();

    void dialectInstallsPinyinOrder();

    void auditLogWritesInCallersTransaction_data();
    void auditLogWritesInCallersTransaction();
    void auditLogFailedWriteShowsBox();
    void auditLogListsRangeNewestFirst_data();
    void auditLogListsRangeNewestFirst();
};

void TestSchema::version1DatabaseIsUpgradedAtStart()
{
    TestDatabase db(false);
    useVersion1(db);
    // Taken before the upgrade, as the measure of what must survive. It includes the
    // administrator's row, and the start-up call below gets a different password from the
    // template's, so an upgrade that set the password again would show up in the comparison.
    const QMap<QString, QStringList> before = allRows(db);
    QCOMPARE(storedVersion(db), 1);
    // Provisioning has to start from a closed connection, as it does when the program starts.
    db.connection().close();

    // The start-up path: the database exists, so it is checked and upgraded, not built.
    QVERIFY(ProvisionDatabase(db.dataModule(), QStringLiteral("another password")));
    QVERIFY2(db.messages.shown.isEmpty(), qPrintable(db.messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(storedVersion(db), CurrentSchemaVersion);
    bool ok = false;
    // The program's own reader must agree with the plain query above and report success through
    // ok.
    QCOMPARE(ReadSchemaVersion(db.connection(), &ok), CurrentSchemaVersion);
    QVERIFY(ok);

    // The derived columns are left out because the old rows never had them; with them in, every
    // SERVICE and DESTINE row would differ.
    const QMap<QString, QStringList> after = allRows(db, DerivedColumns);
    // Walks the tables that had rows before the upgrade, so tables added since are not compared
    // here.
    for (auto table = before.cbegin(); table != before.cend(); ++table) {
        // The version row is the one row that is supposed to change.
        if (table.key() == QLatin1String("SCHEMA_VERSION"))
            continue;
        // A copy, since the rows may need the new column's text appended. It goes at the end
        // because fields follow column order and an added column comes last.
        QStringList expected = table.value();
        // Version 6 gave every member a suspension of his own, off for this one.
        if (table.key() == QLatin1String("VIP_MANAGER_TAB"))
            for (QString &row : expected)
                row += QStringLiteral("|SUSPENDED=0");
        QCOMPARE(after.value(table.key()), expected);
    }
    // Makes sure the template really held business rows, since the loop above would also pass for
    // tables that were empty from the start.
    QVERIFY(after.value(QStringLiteral("DESTINE")).size() == 1 && after.value(QStringLiteral("BILL")).size() == 1);
    QVERIFY(after.value(QStringLiteral("AUDIT_LOG")).isEmpty());

    // Started again, the upgraded database is left as it is.
    db.connection().close();
    // Hashed only after closing, so that changes still waiting in a write-ahead log have reached
    // the main file.
    const QByteArray upgraded = checksum(db.databaseFile());
    QVERIFY(ProvisionDatabase(db.dataModule(), QStringLiteral("1")));
    // Equal bytes show that a second start rewrites nothing at all, not merely that the rows are
    // the same.
    QCOMPARE(checksum(db.databaseFile()), upgraded);
}

void TestSchema::migratedSchemaEqualsNewSchema()
{
    // Built from the current schema, not by migration; the version check below confirms that
    // before its objects serve as the model.
    TestDatabase fresh;
    const QStringList created = schemaObjects(fresh);
    QCOMPARE(fresh.value(QStringLiteral("SELECT VERSION FROM SCHEMA_VERSION")).toInt(), CurrentSchemaVersion);

    TestDatabase old(false);
    useVersion1(old);
    QString error;
    QVERIFY2(UpgradeSchema(old.connection(), &error), qPrintable(error));
    // Any table, index or trigger that a migration forgets, adds or words differently fails here,
    // so a change to the new schema needs a matching step and the other way round.
    QCOMPARE(schemaObjects(old), created);
}

// What a restore demands of a backup of each version is what that version's database holds.
void TestSchema::catalogKnowsTheColumnsOfEveryVersion()
{
    for (int version = SchemaCatalog::OldestVersion; version <= CurrentSchemaVersion; ++version) {
        TestDatabase db(false);
        // Each round migrates a new copy from version 1 up to the version under test, so no round
        // depends on the one before.
        useVersion1(db);
        QString error;
        QVERIFY2(UpgradeSchema(db.connection(), version, &error), qPrintable(error));
        QHash<QString, QStringList> held;
        // Names are put in upper case because the map compares them exactly while SQLite ignores
        // their case. Sorting by cid keeps the columns in table order, and since lists are
        // compared in order, the catalogue must list them that way too.
        QSqlQuery rows = db.exec(QStringLiteral(
            "SELECT upper(m.name), upper(p.name) FROM sqlite_master m JOIN pragma_table_info(m.name) p "
            "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%' ORDER BY m.name, p.cid"));
        while (rows.next())
            held[rows.value(0).toString()].append(rows.value(1).toString());
        // Compares in both directions: a table or column that the catalogue lacks fails, and so
        // does one that it lists but the database does not hold.
        QCOMPARE(SchemaCatalog::Columns(version), held);
    }
}

void TestSchema::eachStepFromPreviousVersion_data()
{
    QTest::addColumn<int>("version");
    // The exact names a step creates, tables, indexes and triggers alike. An empty list means that
    // the set of names must stay the same.
    QTest::addColumn<QStringList>("added");
    QTest::newRow("2: indexes for slow statements")
        << 2 << QStringList{"IX_BILL_ACCOUNT_CREATE_DATE", "IX_BILL_DO_METHOD", "IX_DESTINE_CREATE_DATE",
                            "IX_DESTINE_ROOM_TYPE_ID_PREPARE_TIME", "IX_PAY_BILL_PAY_METHOD", "IX_SERVICE_CARD_ID"};
    QTest::newRow("3: audit log") << 3 << QStringList{"AUDIT_LOG", "IX_AUDIT_LOG_CREATE_DATE"};
    QTest::newRow("4: trimmed NOCASE values")
        << 4 << QStringList{"TR_PAY_BILL_TRIM_INSERT", "TR_PAY_BILL_TRIM_UPDATE", "TR_RESOUCE_GROUP_NEXT_TRIM_INSERT",
                            "TR_RESOUCE_GROUP_NEXT_TRIM_UPDATE", "TR_RESOURCE_TRIM_INSERT", "TR_RESOURCE_TRIM_UPDATE",
                            "TR_SERV_PHOTO_TRIM_INSERT", "TR_SERV_PHOTO_TRIM_UPDATE"};
    QTest::newRow("5: customers' month-day keys")
        << 5 << QStringList{"IX_BILL_ACCOUNT_BILL_ID_GROUP_FLAG", "IX_DESTINE_SERV_ID_PAY_STATE", "IX_SERVICE_BIRTH_MONTH_DAY",
                            "IX_SERVICE_PEC_ONE_MONTH_DAY", "IX_SERVICE_PEC_TWO_MONTH_DAY", "IX_SERVICE_PEC_THREE_MONTH_DAY",
                            "TR_SERVICE_MONTH_DAY_INSERT", "TR_SERVICE_MONTH_DAY_UPDATE"};
    // The new column is NO_SHOW_TIME, which objectNames cannot see and DerivedColumns hides from
    // the row comparison. A step whose new column is missing from DerivedColumns, such as
    // SUSPENDED, would fail that comparison and does not fit this table.
    QTest::newRow("7: no-shows (a column)") << 7 << QStringList{};
    // The index keeps its name, so only the comparison of full definitions in
    // migratedSchemaEqualsNewSchema sees the change.
    QTest::newRow("8: visits' index names the reservation") << 8 << QStringList{};
}

void TestSchema::eachStepFromPreviousVersion()
{
    QFETCH(int, version);
    QFETCH(QStringList, added);
    TestDatabase db(false);
    useVersion1(db);
    QString error;
    // Brings the database to just before the step under test. For step 2 the target is version 1,
    // which it already has, so the call must succeed without doing anything.
    QVERIFY2(UpgradeSchema(db.connection(), version - 1, &error), qPrintable(error));
    QCOMPARE(storedVersion(db), version - 1);
    const QStringList before = objectNames(db);
    const QMap<QString, QStringList> rows = allRows(db, DerivedColumns);

    QVERIFY2(UpgradeSchema(db.connection(), version, &error), qPrintable(error));
    QCOMPARE(storedVersion(db), version);
    // Every earlier name is struck from this list, so what remains is exactly what the step added.
    // A name that cannot be struck has been dropped by the step.
    QStringList after = objectNames(db);
    for (const QString &name : before)
        QVERIFY2(after.removeOne(name), qPrintable(name + QStringLiteral(" is gone")));
    // The rows list names in a readable order, while objectNames returns them sorted: step 5 lists
    // PEC_TWO before PEC_THREE, but THREE sorts first.
    added.sort();
    QCOMPARE(after, added);
    QMap<QString, QStringList> rowsAfter = allRows(db, DerivedColumns);
    // Every step changes the version row, so it is taken out of both sides. All other rows must
    // match, the identity counters among them.
    rowsAfter.remove(QStringLiteral("SCHEMA_VERSION"));
    QMap<QString, QStringList> expected = rows;
    expected.remove(QStringLiteral("SCHEMA_VERSION"));
    QCOMPARE(rowsAfter, expected);
}

void TestSchema::trimStepTrimsStoredValues()
{
    TestDatabase db(false);
    useVersion1(db);
    QString error;
    // Version 3 is the last one without the trimming triggers, so the padded values written next
    // are stored with their blanks.
    QVERIFY2(UpgradeSchema(db.connection(), 3, &error), qPrintable(error));
    // Written before the step, by a tool or an import that kept the blanks of a fixed-width file.
    db.exec(QStringLiteral("UPDATE RESOURCE SET QUICK_KEY = 'qd    ', FEE_FLAG = '1 '"));
    db.exec(QStringLiteral("UPDATE RESOUCE_GROUP_NEXT SET STATE = 'G0A       ', GROUP_NEXT_NAME = ' 啤酒  '"));
    // NOCASE ignores case but not blanks, so 'qd    ' does not equal 'QD' yet. This shows that the
    // step has something to repair.
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM RESOURCE WHERE QUICK_KEY = 'QD'")).toInt(), 0);

    QVERIFY2(UpgradeSchema(db.connection(), 4, &error), qPrintable(error));
    // The blanks are gone but the case is kept: the stored value is 'qd', and the next lookup
    // finds it as 'QD' through the column's collation.
    QCOMPARE(db.value(QStringLiteral("SELECT QUICK_KEY || '|' || FEE_FLAG FROM RESOURCE")).toString(), QStringLiteral("qd|1"));
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM RESOURCE WHERE QUICK_KEY = 'QD'")).toInt(), 1);
    // Only trailing blanks go: they are what the comparison of the old server ignored.
    QCOMPARE(db.value(QStringLiteral("SELECT GROUP_NEXT_NAME || '|' || STATE FROM RESOUCE_GROUP_NEXT")).toString(),
             QStringLiteral(" 啤酒|G0A"));
}

void TestSchema::failedStepIsRolledBack_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<int>("versionAfter");
    QTest::addColumn<QString>("message");
    // Names an object that the failing step itself creates. Finding it afterwards would mean that
    // the step was only partly undone.
    QTest::addColumn<QString>("absent");
    // An object of the step's name is already there, so the step fails after its first statements.
    QTest::newRow("first step")
        << "CREATE INDEX IX_BILL_DO_METHOD ON BILL (BILL_ID)" << 1
        << "数据库从版本 1 升级到版本 2 失败，数据库仍是版本 1。" << "IX_DESTINE_CREATE_DATE";
    // Each step is kept or undone by itself: step 2 succeeds and stays, then step 3 meets the
    // taken index name and its AUDIT_LOG table has to disappear again.
    QTest::newRow("second step, the first stays")
        << "CREATE INDEX IX_AUDIT_LOG_CREATE_DATE ON BILL (CREATE_DATE)" << 2
        << "数据库从版本 2 升级到版本 3 失败，数据库仍是版本 2。" << "AUDIT_LOG";
}

void TestSchema::failedStepIsRolledBack()
{
    QFETCH(QString, obstacle);
    QFETCH(int, versionAfter);
    QFETCH(QString, message);
    QFETCH(QString, absent);
    TestDatabase db(false);
    useVersion1(db);
    // The obstacle goes into the version-1 copy in both cases; in the second it lies unnoticed
    // until step 3 wants the name.
    db.exec(obstacle);
    db.connection().close();

    QVERIFY(!ProvisionDatabase(db.dataModule(), QStringLiteral("1")));
    QCOMPARE(db.messages.shown.size(), 1);
    // Only the beginning is compared, so the message may go on with details; the full text is
    // printed if the check fails.
    QVERIFY2(db.messages.shown.first().text.startsWith(message), qPrintable(db.messages.shown.first().text));
    QCOMPARE(db.messages.shown.first().caption, QStringLiteral("警告"));
    // Checked before the queries below, because they need the database open again.
    QVERIFY(!db.connection().connected());
    QCOMPARE(storedVersion(db), versionAfter);
    QVERIFY(!objectNames(db).contains(absent));
    // In the second case the index from step 2 must still be there, which shows that the later
    // failure did not undo the earlier step.
    if (versionAfter == 2)
        QVERIFY(objectNames(db).contains(QStringLiteral("IX_DESTINE_CREATE_DATE")));
}

void TestSchema::unusableDatabaseIsRefusedUntouched_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("message");
    // Changing the number alone is enough: the tables still have the current layout, so the
    // refusal can only come from the version.
    QTest::newRow("newer version")
        << QStringList{"UPDATE SCHEMA_VERSION SET VERSION = 99"} << NewerThanProgram;
    // Opening a file for writing would switch it to WAL, which rewrites its header.
    QTest::newRow("newer version, rollback journal")
        << QStringList{"UPDATE SCHEMA_VERSION SET VERSION = 99", "PRAGMA journal_mode=DELETE"} << NewerThanProgram;
    QTest::newRow("no version table") << QStringList{"DROP TABLE SCHEMA_VERSION"} << NoVersion;
    // The table already has its own row, so this makes two. The number 1 would be a version that
    // can be upgraded if it stood alone, yet the program must not pick one of them.
    QTest::newRow("two version rows") << QStringList{"INSERT INTO SCHEMA_VERSION (VERSION) VALUES (1)"} << NoVersion;
}

void TestSchema::unusableDatabaseIsRefusedUntouched()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, message);
    // Starts from a complete database of the current version, so whatever is refused is due to the
    // setup statements alone.
    TestDatabase db;
    for (const QString &statement : setup)
        db.exec(statement);
    const QStringList schema = schemaObjects(db);
    db.connection().close();
    // Taken after closing, so the main file holds everything the setup wrote and later differences
    // come from the start-up call.
    const QByteArray before = checksum(db.databaseFile());
    // An empty checksum means that the file could not be read, and two of those would make the
    // comparison below pass without proving anything.
    QVERIFY(!before.isEmpty());

    QVERIFY(!ProvisionDatabase(db.dataModule(), QStringLiteral("1")));
    // Compares the whole list, so exactly one message may appear: no second box and no extra
    // detail after the text.
    QCOMPARE(db.messages.texts(), QStringList{message});
    QCOMPARE(db.messages.shown.first().caption, QStringLiteral("警告"));
    QCOMPARE(db.messages.shown.first().icon, MessageIcon::Warning);
    QVERIFY(!db.connection().connected());
    QCOMPARE(checksum(db.databaseFile()), before);
    // A reader may leave an empty write-ahead log beside the file; nothing waits in it.
    const QFileInfo log(db.databaseFile() + QStringLiteral("-wal"));
    QVERIFY(!log.exists() || log.size() == 0);

    // The function start-up checks call refuses the same way and changes no table.
    QString error;
    // Called directly, the function hands its message back through error, where the start-up path
    // showed it in a box.
    QVERIFY(!UpgradeSchema(db.connection(), &error));
    QCOMPARE(error, message);
    QCOMPARE(schemaObjects(db), schema);
}

void TestSchema::slowStatementsUseNewIndexes_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("search"); // the index and what it is searched for
    QTest::addColumn<QString>("avoid");  // an index the plan must not take
    // SQLite's wording for an index searched between two bounds; it prints > and < for inclusive
    // bounds as well. With the index name in front, a plan that scans the index or uses one bound
    // only does not match.
    const QString created = QStringLiteral(" (CREATE_DATE>? AND CREATE_DATE<?)");
    const QString started = QStringLiteral(" (PREPARE_TIME>? AND PREPARE_TIME<?)");
    QTest::newRow("answered-call list") << "answered calls" << "INDEX IX_DESTINE_CREATE_DATE" + created << "";
    QTest::newRow("merge-room list") << "merge rooms" << "INDEX IX_BILL_ACCOUNT_CREATE_DATE" + created << "";
    QTest::newRow("order method delete guard") << "guard DO_METHOD" << "INDEX IX_BILL_DO_METHOD (DO_METHOD=?)" << "";
    QTest::newRow("payment method delete guard")
        << "guard PAY_METHOD" << "INDEX IX_PAY_BILL_PAY_METHOD (PAY_METHOD=?)" << "";
    QTest::newRow("card type delete guard") << "guard CARD" << "INDEX IX_SERVICE_CARD_ID (CARD_ID=?)" << "";
    // The index has two columns, but the guard knows only the room type and so searches the first
    // one alone. The sold lines of one room type, further down, use both.
    QTest::newRow("room type delete guard")
        << "guard ROOM_TYPE" << "INDEX IX_DESTINE_ROOM_TYPE_ID_PREPARE_TIME (ROOM_TYPE_ID=?)" << "";
    QTest::newRow("room delete guard (version 1 index)")
        << "guard ROOM" << "INDEX IX_DESTINE_ROOM_ID_PREPARE_TIME (ROOM_ID=?)" << "";
    // Reports filtered by what the guards look up do not read every row of one payment method
    // over the years; a room type narrows the days asked for.
    QTest::newRow("payment sums of one payment method")
        << "sums by method" << "INDEX IX_DESTINE_PREPARE_TIME" + started << "IX_PAY_BILL_PAY_METHOD";
    // With no search text the first check holds for any plan, so this case tests only that the
    // index on payment methods is avoided.
    QTest::newRow("sold lines of one payment method") << "lines by method" << "" << "IX_PAY_BILL_PAY_METHOD";
    QTest::newRow("sold lines of one room type")
        << "lines by room type"
        << "INDEX IX_DESTINE_ROOM_TYPE_ID_PREPARE_TIME (ROOM_TYPE_ID=? AND PREPARE_TIME>? AND PREPARE_TIME<?)" << "";
}

void TestSchema::slowStatementsUseNewIndexes()
{
    QFETCH(QString, operation);
    QFETCH(QString, search);
    QFETCH(QString, avoid);
    TestDatabase db(false);
    useVersion1(db);
    QString error;
    // The indexes come from the migrations and not from a new database, so this also shows that an
    // upgraded installation gets the faster plans.
    QVERIFY2(UpgradeSchema(db.connection(), &error), qPrintable(error));

    sqlite3 *handle = sqliteHandle(db.connection().database());
    QStringList statements;
    {
        // Lives only while the operation runs. The EXPLAIN statements that follow use the same
        // connection and would otherwise be recorded as well, in the very list that is being
        // walked.
        StatementTrace trace(handle);
        if (operation == QLatin1String("answered calls")) {
            RecordingGrid grid;
            // The template has one reservation, on 3 January 2025, so this day must list exactly
            // one row; an empty result could mean that the wrong statement was examined.
            QVERIFY(TNotReceiveInfoObj().ShowReceived(0, grid, QDate(2025, 1, 3), QDate(2025, 1, 3)));
            QCOMPARE(grid.rows.size(), 1);
        } else if (operation == QLatin1String("merge rooms")) {
            TComboKeyBox box;
            TFunction().FillMergeRoomList(&box, 2);
        } else if (operation == QLatin1String("lines by method")) {
            RecordingGrid grid;
            QVERIFY(TBillInfoObj().ListSoldLinesByPayMethod(grid, QDate(2025, 1, 3), QDate(2025, 1, 3), 1));
        } else if (operation == QLatin1String("sums by method")) {
            QVERIFY(TPayBillInfoObj().SumPayments(PaymentSumMode::Narrowed, QDate(2025, 1, 3), QDate(2025, 1, 3),
                                                  QString(), 0, 0, 1));
        } else if (operation == QLatin1String("lines by room type")) {
            RecordingGrid grid;
            // Names only the room type and leaves the other filters at their defaults, so the
            // statement narrows by date and room type alone.
            QVERIFY(TBillInfoObj().ListSoldLines(grid, QDate(2025, 1, 3), QDate(2025, 1, 3), {.ROOM_TYPE_ID = 1}));
        } else {
            const QMap<QString, TMasterDataTable> guarded{{"guard DO_METHOD", CatalogueTables::doMethods()},
                                                          {"guard PAY_METHOD", CatalogueTables::payMethods()},
                                                          {"guard CARD", CatalogueTables::cards()},
                                                          {"guard ROOM_TYPE", CatalogueTables::roomTypes()},
                                                          {"guard ROOM", CatalogueTables::rooms()}};
            // An operation name missing from the map fails here; value() would otherwise quietly
            // return a default table description.
            QVERIFY(guarded.contains(operation));
            // Must be 1 because the template uses row 1 of each of these tables: the bill line
            // names order method 1, the payment names payment method 1, the customer has card 1,
            // and the reservation has room 1 and room type 1.
            QCOMPARE(TMasterDataObj(guarded.value(operation)).IsReferenced(QStringLiteral("1")), 1);
        }
        // Copied out before the block ends, since the list is destroyed together with the trace.
        statements = trace.statements;
    }
    QVERIFY(db.messages.shown.isEmpty());
    // The objects above are created without being given a connection. If they used another one
    // than the traced one, nothing would be recorded and there would be no plan to judge.
    QVERIFY(!statements.isEmpty());
    QStringList plans;
    for (const QString &statement : std::as_const(statements))
        plans += queryPlan(handle, statement);
    // All plans are joined, so the expected search may come from any of the statements, while the
    // index to avoid must appear in none.
    const QString plan = plans.join(QLatin1Char('\n'));
    const QString shown = statements.join(QLatin1Char('\n')) + QStringLiteral("\n--\n") + plan;
    QVERIFY2(plan.contains(search), qPrintable(shown));
    QVERIFY2(avoid.isEmpty() || !plan.contains(avoid), qPrintable(shown));
}

void TestSchema::paddedCodesCompareEqual_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<QString>("stored");
    // The placeholder is the quick key, the column under test; the other fields only satisfy the
    // table.
    const QString resource = QStringLiteral(
        "INSERT INTO RESOURCE (RESOURCE_NAME, UNIT, UNIT_CHARGE, RESOURCE_GROUP_ID, CREATE_DATE, STATE_TIME, STATE, "
        "QUICK_KEY) VALUES ('r', 'u', 1, 1, '2026-01-01 00:00:00', '2026-01-01 00:00:00', 'G0A', '%1')");
    QTest::newRow("code padded to the column's width")
        << resource.arg("G0A       ") << "SELECT COUNT(*) FROM RESOURCE WHERE QUICK_KEY = 'G0A'"
        << "SELECT QUICK_KEY FROM RESOURCE";
    QTest::newRow("padded lower case equals upper case")
        << resource.arg("ab  ") << "SELECT COUNT(*) FROM RESOURCE WHERE QUICK_KEY = 'AB'"
        << "SELECT QUICK_KEY FROM RESOURCE";
    // Two statements separated by a semicolon, to reach the trigger for updates: 'x' is stored
    // first, then 'Cd   ' replaces it, is cut to 'Cd' and is found as 'cD'.
    QTest::newRow("changed to a padded value")
        << resource.arg("x") + QStringLiteral(";UPDATE RESOURCE SET QUICK_KEY = 'Cd   '")
        << "SELECT COUNT(*) FROM RESOURCE WHERE QUICK_KEY = 'cD'" << "SELECT QUICK_KEY FROM RESOURCE";
    QTest::newRow("padded state of a subgroup")
        << "INSERT INTO RESOUCE_GROUP_NEXT (RESOURCE_GROUP_ID, GROUP_NEXT_NAME, CREATE_DATE, STATE) "
           "VALUES (1, '啤酒   ', '2026-01-01 00:00:00', 'g0a    ')"
        << "SELECT COUNT(*) FROM RESOUCE_GROUP_NEXT WHERE STATE = 'G0A' AND GROUP_NEXT_NAME = '啤酒'"
        << "SELECT STATE || GROUP_NEXT_NAME FROM RESOUCE_GROUP_NEXT";
}

void TestSchema::paddedCodesCompareEqual()
{
    QFETCH(QString, write);
    QFETCH(QString, lookup);
    QFETCH(QString, stored);
    TestDatabase db;
    // Closed so that the tool's connection is the only one on the file while it writes.
    db.connection().close();
    // Written as any SQLite tool would: a connection with nothing of this program's installed.
    {
        // The handle and the query live in this block because Qt wants every copy of a connection
        // gone before removeDatabase is called; otherwise it warns that the connection is still in
        // use.
        QSqlDatabase tool = QSqlDatabase::addDatabase(Dialect::current().driverName(), QStringLiteral("tool"));
        tool.setDatabaseName(db.databaseFile());
        QVERIFY(tool.open());
        QSqlQuery query(tool);
        // The SQLite driver executes one statement per call, so the text is split. This works as
        // long as no test value contains a semicolon.
        for (const QString &statement : write.split(QLatin1Char(';')))
            QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
        tool.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tool"));
    QCOMPARE(db.value(lookup).toInt(), 1);
    // Looks at the stored text itself: a comparison that merely ignored blanks would pass the
    // lookup above but not this check.
    QVERIFY(!db.value(stored).toString().endsWith(QLatin1Char(' ')));
}

void TestSchema::everyNocaseColumnIsTrimmed()
{
    TestDatabase db;
    const QMap<QString, QStringList> columns = nocaseColumns(db);
    // Guards the search pattern: if it no longer matched the schema's layout, the map would be
    // empty and the loop would check nothing. Step 4 adds triggers for four tables.
    QVERIFY(columns.size() >= 4);
    for (auto table = columns.cbegin(); table != columns.cend(); ++table) {
        // A row with every required column filled; each NOCASE column gets a padded value.
        QStringList names, values;
        QSqlQuery info = db.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table.key()));
        while (info.next()) {
            const QString name = info.value(QStringLiteral("name")).toString();
            // The key is left out so that SQLite assigns it.
            if (info.value(QStringLiteral("pk")).toInt() > 0)
                continue;
            // Tested before the NOT NULL case, so an optional NOCASE column gets a padded value
            // too.
            if (table.value().contains(name)) {
                names.append(name);
                values.append(QStringLiteral("'Ab  '"));
            } else if (info.value(QStringLiteral("notnull")).toBool()) {
                // The text '1' suits any required column: SQLite stores it as a number where the
                // column's type is numeric.
                names.append(name);
                values.append(QStringLiteral("'1'"));
            }
        }
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table.key(), names.join(','), values.join(',')));
        for (const QString &column : table.value()) {
            // Two arguments fill the two lowest markers, the table and the column, and leave the
            // third for the value that each check puts in.
            const QString where = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = '%3'").arg(table.key(), column);
            // 'Ab  ' must have been cut to 'Ab', which equals 'aB' under NOCASE. The count is 1
            // only if the table was empty before the insert.
            QVERIFY2(db.value(where.arg("aB")).toInt() == 1, qPrintable(table.key() + '.' + column + " after insert"));
            // Has no WHERE clause because the table holds just this one row. It writes one column
            // at a time, so the update trigger must react to each of them.
            db.exec(QStringLiteral("UPDATE %1 SET %2 = 'xY    '").arg(table.key(), column));
            QVERIFY2(db.value(where.arg("XY")).toInt() == 1, qPrintable(table.key() + '.' + column + " after update"));
        }
    }
}

void TestSchema::dialectInstallsPinyinOrder()
{
    const Dialect &dialect = Dialect::current();
    QString error;
    {
        // A bare connection: only what the dialect's pinyin order installs.
        QSqlDatabase bare = QSqlDatabase::addDatabase(dialect.driverName(), QStringLiteral("bare"));
        QVERIFY(bare.isValid());
        // The database exists in memory only and vanishes when the connection closes, so nothing
        // in it can come from the program's own schema or start-up.
        bare.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(bare.open());
        QVERIFY2(dialect.installZhOrder(bare, &error), qPrintable(error));
        QSqlQuery query(bare);
        QVERIFY(query.exec(QStringLiteral("CREATE TABLE NAMES (ID INTEGER PRIMARY KEY, NAME TEXT)")));
        // Code-point order: 八 张 擦 李 王 阿; pinyin order: 阿 八 擦 李 王 张.
        for (const QVariant &name : {QVariant(QStringLiteral("张")), QVariant(QStringLiteral("李")),
                                     QVariant(QStringLiteral("王  ")), QVariant(QStringLiteral("阿")),
                                     QVariant(QStringLiteral("八")), QVariant(QStringLiteral("擦")),
                                     QVariant(QMetaType(QMetaType::QString))}) {
            query.prepare(QStringLiteral("INSERT INTO NAMES (NAME) VALUES (?)"));
            query.addBindValue(name);
            QVERIFY(query.exec());
        }
        // NULL comes first, as SQLite sorts it, and the sort key must keep it there. '王  ' takes
        // the place of 王 but is returned with its blanks: the order ignores them and leaves the
        // value alone.
        const QStringList expected{"<null>", "阿", "八", "擦", "李", "王  ", "张"};
        // The same order is asked for in both ways, by collation and by sort key, and both must
        // agree. The ID after the sort key would decide between equal keys.
        for (const QString &order : {QStringLiteral("NAME COLLATE %1").arg(Dialect::ZhCollation),
                                     QStringLiteral("%1(NAME), ID").arg(Dialect::ZhSortKey)}) {
            QVERIFY2(query.exec(QStringLiteral("SELECT NAME FROM NAMES ORDER BY ") + order), qPrintable(order));
            QStringList names;
            while (query.next())
                names.append(query.value(0).isNull() ? QStringLiteral("<null>") : query.value(0).toString());
            QCOMPARE(names, expected);
        }
        // Trailing blanks are ignored by both.
        QVERIFY(query.exec(QStringLiteral("SELECT '王  ' = '王' COLLATE %1, %2('王  ') = %2('王')")
                               .arg(Dialect::ZhCollation, Dialect::ZhSortKey)));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 1);
        QCOMPARE(query.value(1).toInt(), 1);
        bare.close();
    }
    // Only possible now that the handle and the query of the block above are destroyed.
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
}

void TestSchema::auditLogWritesInCallersTransaction_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<bool>("commit");
    QTest::addColumn<QString>("expected");
    // The expected time is fixed, so the entry must take its time from the test's clock and not
    // from the system.
    QTest::newRow("committed, staff member 7") << "7" << true << "2026-06-15 12:00:00|7|删除|CARD.CARD_ID=3|卡类别：金卡";
    // An empty expectation stands for no row at all: the log entry must disappear together with
    // the action it describes.
    QTest::newRow("rolled back with the action") << "7" << false << "";
    // An empty user id must be stored as NULL, not as 0 or empty text.
    QTest::newRow("nobody logged in") << "" << true << "2026-06-15 12:00:00|<null>|删除|CARD.CARD_ID=3|卡类别：金卡";
}

void TestSchema::auditLogWritesInCallersTransaction()
{
    QFETCH(QString, userId);
    QFETCH(bool, commit);
    QFETCH(QString, expected);
    TestDatabase db;
    appState().UserId = userId;
    {
        // The guard rolls back when it is destroyed without a commit, which is how the second case
        // undoes the entry. The block has to end before the table is read.
        TransactionGuard guard;
        // Write must join a transaction that is already open; without an active one the rollback
        // case would prove nothing.
        QVERIFY(guard.active());
        QVERIFY(AuditLog::Write(QStringLiteral("删除"), QStringLiteral("CARD.CARD_ID=3"), QStringLiteral("卡类别：金卡")));
        if (commit)
            QVERIFY(guard.commit());
    }
    QSqlQuery rows = db.exec(QStringLiteral("SELECT CREATE_DATE, MANAGER_ID, ACTION, KEYS, DEPICTION FROM AUDIT_LOG"));
    QStringList found;
    while (rows.next())
        found.append(QStringList{rows.value(0).toString(),
                                 rows.value(1).isNull() ? QStringLiteral("<null>") : rows.value(1).toString(),
                                 rows.value(2).toString(), rows.value(3).toString(), rows.value(4).toString()}
                         .join(QLatin1Char('|')));
    QCOMPARE(found, expected.isEmpty() ? QStringList() : QStringList{expected});
    QVERIFY(db.messages.shown.isEmpty());
}

void TestSchema::auditLogFailedWriteShowsBox()
{
    TestDatabase db;
    // Without its table both operations of the log must fail.
    db.exec(QStringLiteral("DROP TABLE AUDIT_LOG"));
    QVERIFY(!AuditLog::Write(QStringLiteral("新增"), QStringLiteral("CARD.CARD_ID=1")));
    QCOMPARE(db.messages.shown.size(), 1);
    QCOMPARE(db.messages.shown.first().icon, MessageIcon::Error);
    RecordingGrid grid;
    // A failed listing must not leave rows of an earlier one on screen as though they were its
    // result, so the grid starts with one that has to go.
    grid.rows = {{QStringLiteral("stale")}};
    QVERIFY(!AuditLog::List(grid, QDate(2026, 1, 1), QDate(2026, 12, 31)));
    QVERIFY(grid.rows.isEmpty());
}

void TestSchema::auditLogListsRangeNewestFirst_data()
{
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<int>("managerId");
    QTest::addColumn<QStringList>("actions");
    const QDate day(2026, 6, 15);
    // The last day counts in full: d at 23:59:59 is listed, while e, one second later, and a, one
    // second before the first day, are not.
    QTest::newRow("one day, its first and last second") << day << day << 0 << QStringList{"d", "c", "b"};
    QTest::newRow("three days") << day.addDays(-1) << day.addDays(1) << 0 << QStringList{"e", "d", "c", "b", "a"};
    // The 2 is the id the test's second staff member gets, and 0 in the other rows means everyone.
    // Of the five entries, a and c are his.
    QTest::newRow("one staff member") << day.addDays(-1) << day.addDays(1) << 2 << QStringList{"c", "a"};
    QTest::newRow("nobody's rows in range") << day.addDays(2) << day.addDays(9) << 0 << QStringList{};
    // Reversed dates give an empty list and still count as success, not as an error.
    QTest::newRow("range the wrong way round") << day << day.addDays(-1) << 0 << QStringList{};
}

void TestSchema::auditLogListsRangeNewestFirst()
{
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(int, managerId);
    QFETCH(QStringList, actions);
    TestDatabase db;
    db.exec(QStringLiteral("INSERT INTO VIP_MANAGER_TAB (VIP_MANAGER_USERID, VIP_MANAGER_NAME, VIP_MANAGER_TYPE) "
                           "VALUES ('li', '李四', 'U')"));
    const int li = db.value(QStringLiteral("SELECT MAX(VIP_MANAGER_ID) FROM VIP_MANAGER_TAB")).toInt();
    // The data rows were filled before this database existed and had to assume the id, so the
    // assumption is checked here.
    QCOMPARE(li, 2);
    // Entries are written in order of time, so a listing with the newest first returns them in
    // reverse. The times sit on both sides of midnight to test the limits of the range.
    const struct {
        const char *at;
        int manager;
        const char *action;
    } writes[] = {{"2026-06-14 23:59:59", li, "a"}, {"2026-06-15 00:00:00", 1, "b"}, {"2026-06-15 12:00:00", li, "c"},
                  {"2026-06-15 23:59:59", 1, "d"}, {"2026-06-16 00:00:00", 1, "e"}};
    for (const auto &write : writes) {
        // Write is given neither a time nor a user, so the clock and the logged-in user must be
        // set before each call.
        db.clock.set(QDateTime::fromString(QString::fromLatin1(write.at), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        appState().UserId = QString::number(write.manager);
        QVERIFY(AuditLog::Write(QString::fromLatin1(write.action), QStringLiteral("K=1"), QStringLiteral("说明")));
    }
    RecordingGrid grid;
    QVERIFY(AuditLog::List(grid, first, last, managerId));
    QCOMPARE(grid.titles, (QStringList{"时间", "人员编号", "人员名称", "操作", "关键字", "说明"}));
    QCOMPARE(grid.column(QStringLiteral("操作")), actions);
    // Checks the name on every listed row, so a name paired with the wrong id is noticed: rows of
    // the added member must show 李四, those of manager 1 the name 0.
    for (int row = 0; row < grid.rows.size(); ++row) {
        const bool byLi = grid.cell(row, QStringLiteral("人员编号")).toInt() == li;
        QCOMPARE(grid.cell(row, QStringLiteral("人员名称")), byLi ? QStringLiteral("李四") : QStringLiteral("0"));
    }
}

// Supplies main and runs the slots of the class. The include after it is needed because a class
// with Q_OBJECT is defined in this source file, so its generated code has to be compiled along
// with it.
QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
