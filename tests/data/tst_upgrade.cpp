// The latest migrations on both engines, each from a database of the version before it with rows
// in it: what the step adds, what it fills in from the rows already there, and that the migrated
// schema is the schema a new database gets.

#include "Migrations.h"
#include "UnitDataConnPool.h"
#include "f_Public.h"

#include "TestDatabase.h"

#include <QFile>
#include <QMap>

// Every slot starts from TestDatabase(false) and lets useVersion() fill it with an older schema.
// The first slot then runs all remaining migrations and compares schemaObjects() with that of a
// ready-made database. The other three insert rows, keep the result of a query, raise the database
// by exactly one version and expect the same query to give the same result, before they check what
// the step added.
class TestUpgrade : public QObject {
    Q_OBJECT

private slots:
    void migratedSchemaEqualsNewSchema();
    void monthDayStepFillsStoredCustomers();
    void noShowStepKeepsEveryReservation();
    void customerKeyStepServesTheListFromItsIndex();
};

namespace {

// The oldest version this test builds a database of: the first of the PostgreSQL databases.
constexpr int BaseVersion = 4;

// Ends the test program through qFatal() when the resource is missing, so a caller never builds a
// database from an empty text by mistake.
QString resourceText(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no resource %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// An empty database of the test's own at the given version (at least BaseVersion): version 1's
// schema brought up by the migrations on SQLite, the first PostgreSQL schema on the server.
void useVersion(TestDatabase &db, int version)
{
    // The database does not exist yet, so it has to be created from a maintenance connection.
    // PostgreSQL takes an encoding or locale that differs from its template's only from template0,
    // and the C locale keeps text order the same on every machine.
    if (TestDatabase::onPostgres())
        TestDatabase::onMaintenance(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' "
                                                   "TEMPLATE template0")
                                        .arg(db.databaseFile()));
    DbConnection &connection = db.connection();
    connection.setCatalog(DatabaseServer::MainDatabase);
    if (!connection.open())
        qFatal("cannot open the test database: %s", qPrintable(connection.lastError()));
    const bool server = TestDatabase::onPostgres();
    TPublic sql(connection);
    // The starting points differ: useVersion(db, 6) migrates from 1 to 6 on SQLite but only from 4
    // to 6 on the server, and with BaseVersion the server has nothing left to migrate.
    const int first = server ? BaseVersion : 1;
    // The chain stops at the first statement that fails. The version table is made here, apart
    // from the schema resource, and must hold the starting version before UpgradeSchema() is
    // called below.
    if (!sql.ExecSQL(resourceText(server ? QStringLiteral(":/tests/schema-postgresql-v4.sql")
                                         : QStringLiteral(":/tests/schema-v1.sql")))
        || !sql.ExecSQL(QStringLiteral("CREATE TABLE SCHEMA_VERSION (VERSION INTEGER NOT NULL)"))
        || !sql.ExecSQL(QStringLiteral("INSERT INTO SCHEMA_VERSION (VERSION) VALUES (:v)"), {{"v", first}}))
        qFatal("cannot build the version-%d database: %s", first, qPrintable(db.messages.texts().join(QLatin1Char('|'))));
    QString error;
    // This overload stops at the given version. The one without a version, used in the first test,
    // goes on to CurrentSchemaVersion.
    if (!UpgradeSchema(connection, version, &error))
        qFatal("cannot bring the database to version %d: %s", version, qPrintable(error));
}

int storedVersion(TestDatabase &db)
{
    // Text that is no number reads as 0, which equals none of the versions compared here.
    return db.value(QStringLiteral("SELECT VERSION FROM SCHEMA_VERSION")).toInt();
}

// The schema's objects in words, blanks normalised: every table's columns with their types,
// every index, trigger and (on the server) function with its definition.
QStringList schemaObjects(TestDatabase &db)
{
    // SQLite keeps the CREATE text of each object, so tables are compared by wording: a column
    // added by a migration must read just as it does in the new schema. Names that begin with
    // sqlite_ belong to the engine, such as its automatic indexes. Sorting by type and name makes
    // the order of creation irrelevant.
    if (!TestDatabase::onPostgres()) {
        QStringList objects = db.rows(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                                     "WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"),
                                      QStringLiteral("|"));
        // Line breaks and runs of blanks become one blank, so "ID  INTEGER,\n NAME" equals "ID
        // INTEGER, NAME". Differences in case or punctuation still count.
        for (QString &object : objects)
            object = object.simplified();
        return objects;
    }
    QStringList objects;
    // The position is part of the comparison, so a migration that adds a column must leave it at
    // the same place as in the new schema. A column without a default gives an empty text instead
    // of NULL.
    objects += db.rows(QStringLiteral(
        "SELECT table_name, column_name, ordinal_position, data_type, collation_name, is_nullable, "
        "COALESCE(column_default, ''), is_identity FROM information_schema.columns "
        "WHERE table_schema = current_schema() ORDER BY table_name, ordinal_position"), QStringLiteral("|"));
    objects += db.rows(QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = current_schema() "
                                      "ORDER BY indexname"), QStringLiteral("|"));
    // Internal triggers are those PostgreSQL makes itself for constraints such as foreign keys.
    // Their names contain object numbers that differ between databases, so they would never
    // compare equal.
    objects += db.rows(QStringLiteral("SELECT T.tgname, pg_get_triggerdef(T.oid) FROM pg_trigger T JOIN pg_class C "
                                      "ON C.oid = T.tgrelid WHERE NOT T.tgisinternal AND C.relnamespace = "
                                      "current_schema()::regnamespace ORDER BY T.tgname"), QStringLiteral("|"));
    // Kind 'f' keeps plain functions and leaves out aggregates, window functions and procedures.
    // The body is compared as text, like a table's SQL on SQLite.
    objects += db.rows(QStringLiteral("SELECT proname, prosrc FROM pg_proc WHERE pronamespace = current_schema()::regnamespace "
                                      "AND prokind = 'f' ORDER BY proname"), QStringLiteral("|"));
    for (QString &object : objects)
        object = object.simplified();
    return objects;
}

} // namespace

void TestUpgrade::migratedSchemaEqualsNewSchema()
{
    TestDatabase fresh;
    QCOMPARE(storedVersion(fresh), CurrentSchemaVersion);
    const QStringList created = schemaObjects(fresh);

    TestDatabase old(false);
    useVersion(old, BaseVersion);
    QCOMPARE(storedVersion(old), BaseVersion);
    QString error;
    // The error text is passed to QVERIFY2, so a failing step is named in the test's output.
    QVERIFY2(UpgradeSchema(old.connection(), &error), qPrintable(error));
    QCOMPARE(storedVersion(old), CurrentSchemaVersion);
    QCOMPARE(schemaObjects(old), created);
}

void TestUpgrade::monthDayStepFillsStoredCustomers()
{
    TestDatabase db(false);
    useVersion(db, 4);
    // Customers as version 4 kept them, written straight into the table as an import would.
    const char *const customers[][5] = {
        {"1", "张三", "1980-05-20 00:00:00", "结婚纪念日 2008年10月1日", ""},
        {"2", "李四", "2000-02-29 00:00:00", "", "12/25"},
        {"3", "王五", "", "农历八月十五", "3.8"},
        {"4", "赵六", "1899-12-30 00:00:00", "", ""},
    };
    // An empty birthday goes in as NULL, while the two free-text days stay empty strings, so the
    // step meets both kinds of "nothing". PEC_THREE_DAY is not given at all.
    for (const auto &c : customers)
        db.exec(QStringLiteral("INSERT INTO SERVICE (SERV_ID, SERV_NAME, SEX, BIRTHDAY, PEC_ONE_DAY, PEC_TWO_DAY, "
                               "MANAGER_ID, CREATE_DATE, STATE_TIME, STATE) VALUES (:id, :name, '0', :birthday, :one, "
                               ":two, 1, '2025-01-02 09:00:00', '2025-01-02 09:00:00', 'G0A')"),
                {{"id", QString::fromUtf8(c[0]).toInt()}, {"name", QString::fromUtf8(c[1])},
                 {"birthday", *c[2] ? QVariant(QString::fromUtf8(c[2])) : QVariant()},
                 {"one", QString::fromUtf8(c[3])}, {"two", QString::fromUtf8(c[4])}});
    // These are the columns the step reads from. They must come out unchanged, since the month and
    // day go into columns of their own.
    const QString stored = QStringLiteral("SELECT SERV_ID, SERV_NAME, BIRTHDAY, PEC_ONE_DAY, PEC_TWO_DAY, PEC_THREE_DAY "
                                          "FROM SERVICE ORDER BY SERV_ID");
    const QStringList before = db.rows(stored);

    QString error;
    QVERIFY2(UpgradeSchema(db.connection(), 5, &error), qPrintable(error));
    QCOMPARE(storedVersion(db), 5);
    QCOMPARE(db.rows(stored), before);
    // "1980-05-20" gives 05-20, and "2008年10月1日" gives 10-01 although words stand before it.
    // "12/25" and "3.8" carry no year and give 12-25 and 03-08. The leap day stays 02-29. The
    // lunar date, the empty texts and the birthday in 1899 give NULL.
    QCOMPARE(db.rows(QStringLiteral("SELECT SERV_ID, BIRTH_MONTH_DAY, PEC_ONE_MONTH_DAY, PEC_TWO_MONTH_DAY, "
                                    "PEC_THREE_MONTH_DAY FROM SERVICE ORDER BY SERV_ID")),
             (QStringList{"1:05-20:10-01:<NULL>:<NULL>", "2:02-29:<NULL>:12-25:<NULL>", "3:<NULL>:<NULL>:03-08:<NULL>",
                          "4:<NULL>:<NULL>:<NULL>:<NULL>"}));
}

void TestUpgrade::noShowStepKeepsEveryReservation()
{
    TestDatabase db(false);
    useVersion(db, 6);
    // Reservations of every pay state, as version 6 kept them.
    const char *const states[] = {"JF0", "JF1", "JF4"};
    // Each reservation gets its own room, day and pay state: rooms 1 to 3 on January 3 to 5. A row
    // changed or mixed up by the step therefore shows in the comparison.
    for (int i = 0; i < 3; ++i)
        db.exec(QStringLiteral("INSERT INTO DESTINE (DESTINE_NBR, PHONE_TIME, PREPARE_TIME, SERV_ID, SERV_NAME, SEX, "
                               "MANAGER_ID, ROOM_ID, ROOM_NAME, ROOM_TYPE_ID, CREATE_DATE, STATE, DESTINE_FLAG, PAY_STATE) "
                               "VALUES ('13800000000', '2025-01-02 09:00:00', :start, 1, '张三', '0', 1, :room, '牡丹厅', 1, "
                               "'2025-01-02 09:00:00', 'G0A', '0', :pay)"),
                {{"start", QStringLiteral("2025-01-0%1 18:00:00").arg(i + 3)}, {"room", i + 1},
                 {"pay", QString::fromLatin1(states[i])}});
    // Only columns that version 6 already has are named, so the same text runs before and after
    // the step. NO_SHOW_TIME is asked for separately once version 7 is reached.
    const QString stored = QStringLiteral("SELECT DESTINE_ID, PREPARE_TIME, ROOM_ID, PAY_STATE FROM DESTINE ORDER BY DESTINE_ID");
    const QStringList before = db.rows(stored);

    QString error;
    QVERIFY2(UpgradeSchema(db.connection(), 7, &error), qPrintable(error));
    QCOMPARE(storedVersion(db), 7);
    QCOMPARE(db.rows(stored), before);
    // None of them was recorded as not come.
    QCOMPARE(db.column(QStringLiteral("SELECT COUNT(*) FROM DESTINE WHERE NO_SHOW_TIME IS NULL")), QStringList{"3"});
}

void TestUpgrade::customerKeyStepServesTheListFromItsIndex()
{
    TestDatabase db(false);
    useVersion(db, 8);
    // The insertion order differs from the number order on purpose of the check below: customer 3
    // gets ROW_ID 1, customer 1 gets 2 and customer 2 gets 3. Customer 2 is not in state G0A, so
    // sorting by SERV_ID yields "2", "1", where plain row order would yield "1", "2".
    for (int id : {3, 1, 2})
        db.exec(QStringLiteral("INSERT INTO SERVICE (SERV_ID, SERV_NAME, SEX, MANAGER_ID, CREATE_DATE, STATE_TIME, STATE) "
                               "VALUES (:id, '张三', '0', 1, '2025-01-02 09:00:00', '2025-01-02 09:00:00', :state)"),
                {{"id", id}, {"state", id == 2 ? QStringLiteral("G0X") : QStringLiteral("G0A")}});
    const QString keys = QStringLiteral("SELECT A.ROW_ID FROM SERVICE A WHERE A.STATE = 'G0A' ORDER BY A.SERV_ID, A.ROW_ID");
    const QStringList before = db.column(keys);

    QString error;
    QVERIFY2(UpgradeSchema(db.connection(), 9, &error), qPrintable(error));
    QCOMPARE(storedVersion(db), 9);
    QCOMPARE(db.column(keys), before);
    QCOMPARE(before, (QStringList{"2", "1"})); // the valid customers 1 and 3, by number
    // On the server the definition is compared, not a plan, because for a table of three rows the
    // planner would normally read the whole table whatever indexes exist. The expected text is
    // PostgreSQL's own rendering, with lower-case names and the cast written out.
    if (TestDatabase::onPostgres()) {
        QCOMPARE(db.column(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = 'ix_service_valid_serv_id'")),
                 QStringList{"CREATE INDEX ix_service_valid_serv_id ON public.service USING btree (serv_id, row_id) "
                             "WHERE (state = 'G0A'::bpchar)"});
    } else {
        // The keys in their order come from the index: no sort. A statement that binds the state
        // is not drawn to it (without statistics SQLite would take it for a selective one).
        const QString plan = db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + keys, QStringLiteral("|")).join(QLatin1Char('\n'));
        // SQLite reports a separate sorting step as "USE TEMP B-TREE FOR ORDER BY", so the absence
        // of those words shows that the index supplies the order.
        QVERIFY2(plan.contains(QStringLiteral("INDEX IX_SERVICE_VALID_SERV_ID")) && !plan.contains(QStringLiteral("TEMP B-TREE")),
                 qPrintable(plan));
        const QString byPhone = db.rows(QStringLiteral("EXPLAIN QUERY PLAN SELECT A.ROW_ID FROM SERVICE A WHERE A.STATE = :valid "
                                                       "AND A.SERV_NBR = :phone"),
                                        QStringLiteral("|"))
                                    .join(QLatin1Char('\n'));
        QVERIFY2(byPhone.contains(QStringLiteral("IX_SERVICE_SERV_NBR")), qPrintable(byPhone));
    }
}

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
