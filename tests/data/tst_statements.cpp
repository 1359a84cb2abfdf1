// The statements a connection keeps prepared: one preparation per text, new values each call,
// several readers of one text at once, values and types as they went in, a schema that changes
// under a kept statement, and the plan a text gets.
#include "StatementCache.h"
#include "UnitDataConnPool.h"
#include "f_Public.h"

#include "TestDatabase.h"

#include <QSqlField>
#include <QSqlRecord>

#include <cmath>

class TestStatements : public QObject {
    Q_OBJECT

private slots:
    void textIsPreparedOnceAndBoundAnewEachCall();
    void oneTextReadByManyAtOnce();
    void valuesAndTypesComeBackAsTheyWent_data();
    void valuesAndTypesComeBackAsTheyWent();
    void failedCallLeavesTheTextUsable();
    void keptStatementFollowsSchemaChange();
    void closingTheConnectionDropsItsStatements();
    void planOfAText_data();
    void planOfAText();
};

namespace {

const QString InsertCard = QStringLiteral(
    "INSERT INTO CARD (CARD_NAME, CREATE_DATE, STATE) VALUES (:name, '2026-01-01 00:00:00', 'G0A')");
const QString CardByName = QStringLiteral("SELECT CARD_ID, CARD_NAME FROM CARD WHERE CARD_NAME = :name");

// A table of the test's own with a column of each kind the program stores.
void createValueTable(TestDatabase &db)
{
    db.exec(TestDatabase::onPostgres()
                ? QStringLiteral("CREATE TABLE T_VALUES (ID INTEGER, AMOUNT DOUBLE PRECISION, NAME VARCHAR(20), "
                                 "DATA BYTEA)")
                : QStringLiteral("CREATE TABLE T_VALUES (ID INTEGER, AMOUNT REAL, NAME VARCHAR(20), DATA BLOB)"));
}

} // namespace

void TestStatements::textIsPreparedOnceAndBoundAnewEachCall()
{
    TestDatabase db;
    StatementCache &cache = *db.connection().statements();
    TPublic sql;
    const int before = cache.size();
    for (const QString &name : {QStringLiteral("金卡"), QStringLiteral("银卡"), QStringLiteral("铜卡")})
        QVERIFY(sql.ExecSQL(InsertCard, {{"name", name}}));
    // The first call prepares (on a server: one more round trip).
    QVERIFY(sql.OpenQuery(CardByName, {{"name", QStringLiteral("铜卡")}}));
    for (const QString &name : {QStringLiteral("银卡"), QStringLiteral("金卡"), QStringLiteral("无此卡")}) {
        const quint64 trips = db.connection().roundTrips();
        QVERIFY(sql.OpenQuery(CardByName, {{"name", name}}));
        // One statement, one round trip: nothing is prepared again or freed in between.
        QCOMPARE(db.connection().roundTrips() - trips, quint64(1));
        if (name == QStringLiteral("无此卡")) {
            QVERIFY(!sql.Query().next());
        } else {
            QVERIFY(sql.Query().next());
            QCOMPARE(sql.Query().value(QStringLiteral("CARD_NAME")).toString(), name);
            QVERIFY(!sql.Query().next());
        }
    }
    QCOMPARE(cache.size(), before + 2);
    QVERIFY(db.messages.shown.isEmpty());
}

void TestStatements::oneTextReadByManyAtOnce()
{
    TestDatabase db;
    TPublic writer;
    for (int i = 1; i <= 6; ++i)
        QVERIFY(writer.ExecSQL(InsertCard, {{"name", QStringLiteral("卡%1").arg(i)}}));
    const QString byId = QStringLiteral("SELECT CARD_NAME FROM CARD WHERE CARD_ID >= :from ORDER BY CARD_ID");
    // Each reader keeps its rows while the others run the same text with other values; more
    // readers than the cache keeps queries for.
    std::vector<std::unique_ptr<TPublic>> readers;
    for (int from = 1; from <= 6; ++from) {
        readers.push_back(std::make_unique<TPublic>());
        QVERIFY(readers.back()->OpenQuery(byId, {{"from", from}}));
        QVERIFY(readers.back()->Query().next());
    }
    for (int from = 1; from <= 6; ++from) {
        QSqlQuery &rows = readers[size_t(from - 1)]->Query();
        QStringList names{rows.value(0).toString()};
        while (rows.next())
            names.append(rows.value(0).toString());
        QStringList expected;
        for (int i = from; i <= 6; ++i)
            expected.append(QStringLiteral("卡%1").arg(i));
        QCOMPARE(names, expected);
    }
    // Given back, a kept query serves the next call.
    readers.clear();
    TPublic again;
    QCOMPARE(again.value(byId, {{"from", 6}}), std::optional<QVariant>(QStringLiteral("卡6")));
    QVERIFY(db.messages.shown.isEmpty());
}

void TestStatements::valuesAndTypesComeBackAsTheyWent_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("amount");
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<QVariant>("data");
    QTest::newRow("quotes and Chinese") << 1 << QVariant(12.5) << QVariant(QStringLiteral("O'Brien \"王\"; --"))
                                        << QVariant(QByteArray("abc"));
    QTest::newRow("a sum of tenths") << 2 << QVariant(0.1 + 0.2) << QVariant(QStringLiteral("x")) << QVariant();
    QTest::newRow("tiny and large") << 3 << QVariant(1e-7) << QVariant(QString()) << QVariant(QByteArray(1, '\0'));
    QTest::newRow("millions") << 4 << QVariant(123456789.75) << QVariant(QStringLiteral("  trailing  "))
                              << QVariant(QByteArray("\x00\x01\xff\\'", 5));
    QTest::newRow("nulls") << 5 << QVariant() << QVariant() << QVariant();
}

void TestStatements::valuesAndTypesComeBackAsTheyWent()
{
    QFETCH(int, id);
    QFETCH(QVariant, amount);
    QFETCH(QVariant, name);
    QFETCH(QVariant, data);
    TestDatabase db;
    createValueTable(db);
    TPublic sql;
    QVERIFY(sql.ExecSQL(QStringLiteral("INSERT INTO T_VALUES (ID, AMOUNT, NAME, DATA) VALUES (:id, :amount, :name, :data)"),
                        {{"id", id}, {"amount", amount}, {"name", name}, {"data", data}}));
    QVERIFY(sql.OpenQuery(QStringLiteral("SELECT ID, AMOUNT, NAME, DATA, AMOUNT * 2 AS TWICE FROM T_VALUES WHERE ID = :id"),
                          {{"id", id}}));
    QSqlQuery &row = sql.Query();
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toInt(), id);
    QCOMPARE(row.value(1).isNull(), amount.isNull());
    if (!amount.isNull()) {
        // Doubles keep every bit: no decimal text on the way loses one.
        QCOMPARE(row.value(1).toDouble(), amount.toDouble());
        QCOMPARE(row.value(4).toDouble(), amount.toDouble() * 2);
        QCOMPARE(row.record().field(4).metaType().id(), int(QMetaType::Double));
    }
    // A null text is stored as NULL, as the Qt drivers bind it.
    QCOMPARE(row.value(2).isNull(), name.toString().isNull());
    QCOMPARE(row.value(2).toString(), name.toString());
    QCOMPARE(row.value(3).isNull(), data.toByteArray().isNull());
    QCOMPARE(row.value(3).toByteArray(), data.toByteArray());
    // The grid sizes a text column by its declared size where the engine keeps it.
    if (TestDatabase::onPostgres())
        QCOMPARE(row.record().field(2).length(), 20);
    QVERIFY(!row.next());
    QVERIFY(db.messages.shown.isEmpty());
}

void TestStatements::failedCallLeavesTheTextUsable()
{
    TestDatabase db;
    db.exec(QStringLiteral("CREATE UNIQUE INDEX UX_T_CARD ON CARD (CARD_NAME)"));
    TPublic sql;
    QVERIFY(sql.ExecSQL(InsertCard, {{"name", QStringLiteral("金卡")}}));
    {
        TransactionGuard unit;
        QVERIFY(unit.active());
        QVERIFY(!sql.ExecSQL(InsertCard, {{"name", QStringLiteral("金卡")}}));
    }
    QCOMPARE(db.messages.shown.size(), 1);
    QVERIFY(sql.ExecSQL(InsertCard, {{"name", QStringLiteral("银卡")}}));
    QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM CARD")).toInt(), 2);
}

void TestStatements::keptStatementFollowsSchemaChange()
{
    TestDatabase db;
    createValueTable(db);
    TPublic sql;
    const QString all = QStringLiteral("SELECT * FROM T_VALUES WHERE ID = :id");
    QVERIFY(sql.ExecSQL(QStringLiteral("INSERT INTO T_VALUES (ID, NAME) VALUES (:id, :name)"), {{"id", 1}, {"name", "a"}}));
    for (int i = 0; i < 7; ++i) // past the server's first plans
        QVERIFY(sql.value(all, {{"id", 1}}));
    QVERIFY(sql.ExecSQL(QStringLiteral("ALTER TABLE T_VALUES ADD COLUMN EXTRA INTEGER")));
    QVERIFY(sql.OpenQuery(all, {{"id", 1}}));
    QVERIFY(sql.Query().next());
    QCOMPARE(sql.Query().record().count(), 5);
    QVERIFY(db.messages.shown.isEmpty());
}

void TestStatements::closingTheConnectionDropsItsStatements()
{
    TestDatabase db;
    TPublic sql;
    QVERIFY(sql.value(CardByName, {{"name", "x"}}));
    QVERIFY(db.connection().statements()->size() > 0);
    const quint64 trips = db.connection().roundTrips();
    db.connection().close();
    QVERIFY(!db.connection().statements());
    QCOMPARE(db.connection().roundTrips(), trips);
    // Reopened, the text is prepared afresh on the new connection.
    QVERIFY(sql.value(CardByName, {{"name", "x"}}));
    QCOMPARE(db.connection().statements()->size(), 1);
    QVERIFY(db.messages.shown.isEmpty());
}

void TestStatements::planOfAText_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("perCall");
    QTest::newRow("key") << "SELECT 1 FROM T WHERE A = :a" << false;
    QTest::newRow("not equal") << "SELECT 1 FROM T WHERE A <> :a AND B != :b" << false;
    QTest::newRow("day") << "SELECT 1 FROM T WHERE D BETWEEN :from AND :to" << true;
    QTest::newRow("from a value on") << "SELECT 1 FROM T WHERE A >= :a" << true;
    QTest::newRow("below, no blank") << "SELECT 1 FROM T WHERE A<:a" << true;
    QTest::newRow("contains") << "SELECT 1 FROM T WHERE N LIKE :pattern ESCAPE '\\'" << true;
    QTest::newRow("range in quotes only") << "SELECT 'BETWEEN :a' FROM T WHERE A = :a" << false;
}

void TestStatements::planOfAText()
{
    QFETCH(QString, sql);
    QFETCH(bool, perCall);
    QCOMPARE(defaultPlan(sql) == StatementPlan::PerCall, perCall);
}

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
