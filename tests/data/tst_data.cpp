/*
 * Exercises the data layer against real databases: statements and their error boxes, bound values,
 * transactions, the query pool, text order, provisioning, password hashes and two processes
 * writing at once. Each database test builds its own TestDatabase, which supplies the connection,
 * a clock and a recorder for message boxes; with the argument false the database is left unbuilt
 * for the test to provision. The tests work through TPublic, TransactionGuard or TDBPool on that
 * connection and read the tables back through the fixture. A test that hands the database to
 * another process closes the connection first, and later fixture queries work again without an
 * explicit open. Tests bound to the SQLite file skip themselves on a server.
 */
#include "LookupLists.h"
#include "Dialect.h"
#include "FunctionTable.h"
#include "PasswordHash.h"
#include "SqlParams.h"
#include "ZhCollation.h"
#include "uDAL.h"

#include "RecordFixture.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

// Qt Test runs the private slots in the order declared here. A slot ending in _data runs first and
// fills the rows for the slot of the same name, so the two names must be changed together.
class TestData : public QObject {
    Q_OBJECT

private slots:
    void queryLayerShowsErrorBoxes_data();
    void queryLayerShowsErrorBoxes();
    void queryLayerBindsValues();
    void placeholderNames_data();
    void placeholderNames();
    void transactionGuardRollsBackUnlessCommitted();
    void transactionsAreNeverNested();

    void poolHandsOutAtMostTenKeptQueries();
    void poolReusesReleasedQuery();
    void poolBindsTypedValuesAndShowsTheErrorBox();
    void missingPlaceholderValueFailsAndWritesNothing_data();
    void missingPlaceholderValueFailsAndWritesNothing();

    void schemaScriptRunsTwice();
    void collations_data();
    void collations();
    void zhCollationSortsByPinyin();
    void zhCollationAgreesWithSortingInCode();
    void databaseOpensInPlainSqliteShell();

    void provisioningSeedsNewDatabase();
    void provisioningLeavesExistingDatabaseAlone();
    void provisioningRefusesUnusableDataDirectory();
    void provisioningLeavesNothingAfterFailedBuild();

    void staffLookupIsInPinyinOrder();
    void twoDesksAtOnce_data();
    void twoDesksAtOnce();
    void passwordHashing_data();
    void passwordHashing();
};

void TestData::queryLayerShowsErrorBoxes_data()
{
    QTest::addColumn<bool>("isQuery");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    // Two kinds of failure: the first text cannot be parsed, the second parses but breaks a
    // constraint. OpenQuery and ExecSQL each have their own sentence, so the expected message goes
    // with isQuery.
    QTest::newRow("select with a syntax error") << true << "SELEC * FRM CARD" << "您输入的SQL语句查询出错！";
    QTest::newRow("insert violating NOT NULL") << false
        << "INSERT INTO CARD (CARD_NAME, CREATE_DATE, STATE) VALUES (NULL, '2026-01-01 00:00:00', 'G0A')"
        << "您输入的SQL语句出错！";
}

void TestData::queryLayerShowsErrorBoxes()
{
    QFETCH(bool, isQuery);
    QFETCH(QString, sql);
    QFETCH(QString, message);
    TestDatabase db;
    TPublic pub;
    const bool ok = isQuery ? pub.OpenQuery(sql) : pub.ExecSQL(sql);
    QVERIFY(!ok);
    // After a failure the query is inactive and yields no row, so a caller that loops on next()
    // without testing the result sees an empty set.
    QVERIFY(!pub.Query().isActive());
    QVERIFY(!pub.Query().next());
    QCOMPARE(db.messages.shown.size(), 1);
    const MessageBox box = db.messages.shown.first();
    // The sentence, the statement, and the database's own words below them.
    QVERIFY(box.text.startsWith(message + QLatin1Char('\n') + sql + QLatin1Char('\n')));
    // The 2 counts the two line breaks. Without any words from the database the text would be
    // exactly this long, so a longer one proves that the third part is not empty.
    QVERIFY(box.text.size() > message.size() + sql.size() + 2);
    QCOMPARE(box.caption, QStringLiteral("错误"));
    QCOMPARE(box.icon, MessageIcon::Error);
    QCOMPARE(box.buttons, int(MessageButton::Ok));
    // The program goes on: the next statement works.
    QVERIFY(pub.OpenQuery(QStringLiteral("SELECT COUNT(*) FROM CARD")));
    QVERIFY(pub.Query().next());
    QCOMPARE(pub.Query().value(0).toInt(), 0);
}

void TestData::queryLayerBindsValues()
{
    TestDatabase db;
    TPublic pub;
    // A value that would break a statement built from text goes in untouched.
    const QString name = QStringLiteral("O'Brien卡; DROP TABLE CARD");
    QVERIFY(pub.ExecSQL(QStringLiteral("INSERT INTO CARD (CARD_NAME, CREATE_DATE, STATE) VALUES (:name, :at, :state)"),
                        {{"name", name}, {"at", "2026-01-01 10:00:00"}, {"state", "G0A"}}));
    // The placeholder stands twice in the statement but once in the list; one value has to serve
    // both places.
    QVERIFY(pub.OpenQuery(QStringLiteral("SELECT CARD_NAME 卡名 FROM CARD WHERE CARD_NAME = :name OR CARD_NAME = :name"),
                          {{"name", name}}));
    QVERIFY(pub.Query().next());
    QCOMPARE(pub.Query().value(QStringLiteral("卡名")).toString(), name);
    // The first row of a new table gets identity 1, which the lookup by :id below relies on.
    QCOMPARE(pub.intValue(QStringLiteral("SELECT CARD_ID FROM CARD")), std::optional<int>(1));
    // OpenNewQuery hands back a query object of its own, so its rows are read through that pointer
    // and not through pub.Query().
    auto own = pub.OpenNewQuery(QStringLiteral("SELECT STATE FROM CARD WHERE CARD_ID = :id"), {{"id", 1}});
    QVERIFY(own->next());
    QCOMPARE(own->value(0).toString(), QStringLiteral("G0A"));
    QVERIFY(db.messages.shown.isEmpty());
}

void TestData::placeholderNames_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("names");
    // A name is listed once, where it first appears: :x, :x, :y gives x, y.
    QTest::newRow("repeated") << "SELECT 1 WHERE a = :x OR b = :x AND c = :y" << QStringList{"x", "y"};
    // A colon inside single or double quotes starts no placeholder, so :no and a:b are passed
    // over.
    QTest::newRow("inside quotes") << "SELECT ':no' , \"a:b\" FROM t WHERE d = :yes" << QStringList{"yes"};
    // The double colon is a cast and the colon of 12:30 lies in a string. Digits and underscores
    // belong to a name, so end_2 is found whole.
    QTest::newRow("cast and time text") << "SELECT a::text, '12:30' WHERE t < :end_2" << QStringList{"end_2"};
    QTest::newRow("none") << "SELECT 1" << QStringList{};
}

void TestData::placeholderNames()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, names);
    // The leading :: picks the global function; without it the name would mean this test slot.
    QCOMPARE(::placeholderNames(sql), names);
}

void TestData::transactionGuardRollsBackUnlessCommitted()
{
    TestDatabase db;
    const QString insert = QStringLiteral("INSERT INTO CARD (CARD_NAME, CREATE_DATE, STATE) VALUES (:n, '2026-01-01 00:00:00', 'G0A')");
    {
        // The block is the life of the transaction. It ends without commit(), so the guard's
        // destructor rolls the insert back. The temporary TPublic takes part because it writes
        // through the same connection.
        TransactionGuard transaction;
        QVERIFY(transaction.active());
        QVERIFY(TPublic().ExecSQL(insert, {{"n", "rolled back"}}));
    }
    {
        TransactionGuard transaction;
        QVERIFY(TPublic().ExecSQL(insert, {{"n", "kept"}}));
        // After a commit the destructor has nothing left to undo, and the row outlives the block.
        QVERIFY(transaction.commit());
    }
    QCOMPARE(db.column(QStringLiteral("SELECT CARD_NAME FROM CARD")), QStringList{"kept"});
    QVERIFY(!db.connection().inTransaction());
}

void TestData::transactionsAreNeverNested()
{
    TestDatabase db;
    TransactionGuard outer;
    QVERIFY(outer.active());
    // A guard made while a transaction is open comes out inactive, with no error box, so code that
    // depends on it has to ask active(). Its commit() returns false.
    TransactionGuard inner;
    QVERIFY(!inner.active());
    QVERIFY(!inner.commit());
    QVERIFY(db.connection().inTransaction()); // the inner guard did not end the outer transaction
    QVERIFY(outer.commit());
}

void TestData::poolHandsOutAtMostTenKeptQueries()
{
    TestDatabase db;
    TDBPool pool(db.connection());
    // The list keeps the queries borrowed. If each pointer were dropped inside the loop, the pool
    // would hand out the first query again and never fill up.
    QList<IDBQueryPtr> borrowed;
    for (int i = 0; i < TDBPool::MaxPooled; ++i) {
        borrowed.append(pool.GetQuery());
        QVERIFY(borrowed.last()->OpenSQL(QStringLiteral("SELECT CARD_ID FROM CARD")));
        // Two holders: the pool, which keeps the query for reuse, and the borrower in the list.
        QCOMPARE(borrowed.last()->GetRefCount(), 2);
    }
    QCOMPARE(pool.pooledCount(), 10);
    // With all ten in use the pool still serves the caller, but with a query it does not keep: the
    // count of references is 1 instead of 2 and pooledCount() stays at 10.
    IDBQueryPtr eleventh = pool.GetQuery();
    QVERIFY(eleventh->OpenSQL(QStringLiteral("SELECT COUNT(*) FROM CARD")));
    QVERIFY(eleventh->GetADOQuery().next());
    QCOMPARE(eleventh->GetADOQuery().value(0).toInt(), 0);
    QCOMPARE(eleventh->GetRefCount(), 1); // only its borrower holds it
    QCOMPARE(pool.pooledCount(), 10);
}

void TestData::poolReusesReleasedQuery()
{
    TestDatabase db;
    TDBPool pool(db.connection());
    // A plain pointer, so that watching the query adds no reference. It stays valid after the
    // block because the pool still holds the object.
    IDBQuery *first = nullptr;
    {
        IDBQueryPtr query = pool.GetQuery();
        first = query.get();
        QVERIFY(query->OpenSQL(QStringLiteral("SELECT * FROM VIP_MANAGER_TAB")));
        QCOMPARE(query->GetState(), 1);
    }
    QCOMPARE(first->GetState(), 0); // closed when its borrower let go
    QCOMPARE(first->GetRefCount(), 1);
    // A released query is taken before a new one is made, hence the same address. Since this
    // pointer holds on to it, the next request has to get another object.
    IDBQueryPtr again = pool.GetQuery();
    QCOMPARE(again.get(), first);
    IDBQueryPtr other = pool.GetQuery();
    QVERIFY(other.get() != first); // a borrowed query is not handed out twice
}

void TestData::poolBindsTypedValuesAndShowsTheErrorBox()
{
    TestDatabase db;
    TDBPool pool(db.connection());
    IDBQueryPtr query = pool.GetQuery();
    // A value with an equals sign must arrive whole, and an empty QVariant must arrive as NULL.
    // That is allowed because the name was supplied; leaving a name out is an error, as the next
    // test shows.
    QVERIFY(query->OpenSQL(QStringLiteral("SELECT CAST(:given AS TEXT), CAST(:nothing AS TEXT) IS NULL"), {{"given", "a=b"}, {"nothing", QVariant()}}));
    QVERIFY(query->GetADOQuery().next());
    QCOMPARE(query->GetADOQuery().value(0).toString(), QStringLiteral("a=b"));
    QCOMPARE(query->GetADOQuery().value(1).toInt(), 1); // a NULL the caller asked for
    QVERIFY(!query->ExecSQLText(QStringLiteral("DELETE FROM NO_SUCH_TABLE")));
    QCOMPARE(db.messages.shown.size(), 1);
    QVERIFY(db.messages.shown.first().text.startsWith(QStringLiteral("您输入的SQL语句出错！\nDELETE FROM NO_SUCH_TABLE")));
}

void TestData::missingPlaceholderValueFailsAndWritesNothing_data()
{
    QTest::addColumn<bool>("pooled");
    QTest::newRow("statement object") << false;
    QTest::newRow("pooled query") << true;
}

void TestData::missingPlaceholderValueFailsAndWritesNothing()
{
    QFETCH(bool, pooled);
    TestDatabase db;
    const QString insert = QStringLiteral("INSERT INTO CARD (CARD_NAME, CREATE_DATE, STATE) VALUES (:name, :at, :state)");
    // ":state" misspelt as "stat": it must not be stored as NULL.
    const SqlParams values{{"name", "金卡"}, {"at", "2026-01-01 10:00:00"}, {"stat", "G0A"}};
    // Starts as true, so that the check below depends on the call reporting its failure.
    bool ok = true;
    if (pooled) {
        TDBPool pool(db.connection());
        // The temporary pointer gives the query back at the end of this statement, before the pool
        // leaves its scope.
        ok = pool.GetQuery()->ExecSQLText(insert, values);
    } else {
        ok = TPublic().ExecSQL(insert, values);
    }
    QVERIFY(!ok);
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM CARD")).toInt(), 0);
    QCOMPARE(db.messages.shown.size(), 1);
    QVERIFY(db.messages.shown.first().text.contains(QStringLiteral("state")));
    QCOMPARE(db.messages.shown.first().caption, QStringLiteral("错误"));
}

void TestData::schemaScriptRunsTwice()
{
    TestDatabase db;
    db.exec(QStringLiteral("INSERT INTO CARD (CARD_NAME, CREATE_DATE, STATE) VALUES ('x', '2026-01-01 00:00:00', 'G0A')"));
    TPublic pub;
    // The script can run on a filled database and leaves the tables empty, so the card inserted
    // above is gone. The second run proves that it copes with its own result.
    QVERIFY(pub.ExecSQL(Dialect::current().schemaScript()));
    QVERIFY(pub.ExecSQL(Dialect::current().schemaScript()));
    QStringList names = db.tableNames();
    names.removeOne(QStringLiteral("SCHEMA_VERSION"));
    QCOMPARE(names.size(), 30);
    for (const QString &table : names)
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), 0);
    // Identity numbering starts again at 1.
    db.exec(QStringLiteral("INSERT INTO CARD (CARD_NAME, CREATE_DATE, STATE) VALUES ('y', '2026-01-01 00:00:00', 'G0A')"));
    QCOMPARE(db.value(QStringLiteral("SELECT CARD_ID FROM CARD")).toInt(), 1);
}

void TestData::collations_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("expected");
    // The rows pin down what equality means per column: CARD.STATE ignores trailing blanks ('G0A
    // ' equals 'G0A') but not letter case ('g0a' differs), while RESOURCE.QUICK_KEY ignores letter
    // case.
    QTest::newRow("CS code with trailing blanks equals the code")
        << "INSERT INTO CARD (CARD_NAME, CREATE_DATE, STATE) VALUES ('c', '2026-01-01 00:00:00', 'G0A  ')"
        << "SELECT COUNT(*) FROM CARD WHERE STATE = 'G0A'" << 1;
    QTest::newRow("CS column is case-sensitive")
        << "INSERT INTO CARD (CARD_NAME, CREATE_DATE, STATE) VALUES ('c', '2026-01-01 00:00:00', 'g0a')"
        << "SELECT COUNT(*) FROM CARD WHERE STATE = 'G0A'" << 0;
    QTest::newRow("padded department code matches")
        << "INSERT INTO VIP_MANAGER_TAB (VIP_MANAGER_USERID, VIP_MANAGER_NAME, PERCODE) VALUES ('u', 'n', '000002    ')"
        << "SELECT COUNT(*) FROM VIP_MANAGER_TAB WHERE PERCODE = '000002'" << 1;
    QTest::newRow("CI column ignores letter case")
        << "INSERT INTO RESOURCE (RESOURCE_NAME, UNIT, UNIT_CHARGE, RESOURCE_GROUP_ID, CREATE_DATE, STATE_TIME, STATE, QUICK_KEY) "
           "VALUES ('r', 'u', 1, 1, '2026-01-01 00:00:00', '2026-01-01 00:00:00', 'G0A', 'ABc')"
        << "SELECT COUNT(*) FROM RESOURCE WHERE QUICK_KEY = 'abC'" << 1;
}

void TestData::collations()
{
    QFETCH(QString, setup);
    QFETCH(QString, query);
    QFETCH(int, expected);
    TestDatabase db;
    db.exec(setup);
    QCOMPARE(db.value(query).toInt(), expected);
}

void TestData::zhCollationSortsByPinyin()
{
    TestDatabase db;
    // Inserted out of order, and one name carries trailing blanks, so that insertion order cannot
    // pass for the right result.
    for (const char *name : {"张", "王  ", "李"})
        db.exec(QStringLiteral("INSERT INTO CARD (CARD_NAME, CREATE_DATE, STATE) VALUES (:n, '2026-01-01 00:00:00', 'G0A')"),
                {{"n", QString::fromUtf8(name)}});
    QSqlQuery sorted = db.exec(QStringLiteral("SELECT CARD_NAME FROM CARD ORDER BY CARD_NAME COLLATE ZH"));
    QStringList names;
    // Trimmed on reading because the stored name keeps its blanks; the collation merely ignores
    // them when it compares.
    while (sorted.next())
        names.append(sorted.value(0).toString().trimmed());
    QCOMPARE(names, (QStringList{"李", "王", "张"}));
    QCOMPARE(compareZh(QStringLiteral("王  "), QStringLiteral("王")), 0);
    QVERIFY(compareZh(QStringLiteral("李"), QStringLiteral("张")) < 0);
}

void TestData::zhCollationAgreesWithSortingInCode()
{
    // Lists sorted by the database and lists the grid sorts itself must come out the same.
    TestDatabase db;
    // Chosen to strain the order: Latin names that differ in case, numbers of different length (9
    // and 10), a trailing blank, a leading underscore, and characters with more than one reading,
    // such as 长, 重 and 行.
    const QStringList names = {"张三", "zhang", "Zhang", "阿姨", "李四 ", "李", "10号桌", "9号桌", "王小二",
                               "Wang", "长城", "重庆", "银行", "行走", "_备注", "B包间", "b包间", "欧阳"};
    for (const QString &name : names)
        db.exec(QStringLiteral("INSERT INTO CARD (CARD_NAME, CREATE_DATE, STATE) VALUES (:n, '2026-01-01 00:00:00', 'G0A')"),
                {{"n", name}});
    QSqlQuery sorted = db.exec(QStringLiteral("SELECT CARD_NAME FROM CARD ORDER BY CARD_NAME COLLATE ZH"));
    QStringList byDatabase;
    while (sorted.next())
        byDatabase.append(sorted.value(0).toString());
    QStringList inCode = names;
    // Stable, so names that compare equal keep the order of the list. That is also the order of
    // insertion, by which CARD_ID settles ties in the key query below.
    std::stable_sort(inCode.begin(), inCode.end(),
                     [](const QString &a, const QString &b) { return compareZh(a, b) < 0; });
    QCOMPARE(byDatabase, inCode);
    // The sort-key function orders the same way (ROW_ID keeps equal keys in insertion order).
    QSqlQuery byKey = db.exec(QStringLiteral("SELECT CARD_NAME FROM CARD ORDER BY ZHKEY(CARD_NAME), CARD_ID"));
    QStringList byKeyNames;
    while (byKey.next())
        byKeyNames.append(byKey.value(0).toString());
    QCOMPARE(byKeyNames, inCode);
}

void TestData::databaseOpensInPlainSqliteShell()
{
    if (TestDatabase::onPostgres())
        QSKIP("an SQLite file: a server database has no file of its own");
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        QSKIP("the sqlite3 shell is not installed");
    TestDatabase db;
    db.connection().close();
    QProcess process;
    // The shell knows none of the collations this program installs. If the compared column were
    // declared with one of them, the first statement would fail. It must also find the type,
    // stored as A, when asked for it with trailing blanks.
    process.start(shell, {db.databaseFile(),
                          "SELECT VIP_MANAGER_USERID FROM VIP_MANAGER_TAB WHERE VIP_MANAGER_TYPE = 'A  ';"
                          "SELECT COUNT(*) FROM VIP_MANAGER_FUNCTION;"});
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitCode(), 0);
    // One line per result: the administrator's user id, 0, and the 43 rights granted by
    // provisioning. Empty parts are skipped because the output ends in a line break.
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
             (QStringList{"0", "43"}));
}

void TestData::provisioningSeedsNewDatabase()
{
    TestDatabase db(false);
    QVERIFY(ProvisionDatabase(db.dataModule(), QStringLiteral("s3cret")));
    QVERIFY(db.messages.shown.isEmpty());
    QVERIFY(db.dataModule().server().databaseExists(DatabaseServer::MainDatabase));
    // On SQLite the database is built in a side file under another path, which must be gone once
    // provisioning has succeeded.
    if (!TestDatabase::onPostgres())
        QVERIFY(!QFileInfo::exists(db.dataModule().server().buildingPath(DatabaseServer::MainDatabase)));

    QSqlQuery admin = db.exec(QStringLiteral(
        "SELECT VIP_MANAGER_ID, VIP_MANAGER_USERID, VIP_MANAGER_NAME, VIP_MANAGER_TYPE, "
        "VIP_MANAGER_PASSWORD_CRYPT, LEVE_ID, LEVE_LEARD, PERCODE FROM VIP_MANAGER_TAB"));
    QVERIFY(admin.next());
    QCOMPARE(admin.value(1).toString(), QStringLiteral("0"));
    QCOMPARE(admin.value(2).toString(), QStringLiteral("0"));
    QCOMPARE(admin.value(3).toString(), QStringLiteral("A"));
    QVERIFY(VerifyPassword(QStringLiteral("s3cret"), admin.value(4).toString()));
    QVERIFY(!VerifyPassword(QStringLiteral("1"), admin.value(4).toString()));
    QCOMPARE(admin.value(5).toInt(), 0);
    QCOMPARE(admin.value(6).toInt(), 0);
    QCOMPARE(admin.value(7).toString(), QStringLiteral("000001"));
    const int adminId = admin.value(0).toInt();
    QVERIFY(!admin.next());

    // ROW_ID follows the order of insertion, so the names can be compared with FunctionGroups() as
    // an ordered list.
    QSqlQuery grants = db.exec(QStringLiteral(
        "SELECT VIP_MANAGER_ID, FUNCTION_NAME, READ_FLAG, STATE, CREATE_DATE FROM VIP_MANAGER_FUNCTION ORDER BY ROW_ID"));
    QStringList names;
    while (grants.next()) {
        QCOMPARE(grants.value(0).toInt(), adminId);
        QCOMPARE(grants.value(2).toString(), QStringLiteral("1"));
        QCOMPARE(grants.value(3).toString(), QStringLiteral("G0A"));
        // An exact match to the second, which works because the stamps come from the test's clock
        // and not from the system time.
        QCOMPARE(grants.value(4).toString(), db.clock.now().toString("yyyy-MM-dd HH:mm:ss"));
        names.append(grants.value(1).toString());
    }
    QStringList expected;
    for (const FunctionGroup &group : FunctionGroups())
        expected += group.functions;
    // Grants and FunctionGroups() could change together and still agree; the fixed number makes
    // such a change show up here.
    QCOMPARE(names.size(), 43);
    QCOMPARE(names, expected);

    // Three columns in one text, so that one comparison covers the row. Its code, 000001, is the
    // PERCODE checked on the administrator above.
    QCOMPARE(db.value(QStringLiteral("SELECT CODE || '|' || DEPNAME || '|' || PERCODE FROM VIP_DEPARTMENT")).toString(),
             QStringLiteral("000001|公司组织结构|0000"));
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM VIP_DEPARTMENT")).toInt(), 1);
    QCOMPARE(db.value(QStringLiteral("SELECT VERSION FROM SCHEMA_VERSION")).toInt(), TDataBaseObj::SchemaVersion);
    // Every other table is empty.
    int emptyTables = 0;
    for (const QString &table : db.tableNames()) {
        if (QStringList{"SCHEMA_VERSION", "VIP_MANAGER_TAB", "VIP_MANAGER_FUNCTION", "VIP_DEPARTMENT"}.contains(table))
            continue;
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), 0);
        ++emptyTables;
    }
    // The 30 tables counted in schemaScriptRunsTwice, less the three that provisioning fills, make
    // 27. The count also catches a loop that passed tables over.
    QCOMPARE(emptyTables, 27);
}

void TestData::provisioningLeavesExistingDatabaseAlone()
{
    TestDatabase db;
    // Makes the database differ from a newly seeded one: 1 grant instead of 43. If provisioning
    // seeded again, the count at the end would no longer be 1.
    db.exec(QStringLiteral("DELETE FROM VIP_MANAGER_FUNCTION WHERE ROW_ID > 1"));
    db.connection().close();
    const bool file = !TestDatabase::onPostgres();
    // Read after the close, because closing an SQLite connection can itself still write to the
    // file.
    const QDateTime modified = file ? QFileInfo(db.databaseFile()).lastModified() : QDateTime();
    QVERIFY(ProvisionDatabase(db.dataModule(), QStringLiteral("other")));
    QVERIFY(db.messages.shown.isEmpty());
    if (file)
        QCOMPARE(QFileInfo(db.databaseFile()).lastModified(), modified);
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM VIP_MANAGER_FUNCTION")).toInt(), 1);
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM VIP_MANAGER_TAB")).toInt(), 1);
}

void TestData::provisioningRefusesUnusableDataDirectory()
{
    if (TestDatabase::onPostgres())
        QSKIP("an SQLite data directory; the server's counterpart is the refused connection in tst_startup");
    TestDatabase db(false);
    // A plain file where the data directory should be: it can be neither created nor written.
    QFile blocker(db.path() + QStringLiteral("/blocked"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    for (const QString &directory : {QString(), db.path() + QStringLiteral("/blocked/data")}) {
        // The recorder keeps earlier boxes. Without this the second directory would find two of
        // them.
        db.messages.clear();
        db.dataModule().server().setDataDirectory(directory);
        QVERIFY(!ProvisionDatabase(db.dataModule(), QStringLiteral("1")));
        QCOMPARE(db.messages.shown.size(), 1);
        QCOMPARE(db.messages.shown.first().text, QStringLiteral("没有安装SQL Server数据库！"));
        QCOMPARE(db.messages.shown.first().caption, QStringLiteral("提醒"));
        QCOMPARE(db.messages.shown.first().icon, MessageIcon::Warning);
    }
    // The blocking file is still the only one, so neither attempt left part of a database behind.
    QCOMPARE(QDir(db.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"blocked"});
}

void TestData::provisioningLeavesNothingAfterFailedBuild()
{
    if (TestDatabase::onPostgres())
        QSKIP("an SQLite side file; on a server the build is one transaction (provisioningBuildsInOneTransaction)");
    TestDatabase db(false);
    // The side file cannot be created: a folder of that name is in the way.
    const QString building = db.dataModule().server().buildingPath(DatabaseServer::MainDatabase);
    // The inner folder keeps the obstacle from being empty, so a plain remove of that path cannot
    // clear it away.
    QVERIFY(QDir().mkpath(building + QStringLiteral("/keep")));
    QVERIFY(!ProvisionDatabase(db.dataModule(), QStringLiteral("1")));
    QCOMPARE(db.messages.texts(), QStringList{"数据库加载失败！"});
    QCOMPARE(db.messages.shown.first().caption, QStringLiteral("警告"));
    // The main path has to stay free: a half-built file there would be taken for an existing
    // database at the next start.
    QVERIFY(!QFileInfo::exists(db.databaseFile()));
}

void TestData::passwordHashing_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("attempt");
    QTest::addColumn<bool>("matches");
    QTest::newRow("same text") << "1" << "1" << true;
    QTest::newRow("other text") << "1" << "2" << false;
    // Blanks around a password count once it holds some other character. A password of nothing but
    // blanks is the same as none and matches the empty attempt.
    QTest::newRow("blanks are part of a password") << " ab " << "ab" << false;
    QTest::newRow("blank-padded password as typed") << " ab " << " ab " << true;
    QTest::newRow("Chinese") << "密码" << "密码" << true;
    QTest::newRow("no password, empty attempt") << "" << "" << true;
    QTest::newRow("all blanks is no password") << "   " << "" << true;
    QTest::newRow("no password, some attempt") << "" << "x" << false;
    QTest::newRow("password, empty attempt") << "x" << "" << false;
}

void TestData::passwordHashing()
{
    QFETCH(QString, password);
    QFETCH(QString, attempt);
    QFETCH(bool, matches);
    const QString stored = HashPassword(password);
    // An empty stored text stands for no password. VerifyPassword then accepts the empty attempt
    // and refuses any text such as x.
    QCOMPARE(stored.isEmpty(), password.trimmed().isEmpty());
    if (!stored.isEmpty()) {
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(stored.size() <= 128);
        QVERIFY(stored != HashPassword(password)); // salted: never the same text twice
    }
    QCOMPARE(VerifyPassword(attempt, stored), matches);
}

// The staff lookup sorts by ZH: code-point order (张 李 王, 八 擦 阿) differs from pinyin order.
void TestData::staffLookupIsInPinyinOrder()
{
    TestDatabase db;
    for (const char *name : {"张", "八", "李", "擦", "王", "阿"})
        db.exec(QStringLiteral("INSERT INTO VIP_MANAGER_TAB (VIP_MANAGER_USERID, VIP_MANAGER_NAME) VALUES (:n, :n)"),
                {{"n", QString::fromUtf8(name)}});
    // An empty optional means that the lookup failed, so it is checked before the list is read
    // through it.
    const std::optional<KeyedTexts> staff = LookupLists::Staff();
    QVERIFY(staff);
    QStringList names;
    for (const KeyedText &member : *staff)
        names.append(member.text);
    // The provisioned administrator is called "0"; digits sort first.
    QCOMPARE(names, (QStringList{"0", "阿", "八", "擦", "李", "王", "张"}));
}

QTEST_GUILESS_MAIN(TestData)
namespace {

// Both desks connect first; the start file lets them go together. Their outcomes, sorted.
QStringList raceTwoDesks(TestDatabase &db, const QStringList &first, const QStringList &second)
{
    // The random part gives each race a start file of its own. With a fixed name, the file of an
    // earlier race would let one desk run before the other is ready.
    const QString start = db.path() + QStringLiteral("/go-") + QString::number(QRandomGenerator::global()->generate());
    const QStringList common{TestDatabase::onPostgres() ? QStringLiteral("postgresql") : QStringLiteral("sqlite"),
                             TestDatabase::onPostgres() ? db.databaseFile() : db.path(), start};
    QProcess desks[2];
    const QStringList *args[2] = {&first, &second};
    // Both are started before either is waited for. Their error output goes straight to the test's
    // own, which leaves standard output for the answers.
    for (int i = 0; i < 2; ++i) {
        desks[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        desks[i].start(QStringLiteral(TALVORI_DESK_RACE), common + *args[i]);
    }
    for (QProcess &desk : desks) {
        // Takes the word ready off the output, so that the outcome alone is left for the end. A
        // failure returns a single entry, which cannot equal an expected pair and shows the
        // reason; leaving the function kills a desk that still runs.
        if (!desk.waitForReadyRead(30000) || desk.readLine().trimmed() != "ready")
            return {QStringLiteral("a desk did not start")};
    }
    QFile(start).open(QIODevice::WriteOnly);
    QStringList outcomes;
    for (QProcess &desk : desks) {
        if (!desk.waitForFinished(30000) || desk.exitCode() != 0)
            return {QStringLiteral("a desk failed")};
        outcomes.append(QString::fromUtf8(desk.readAllStandardOutput()).trimmed());
    }
    // Which desk wins is left to chance. Sorted, booked comes before refused whichever got in
    // first.
    outcomes.sort();
    return outcomes;
}

} // namespace

void TestData::twoDesksAtOnce_data()
{
    QTest::addColumn<int>("rounds");
    QTest::newRow("a few rounds") << 4;
}

void TestData::twoDesksAtOnce()
{
    // Each unit of work checks, then writes what depends on the check; the write lock taken when
    // it begins keeps the other desk out in between.
    QFETCH(int, rounds);
    TestDatabase db;
    RecordFixture f(db);
    const int room = f.room(QStringLiteral("牡丹厅"), f.roomType(QStringLiteral("包间")));
    // This process should hold no lock while the desks compete. The counts between the races open
    // the connection again, hence the further closes in the loop.
    db.connection().close();
    for (int round = 0; round < rounds; ++round) {
        // Each round takes another day, 16 to 19 June for four rounds, so that a booking from an
        // earlier round is not in the way.
        const QString slot = QStringLiteral("2026-06-%1 18:00").arg(16 + round);
        QCOMPARE(raceTwoDesks(db, {"book", QString::number(room), slot}, {"book", QString::number(room), slot}),
                 (QStringList{"booked", "refused"}));
        // The answers alone are not enough: the table must hold a single booking for the room on
        // that day.
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM DESTINE WHERE ROOM_ID = :room AND PREPARE_TIME LIKE :day"),
                          {{"room", room}, {"day", slot.left(10) + QLatin1Char('%')}})
                     .toInt(),
                 1);
        db.connection().close();
        const QStringList numbers = raceTwoDesks(db, {"customer", "甲"}, {"customer", "乙"});
        QCOMPARE(numbers.size(), 2);
        // Had both desks read the same last number before either wrote, the two would be equal
        // here. An answer that is not a number converts to 0 and fails as well.
        QVERIFY2(numbers.first().toInt() > 0 && numbers.first() != numbers.last(), qPrintable(numbers.join(',')));
        // Two customers per round: 2 different numbers after the first, 8 after the fourth.
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(DISTINCT SERV_ID) FROM SERVICE")).toInt(), 2 * (round + 1));
        db.connection().close();
    }
}

#include "tst_data.moc"
