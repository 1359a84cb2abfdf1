/*
 * Checks the sample generator in two ways: as a child process, judged by exit code, stderr and
 * what it leaves on disk, and in-process through makeSampleDatabase. The resulting SQLite file is
 * then read back through SampleFile, a read-only connection with its own name, either as single
 * values, as rule queries that must count zero, or as a full text dump. One test makes the same
 * sample on both engines and compares the report figures line by line. Moments are mostly fixed
 * dates in June 2026, so those results don't hang on the clock. Connections to a sample are closed
 * before the generator is run on that directory again.
 */
#include "Pinyin.h"
#include "SampleDatabase.h"

#include "ConsumeClassUnit.h"
#include "DataDirectoryLock.h"
#include "DatabaseServer.h"
#include "PayBillClassUnit.h"
#include "ReportClassUnit.h"
#include "TestDatabase.h"
#include "UnitDataConnPool.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// The sample generator: a database that is complete or absent, limits told before anything
// starts, the same data for the same seed and moment, and "now" as the program would leave it.
class TestSample : public QObject {
    Q_OBJECT

private slots:
    void init();
    // Qt Test pairs a slot ending in _data with the one of the same name without it: the first
    // fills a table, the second runs once for each row. Renaming one without the other breaks the
    // pair.
    void limitsAreRefused_data();
    void limitsAreRefused();
    void killedPartWayLeavesNoDatabase();
    void sameSeedAndMomentGiveSameData();
    void nowIsConsistent_data();
    void nowIsConsistent();
    void pinyinInitials_data();
    void pinyinInitials();
    void quickKeysArePinyinInitials();
    void sameDailyFiguresOnEitherEngine();
    void refreshKeepsThisSlotsSampleAndRemakesAStaleOne();
    void sizeEstimateIsCloseToTheFile();
};

namespace {

// The path is a compile definition set by the build, so this file doesn't compile without it.
const QString Program = QStringLiteral(TALVORI_SAMPLE_PROGRAM);

// The seed and the customer count are fixed here, so two calls with the same arguments describe
// the same sample. Tests that need another seed or more customers change the returned copy.
SampleOptions smallSample(const QDateTime &now, int rooms = 6)
{
    SampleOptions options;
    options.years = 1;
    options.rooms = rooms;
    options.customers = 300;
    options.seed = 7;
    options.now = now;
    return options;
}

// Opens the sample read-only under its own connection name; closes it when it goes.
class SampleFile {
public:
    // The counter gives each object its own connection name (sample-1, sample-2 and so on). With a
    // shared name, adding a second connection would replace the first one while it was still in
    // use.
    explicit SampleFile(const QString &dataDirectory)
        : name(QStringLiteral("sample-%1").arg(++count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(DatabaseServer(dataDirectory).databasePath(DatabaseServer::MainDatabase));
        // Read-only also means that a missing file makes open() fail; SQLite would otherwise
        // create an empty database there and the test would be reading that.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        opened = db.open();
    }
    // A QSqlQuery handed out by run() must be gone before this runs, or Qt warns that the
    // connection is still in use. Declaring the query after its SampleFile is enough, since locals
    // are destroyed in reverse order.
    ~SampleFile() { QSqlDatabase::removeDatabase(name); }

    bool isOpen() const { return opened; }
    // Looked up by name on each call instead of kept as a member, because a member handle would
    // still be alive when the destructor removes the connection.
    QSqlDatabase db() const { return QSqlDatabase::database(name); }

    // Gives the first column of the first row. No row gives an invalid QVariant, which reads as 0
    // or an empty string; a COUNT without GROUP BY returns a row even when nothing matches.
    QVariant value(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query = run(sql, values);
        return query.next() ? query.value(0) : QVariant();
    }

    // Values go to the ? placeholders by position. A statement that fails ends the whole test
    // program through qFatal, so callers don't check for errors. The query comes back standing
    // before its first row, and next() must be called before reading.
    QSqlQuery run(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(db());
        // Must be set before the statement is prepared. Rows are then not cached for going back,
        // which keeps the full-table reads of dump() light.
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        if (!query.exec())
            qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return query;
    }

    // Every table's rows in order, as text; the administrator's password hash is salted at
    // random and so left out.
    QString dump() const
    {
        QString text;
        const QStringList tables = db().tables();
        for (const QString &table : tables) {
            text += QStringLiteral("[%1]\n").arg(table);
            // Without ORDER BY, SQL promises no row order, and two equal databases could give
            // different dumps.
            QSqlQuery rows = run(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
            while (rows.next()) {
                const QSqlRecord record = rows.record();
                for (int c = 0; c < record.count(); ++c)
                    if (record.fieldName(c) != QLatin1String("VIP_MANAGER_PASSWORD_CRYPT"))
                        text += rows.value(c).toString() + QLatin1Char('|');
                text += QLatin1Char('\n');
            }
        }
        return text;
    }

private:
    // Shared by all SampleFile objects and only ever counted up, so a name isn't used again within
    // one run.
    static inline int count = 0;
    QString name;
    bool opened = false;
};

// Turns the result into text, empty on success, so that a failed QCOMPARE against QString() prints
// the generator's own error instead of a bare false.
QString makeSample(const QString &directory, const SampleOptions &options)
{
    QString error;
    SampleCounts counts;
    return makeSampleDatabase(directory, options, &counts, &error) ? QString() : error;
}

// The daily report's figures for each day of a month, and the month's takings by day, read
// through the data module open now: one line per day, amounts to the fen.
QStringList dailyFigures(const QDate &firstDay)
{
    // Amounts are compared as text with two decimals: 12.3 becomes 12.30, and a floating-point
    // difference far below a fen doesn't count as a difference between engines.
    const auto money = [](double value) { return QString::number(value, 'f', 2); };
    TBillAccountInfoObj accounts;
    TPayBillInfoObj payments;
    TReportInfoObj reports;
    QStringList lines;
    // Ends when the month changes, so firstDay has to be the first of the month for a full one:
    // 2026-05-01 gives 31 rounds.
    for (QDate day = firstDay; day.month() == firstDay.month(); day = day.addDays(1)) {
        const std::optional<TCharges> goods = accounts.ComputeChargesInRange(day, day);
        const std::optional<TPaymentSums> paid = payments.SumPayments(PaymentSumMode::Days, day, day, QString());
        const std::optional<TChartValues> byMethod = reports.TakingsByPayMethod(day, day);
        // An empty optional means the query failed. The one-line answer fails the caller's check
        // on the number of lines and names the day it happened.
        if (!goods || !paid || !byMethod)
            return {QStringLiteral("a statement failed on %1").arg(day.toString(Qt::ISODate))};
        QStringList methods;
        for (const TChartValue &method : *byMethod)
            methods.append(method.label + QLatin1Char('=') + money(method.value));
        // The order of the fields matters to the caller, which picks one by position. Split at the
        // bars, the date is field 0, Charged 1, Refunded 2, and DUE_CHARGE 7; the pay methods
        // follow in field 8, joined by commas.
        lines.append(QStringList{day.toString(Qt::ISODate), money(goods->Charged), money(goods->Refunded),
                                 money(paid->CARD_FEE_CHARGE), money(paid->ROOM_CHARGE), money(paid->PEC_CHARGE),
                                 money(paid->PEC_FEE_CHARGE), money(paid->DUE_CHARGE), methods.join(QLatin1Char(','))}
                         .join(QLatin1Char('|')));
    }
    // A failure here adds no lines at all, which again shows up in the caller's count of lines.
    const std::optional<TChartValues> month = reports.TakingsByDay(firstDay.toString(QStringLiteral("yyyy-MM")));
    for (const TChartValue &day : month.value_or(TChartValues{}))
        lines.append(day.label + QLatin1Char('=') + money(day.value));
    return lines;
}

} // namespace

// Qt Test calls this before each test function, and before each row of one with data; a skip here
// keeps the body from running. A new test meant for the PostgreSQL run has to be let through by
// name here.
void TestSample::init()
{
    // The PostgreSQL run of this program is there for the comparison of the engines; the
    // generator's own checks read its SQLite files and run once, in the SQLite run.
    if (TestDatabase::onPostgres() && qstrcmp(QTest::currentTestFunction(), "sameDailyFiguresOnEitherEngine") != 0)
        QSKIP("checked in the SQLite run of this program");
}

void TestSample::limitsAreRefused_data()
{
    // Each row gives one bad option and a part of the message expected on stderr, not the whole
    // text. The number rows sit at or beyond the edges, such as 0 and 501, and 30 February checks
    // that a well-formed but impossible date is refused too.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("a thousand years") << QStringList{"--years", "1000"} << "--years must be a whole number from 1 to 30 (got 1000)";
    QTest::newRow("no years") << QStringList{"--years", "0"} << "--years must be a whole number from 1 to 30 (got 0)";
    QTest::newRow("501 rooms") << QStringList{"--rooms", "501"} << "--rooms must be a whole number from 1 to 500 (got 501)";
    QTest::newRow("two billion customers") << QStringList{"--customers", "2000000000"}
                                           << "--customers must be a whole number from 1 to 2000000 (got 2000000000)";
    QTest::newRow("words for a number") << QStringList{"--rooms", "many"} << "take whole numbers";
    QTest::newRow("a day without a time") << QStringList{"--now", "2026-06-15"} << "--now takes a time";
    QTest::newRow("no such day") << QStringList{"--now", "2026-02-30 12:00"} << "--now takes a time";
}

void TestSample::limitsAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QProcess generator;
    // The output directory is a subfolder that doesn't exist yet. The empty listing at the end
    // therefore shows that a refused run didn't even create its folder.
    generator.start(Program, QStringList{"--output", dir.path() + "/demo"} + arguments);
    QVERIFY(generator.waitForFinished(30000));
    // Exit code 2 is the generator's refusal; the later tests expect it for an existing database
    // and for one in use as well.
    QCOMPARE(generator.exitCode(), 2);
    const QString said = QString::fromUtf8(generator.readAllStandardError());
    QVERIFY2(said.contains(message), qPrintable(said));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestSample::killedPartWayLeavesNoDatabase()
{
    QTemporaryDir dir;
    const QString database = DatabaseServer(dir.path()).databasePath(DatabaseServer::MainDatabase);
    QProcess generator;
    // waitForReadyRead watches the current read channel only. Left at standard output, the loop
    // below would wait without noticing the progress lines.
    generator.setReadChannel(QProcess::StandardError); // progress comes there
    generator.start(Program, {"--output", dir.path(), "--years", "2", "--rooms", "60", "--customers", "2000", "--now",
                              "2026-06-15 19:00"});
    QVERIFY(generator.waitForStarted());
    // Killed once the customers are written, with two years of history still to come.
    QString said;
    // Output arrives in pieces that can split a line, so it is gathered and searched as a whole.
    // The check on the process state ends the loop if the generator stops early, and the checks
    // after it then fail with what was said.
    while (!said.contains(QStringLiteral("2000 customers")) && generator.state() == QProcess::Running)
        if (generator.waitForReadyRead(120000))
            said += QString::fromUtf8(generator.readAllStandardError());
    QVERIFY2(said.contains(QRegularExpression(QStringLiteral("about [0-9,]+ reservations, [0-9,]+ bill lines, [0-9,]+ MB"))),
             qPrintable(said));
    generator.kill();
    QVERIFY(generator.waitForFinished());
    // The database is built in a separate directory and appears under its final name only when
    // complete. After the kill, the final name must be missing and the building directory still
    // there.
    QVERIFY(!QFileInfo::exists(database));
    QVERIFY(QFileInfo(sampleBuildingDirectory(dir.path())).isDir());

    // The next run replaces what was left and publishes a complete database, telling a line a
    // year on the way.
    generator.start(Program, {"--output", dir.path(), "--years", "2", "--rooms", "5", "--customers", "100"});
    QVERIFY(generator.waitForFinished(120000));
    QCOMPARE(generator.exitCode(), 0);
    // Assigned, not appended, so the text of the killed run can't satisfy the check that follows.
    said = QString::fromUtf8(generator.readAllStandardError());
    QVERIFY2(said.contains(QRegularExpression(QStringLiteral("year 1 of 2: [0-9]+ reservations, [0-9]+ bill lines so far; "
                                                              "[0-9]+ s, about [0-9]+ s to go"))),
             qPrintable(said));
    QVERIFY(!QFileInfo::exists(sampleBuildingDirectory(dir.path())));
    {
        // The block closes this connection before the generator is started on the same directory
        // again.
        SampleFile sample(dir.path());
        QVERIFY(sample.isOpen());
        QCOMPARE(sample.value("SELECT COUNT(*) FROM ROOM").toInt(), 5);
        QCOMPARE(sample.value("SELECT COUNT(*) FROM SERVICE").toInt(), 100);
    }

    // A data directory with a database is never written over.
    generator.start(Program, {"--output", dir.path(), "--years", "1", "--rooms", "5", "--customers", "100"});
    QVERIFY(generator.waitForFinished(30000));
    QCOMPARE(generator.exitCode(), 2);
    QVERIFY(QString::fromUtf8(generator.readAllStandardError()).contains(QStringLiteral("already holds a database")));

    // --quiet: nothing on stderr.
    generator.start(Program, {"--output", dir.path() + "/quiet", "--years", "1", "--rooms", "1", "--customers", "10",
                              "--quiet"});
    QVERIFY(generator.waitForFinished(120000));
    QCOMPARE(generator.exitCode(), 0);
    QCOMPARE(generator.readAllStandardError(), QByteArray());

    // Customers, phones and bills: every file it leaves is the user's only, in a folder of his.
    const QDir quiet(dir.path() + "/quiet");
    // For a file owned by the user running the test, Qt on Unix reports both the Owner and the
    // User flags, so both are in the expected value. The comparison is exact: one extra bit for
    // group or others fails it.
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    // Hidden files are listed too, so that nothing the generator leaves escapes the check.
    const QStringList files = quiet.entryList(QDir::Files | QDir::Hidden);
    // Makes sure the listing has found the database; an empty list would let the loop below pass
    // without checking anything.
    QVERIFY(files.contains(DatabaseServer::MainDatabase));
    for (const QString &file : files)
        QVERIFY2(QFile::permissions(quiet.filePath(file)) == owner, qPrintable(file));
    QCOMPARE(QFile::permissions(quiet.path()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
}

void TestSample::sameSeedAndMomentGiveSameData()
{
    const QDateTime now(QDate(2026, 6, 15), QTime(12, 30));
    QTemporaryDir first, second, otherSeed;
    QCOMPARE(makeSample(first.path(), smallSample(now)), QString());
    QCOMPARE(makeSample(second.path(), smallSample(now)), QString());
    SampleOptions reseeded = smallSample(now);
    // Only the seed differs from the first two samples, so a difference in the data can come from
    // nothing else in the options.
    reseeded.seed = 8;
    QCOMPARE(makeSample(otherSeed.path(), reseeded), QString());
    const QString dump = SampleFile(first.path()).dump();
    // Two empty databases would also be equal; the size shows that there is real content to
    // compare.
    QVERIFY(dump.size() > 50000);
    QCOMPARE(SampleFile(second.path()).dump(), dump);
    // Equal dumps here would mean that the seed has no effect on the data.
    QVERIFY(SampleFile(otherSeed.path()).dump() != dump);
}

void TestSample::nowIsConsistent_data()
{
    // The times stand on both sides of the change of slot, 15:59 and 16:00, and early, in the
    // middle and late within a slot.
    QTest::addColumn<QTime>("time");
    QTest::newRow("before midday") << QTime(9, 0);
    QTest::newRow("midday, some eating") << QTime(12, 30);
    QTest::newRow("last minute of midday") << QTime(15, 59);
    QTest::newRow("evening starts") << QTime(16, 0);
    QTest::newRow("evening, some eating") << QTime(18, 45);
    QTest::newRow("late evening") << QTime(23, 30);
}

void TestSample::nowIsConsistent()
{
    QFETCH(QTime, time);
    const QDateTime now(QDate(2026, 6, 15), time);
    QTemporaryDir dir;
    QCOMPARE(makeSample(dir.path(), smallSample(now, 8)), QString());
    SampleFile sample(dir.path());
    QVERIFY(sample.isOpen());
    // The day has two slots, split at 16:00. At 15:59 the hour is 15 and the slot is still midday;
    // at 16:00 it is the evening.
    const bool midday = time.hour() <= 15;
    // The bounds are fixed-width, from year down to second, so even a comparison as text follows
    // the order of time.
    const QString slotFrom = midday ? "2026-06-15 00:00:00" : "2026-06-15 16:00:00";
    const QString slotTo = midday ? "2026-06-15 15:59:59" : "2026-06-15 23:59:59";
    const QString at = now.toString("yyyy-MM-dd HH:mm:ss");

    // Each a count of rows that break a rule of the program.
    const QList<std::pair<const char *, QString>> rules = {
        {"a room with two open bills",
         "SELECT COUNT(*) FROM (SELECT ROOM_ID FROM DESTINE WHERE PAY_STATE = 'JF1' GROUP BY ROOM_ID HAVING COUNT(*) > 1)"},
        {"an open bill outside the slot running now",
         "SELECT COUNT(*) FROM DESTINE WHERE PAY_STATE = 'JF1' AND PREPARE_TIME NOT BETWEEN :from AND :to"},
        {"an earlier slot not paid", "SELECT COUNT(*) FROM DESTINE WHERE PREPARE_TIME < :from AND PAY_STATE <> 'JF4'"},
        {"a later slot not just booked", "SELECT COUNT(*) FROM DESTINE WHERE PREPARE_TIME > :to AND PAY_STATE <> 'JF0'"},
        {"a party of this slot eating or paid before it starts",
         "SELECT COUNT(*) FROM DESTINE WHERE PREPARE_TIME BETWEEN :from AND :to AND PAY_STATE <> 'JF0' AND PREPARE_TIME > :now"},
        {"a party of this slot booked after it should have come",
         "SELECT COUNT(*) FROM DESTINE WHERE PREPARE_TIME BETWEEN :from AND :to AND PAY_STATE = 'JF0' AND PREPARE_TIME <= :now"},
        {"a room whose state is not its party's",
         "SELECT COUNT(*) FROM ROOM R WHERE R.USE_STATE <> COALESCE((SELECT CASE D.PAY_STATE WHEN 'JF1' THEN '2' "
         "WHEN 'JF0' THEN '1' ELSE '0' END FROM DESTINE D WHERE D.ROOM_ID = R.ROOM_ID "
         "AND D.PREPARE_TIME BETWEEN :from AND :to), '0')"},
        {"a booking, bill line, bill or payment after now",
         "SELECT (SELECT COUNT(*) FROM DESTINE WHERE CREATE_DATE > :now) + (SELECT COUNT(*) FROM BILL WHERE CREATE_DATE > :now)"
         " + (SELECT COUNT(*) FROM CONSUME WHERE CREATE_DATE > :now) + (SELECT COUNT(*) FROM PAY_BILL WHERE CREATE_DATE > :now)"
         " + (SELECT COUNT(*) FROM SERVICE WHERE CREATE_DATE > :now) + (SELECT COUNT(*) FROM NOT_RECEIVE WHERE CREATE_DATE > :now)"},
        {"a bill line after its payment",
         "SELECT COUNT(*) FROM BILL B JOIN PAY_BILL P ON P.BILL_ID = B.BILL_ID WHERE B.CREATE_DATE > P.CREATE_DATE"},
        {"a paid or open reservation without its bill, or a booking with one",
         "SELECT COUNT(*) FROM DESTINE D WHERE (D.PAY_STATE = 'JF0') = "
         "EXISTS (SELECT 1 FROM CONSUME C WHERE C.DESTINE_ID = D.DESTINE_ID)"},
        {"a paid bill without exactly one payment row, or an open one with any",
         "SELECT COUNT(*) FROM CONSUME C JOIN DESTINE D ON D.DESTINE_ID = C.DESTINE_ID WHERE "
         "(SELECT COUNT(*) FROM PAY_BILL P WHERE P.BILL_ID = C.BILL_ID) <> (CASE D.PAY_STATE WHEN 'JF4' THEN 1 ELSE 0 END)"},
        {"an account whose bills differ in pay state",
         "SELECT COUNT(*) FROM (SELECT A.BILL_ACCOUNT FROM BILL_ACCOUNT A JOIN CONSUME C ON C.BILL_ID = A.BILL_ID "
         "JOIN DESTINE D ON D.DESTINE_ID = C.DESTINE_ID GROUP BY A.BILL_ACCOUNT HAVING COUNT(DISTINCT D.PAY_STATE) > 1)"},
        {"an account whose payment rows differ",
         "SELECT COUNT(*) FROM (SELECT BILL_ACCOUNT FROM PAY_BILL GROUP BY BILL_ACCOUNT HAVING COUNT(DISTINCT "
         "PAY_METHOD || '|' || CARD_FEE_CHARGE || '|' || ROOM_CHARGE || '|' || PEC_CHARGE || '|' || PEC_FEE_CHARGE || '|' "
         "|| DUE_CHARGE || '|' || CREATE_DATE || '|' || SY_MAN) > 1)"},
        {"an account without exactly one host bill",
         "SELECT COUNT(*) FROM (SELECT BILL_ACCOUNT FROM BILL_ACCOUNT GROUP BY BILL_ACCOUNT "
         "HAVING SUM(GROUP_FLAG = '0') <> 1)"},
    };
    // Taken together for 12:30 on 15 June: a reservation of the day before must be JF4 (paid); one
    // for 12:00 that day must be JF1 (open) or JF4; one for 13:00 must still be JF0 (booked); one
    // for 18:00 lies after the slot and must be JF0 too. Any row that breaks this is counted, and
    // each count must be zero.
    for (const auto &[rule, sql] : rules) {
        QSqlQuery query(sample.db());
        QVERIFY(query.prepare(sql));
        // Not every rule uses all three moments, so only the placeholders that occur in the
        // statement are bound. Binding is by name, as :from, :to and :now can appear several times
        // and in any order.
        for (const auto &[name, value] : {std::pair{":from", slotFrom}, std::pair{":to", slotTo}, std::pair{":now", at}})
            if (sql.contains(QLatin1String(name)))
                query.bindValue(QLatin1String(name), value);
        QVERIFY2(query.exec() && query.next(), qPrintable(query.lastError().text()));
        QVERIFY2(query.value(0).toInt() == 0, qPrintable(QStringLiteral("%1: %2 rows").arg(rule).arg(query.value(0).toInt())));
    }

    // The rules above hold on data that has what they speak of.
    const int open = sample.value("SELECT COUNT(*) FROM DESTINE WHERE PAY_STATE = 'JF1'").toInt();
    const int booked = sample.value("SELECT COUNT(*) FROM DESTINE WHERE PAY_STATE = 'JF0' AND PREPARE_TIME BETWEEN ? AND ?",
                                    {slotFrom, slotTo}).toInt();
    // In the middle of a slot both kinds must be present, or the rules on open and booked parties
    // would hold simply for lack of rows.
    if (time == QTime(12, 30) || time == QTime(18, 45))
        QVERIFY2(open > 0 && booked > 0, qPrintable(QStringLiteral("%1 open, %2 booked").arg(open).arg(booked)));
    // At these times nobody has sat down yet in the slot that is running.
    if (time == QTime(9, 0) || time == QTime(16, 0))
        QCOMPARE(open, 0);
    // By 23:30 each party of the evening should have come, so none may be left merely booked.
    if (time == QTime(23, 30))
        QCOMPARE(booked, 0);
    // Without accounts that join several bills, the rules on accounts would have nothing to
    // disagree about.
    QVERIFY(sample.value("SELECT COUNT(*) FROM BILL_ACCOUNT WHERE GROUP_FLAG = '1'").toInt() > 0);
    // Likewise for the rule on later slots: there must be bookings beyond this one.
    QVERIFY(sample.value("SELECT COUNT(*) FROM DESTINE WHERE PREPARE_TIME > ?", {slotTo}).toInt() > 0);
}

void TestSample::pinyinInitials_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    // The last two rows with text show the handling of other characters: in 啤酒(330ml) the brackets
    // go, the digits stay and ml becomes ML.
    QTest::newRow("a dish") << "铁板鸡翅素" << "TBJCS";
    QTest::newRow("another") << "清蒸鲈鱼" << "QZLY";
    QTest::newRow("latin letters kept") << "XO酱炒饭" << "XOJCF";
    QTest::newRow("digits kept, signs dropped") << "啤酒(330ml)" << "PJ330ML";
    QTest::newRow("nothing") << "" << "";
}

void TestSample::pinyinInitials()
{
    QFETCH(QString, name);
    QFETCH(QString, initials);
    // The leading :: is needed. Inside this class the plain name finds the test slot, which takes
    // no arguments.
    QCOMPARE(::pinyinInitials(name), initials);
}

void TestSample::quickKeysArePinyinInitials()
{
    QTemporaryDir dir;
    QCOMPARE(makeSample(dir.path(), smallSample(QDateTime(QDate(2026, 6, 15), QTime(12, 0)), 2)), QString());
    SampleFile sample(dir.path());
    // As many different keys as rows means that no two items share a quick key.
    QCOMPARE(sample.value("SELECT COUNT(DISTINCT QUICK_KEY) FROM RESOURCE").toInt(),
             sample.value("SELECT COUNT(*) FROM RESOURCE").toInt());
    QCOMPARE(sample.value("SELECT COUNT(DISTINCT RESOURCE_NAME) FROM RESOURCE").toInt(), 2000);
    QSqlQuery items = sample.run("SELECT RESOURCE_NAME, QUICK_KEY FROM RESOURCE ORDER BY RESOURCE_ID");
    int suffixed = 0;
    while (items.next()) {
        const QString name = items.value(0).toString();
        const QString key = items.value(1).toString();
        const QString initials = ::pinyinInitials(name);
        // Equal lengths mean that each character of the name gave exactly one initial; a character
        // without a known reading can't slip through as a shorter key. The key must then begin
        // with those initials.
        QVERIFY2(initials.size() == name.size() && key.startsWith(initials), qPrintable(name + ' ' + key));
        const QString suffix = key.mid(initials.size());
        // What follows the initials is nothing or a number from 2 up: for 铁板鸡翅素 both TBJCS and
        // TBJCS2 would pass, TBJCS1 would not. Text that isn't a number converts to 0 and fails as
        // well.
        QVERIFY2(suffix.isEmpty() || suffix.toInt() >= 2, qPrintable(name + ' ' + key));
        suffixed += suffix.isEmpty() ? 0 : 1;
    }
    QVERIFY(suffixed > 0); // the menu does have dishes with the same initials
}

void TestSample::sameDailyFiguresOnEitherEngine()
{
    if (!TestDatabase::onPostgres())
        QSKIP("needs the PostgreSQL server of this program's PostgreSQL run");
    const SampleOptions options = smallSample(QDateTime(QDate(2026, 6, 15), QTime(19, 0)), 8);
    // May lies wholly before the sample's moment of 15 June, so each of its days is past and its
    // figures are settled.
    const QDate month(2026, 5, 1);
    RecordingMessages messages;
    // Messages raised while the figures are read are collected here, and the list must be empty at
    // the end.
    appState().messages = &messages;

    QTemporaryDir dir;
    QCOMPARE(makeSample(dir.path(), options), QString());
    QStringList onSqlite;
    {
        // The inner block ends this module before the one for the server is made. dailyFigures
        // reads through whichever module is open, so the two must not overlap.
        TDataConnPool module(dir.path());
        QVERIFY(module.ADOConnMain().open());
        onSqlite = dailyFigures(month);
    }

    ServerSettings server;
    server.engine = DatabaseEngine::Postgres;
    // The process id keeps test programs running at the same time on one server from using the
    // same database.
    server.database = QStringLiteral("talvori_sample_%1").arg(QCoreApplication::applicationPid());
    // Set up before the database is made, so that it is dropped even when a check below fails and
    // returns early. FORCE ends sessions that are still connected, which would otherwise block the
    // drop.
    const auto drop = qScopeGuard([&] {
        TestDatabase::onMaintenance(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(server.database), false);
    });
    SampleCounts counts;
    QString error;
    QVERIFY2(makeSampleServerDatabase(server, options, &counts, &error), qPrintable(error));
    QStringList onPostgres;
    {
        TDataConnPool module(server);
        QVERIFY(module.ADOConnMain().open());
        onPostgres = dailyFigures(month);
    }

    QCOMPARE(messages.texts(), QStringList());
    // 31 lines for the days of May and 31 for the chart of takings by day.
    QCOMPARE(onSqlite.size(), 31 + 31);
    // A month of real takings, not a month of zeros that would agree anyway.
    QVERIFY(onSqlite.first().section(QLatin1Char('|'), 7, 7).toDouble() > 0);
    // value(i) gives an empty string past the end of the list, so a shorter PostgreSQL result
    // fails the comparison instead of reading out of range.
    for (int i = 0; i < onSqlite.size(); ++i)
        QCOMPARE(onPostgres.value(i), onSqlite.at(i));
}

// The demo's way: a sample of the same day and meal slot is kept (with what was done in it), one
// made for another is made anew for the moment, and nothing that is not a sample is replaced.
void TestSample::refreshKeepsThisSlotsSampleAndRemakesAStaleOne()
{
    if (TestDatabase::onPostgres())
        QSKIP("a sample in a data directory; the server's sample is made once by hand");
    QTemporaryDir dir;
    const QString database = DatabaseServer(dir.path()).databasePath(DatabaseServer::MainDatabase);
    // Runs the generator once with --refresh for the given moment and returns its exit code. What
    // it wrote to stderr goes to said when the caller passes one.
    const auto run = [&](const QString &now, QString *said = nullptr) {
        QProcess generator;
        generator.start(Program, {"--output", dir.path(), "--refresh", "--years", "1", "--rooms", "2", "--customers",
                                  "10", "--now", now});
        generator.waitForFinished(120000);
        if (said)
            *said = QString::fromUtf8(generator.readAllStandardError());
        return generator.exitCode();
    };
    // Opens and closes its own connection on each call, so none is left on the file when the
    // generator next replaces it.
    const auto bookingsOf = [&](const QString &day) {
        SampleFile sample(dir.path());
        return sample.value(QStringLiteral("SELECT COUNT(*) FROM DESTINE WHERE PREPARE_TIME >= '%1 00:00:00' "
                                           "AND PREPARE_TIME <= '%1 23:59:59'").arg(day)).toInt();
    };

    QCOMPARE(run("2026-06-15 12:00"), 0);
    // The recorded moment is the one passed with --now, not the time at which the test runs.
    QCOMPARE(sampleMadeFor(dir.path()), QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
    QVERIFY(bookingsOf("2026-06-15") > 0);
    // Something done in the demo since: it stays while the slot lasts.
    const auto roomName = [&] {
        SampleFile sample(dir.path());
        return sample.value(QStringLiteral("SELECT ROOM_NAME FROM ROOM ORDER BY ROOM_ID LIMIT 1")).toString();
    };
    {
        // SampleFile is read-only, so the edit needs a connection of its own. The block destroys
        // db and edit before removeDatabase is called below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("demo-edit"));
        db.setDatabaseName(database);
        QVERIFY(db.open());
        QSqlQuery edit(db);
        QVERIFY2(edit.exec(QStringLiteral("UPDATE ROOM SET ROOM_NAME = '改过的房台' WHERE ROOM_ID = "
                                          "(SELECT MIN(ROOM_ID) FROM ROOM)")),
                 qPrintable(edit.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("demo-edit"));
    QString said;
    // 12:00 and 15:59 fall in the same slot of the same day, so the file is kept, and the recorded
    // moment stays at 12:00 instead of moving to 15:59.
    QCOMPARE(run("2026-06-15 15:59", &said), 0);
    QVERIFY2(said.contains(QStringLiteral("kept")), qPrintable(said));
    QCOMPARE(sampleMadeFor(dir.path()), QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
    QCOMPARE(roomName(), QStringLiteral("改过的房台"));

    // The evening, and the next day: made anew; an old log beside the file is not applied to it.
    QFile log(database + QStringLiteral("-wal"));
    // SQLite looks for a write-ahead log under exactly this name beside the database, so one left
    // from an earlier file must not survive the replacement.
    QVERIFY(log.open(QIODevice::WriteOnly) && log.write("not a log of this file") > 0);
    log.close();
    // One minute after the last run, but in the evening slot: the sample is remade, and the edited
    // room name goes with it.
    QCOMPARE(run("2026-06-15 16:00"), 0);
    QCOMPARE(sampleMadeFor(dir.path()), QDateTime(QDate(2026, 6, 15), QTime(16, 0)));
    QVERIFY(!QFileInfo::exists(database + QStringLiteral("-wal")));
    QVERIFY(roomName() != QStringLiteral("改过的房台"));
    QCOMPARE(run("2026-06-22 19:30"), 0);
    QCOMPARE(sampleMadeFor(dir.path()), QDateTime(QDate(2026, 6, 22), QTime(19, 30)));
    QVERIFY(bookingsOf("2026-06-22") > 0);
    QVERIFY(!QFileInfo::exists(sampleBuildingDirectory(dir.path())));

    // While a talvori has it open it stays as it is.
    {
        // Holds the directory's lock in shared mode from this process while the generator runs in
        // another. The moment asked for is a day later, so without the lock the sample would be
        // remade.
        DataDirectoryLock running(dir.path());
        QCOMPARE(running.lock(DataDirectoryLock::Mode::Shared, std::chrono::seconds(1)), DataDirectoryLock::Result::Locked);
        QCOMPARE(run("2026-06-23 12:00", &said), 2);
        QVERIFY2(said.contains(QStringLiteral("is open in Talvori")), qPrintable(said));
        QCOMPARE(sampleMadeFor(dir.path()), QDateTime(QDate(2026, 6, 22), QTime(19, 30)));
    }
    // A restaurant's own database (no sample stamp) is never replaced.
    QVERIFY(QFile::remove(sampleStampPath(dir.path())));
    QCOMPARE(run("2026-06-23 12:00", &said), 2);
    QVERIFY2(said.contains(QStringLiteral("already holds a database")), qPrintable(said));
    // The refusal must also leave the data as it was, not just return the right code.
    QVERIFY(bookingsOf("2026-06-22") > 0);
}

// The size told before a run starts is within a tenth of the file it makes.
void TestSample::sizeEstimateIsCloseToTheFile()
{
    if (TestDatabase::onPostgres())
        QSKIP("the estimate is of the SQLite file");
    QTemporaryDir dir;
    SampleOptions options = smallSample(QDateTime(QDate(2026, 6, 15), QTime(19, 0)), 60);
    // The same options go to the generator and to the estimate, so this change has to come before
    // both.
    options.customers = 20000;
    QCOMPARE(makeSample(dir.path(), options), QString());
    const qint64 file = QFileInfo(DatabaseServer(dir.path()).databasePath(DatabaseServer::MainDatabase)).size();
    const qint64 estimate = estimateSample(options).bytes;
    // The allowance is a tenth of the real size in either direction: a file of 50,000,000 bytes
    // accepts estimates from 45,000,000 to 55,000,000.
    QVERIFY2(qAbs(estimate - file) <= file / 10, qPrintable(QStringLiteral("estimate %1, file %2").arg(estimate).arg(file)));
}

// Supplies a main() with a QCoreApplication only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestSample)
#include "tst_sample.moc"
