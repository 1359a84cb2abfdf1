#include "DatabaseCheck.h"
#include "StartupCheck.h"
#include "Unitlogin.h"

#include "ScriptedModalRunner.h"
#include "TestDatabase.h"
#include "UncleanRun.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QSqlDatabase>

#include <functional>

// Start-up faults: a data directory that cannot be used and a database file that is not ours
// are told with their reason and left exactly as they were; a damaged database is found by the
// check that runs after login and before backups.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void init();
    void unreachableServerRefusedAtLogin();
    void serverDatabase_data();
    void serverDatabase();

    void unusableDataDirectory_data();
    void unusableDataDirectory();
    void refusedDatabaseFile_data();
    void refusedDatabaseFile();
    void loginRefusesBeforeProvisioning();
    void ownDatabasePasses();

    void quickCheck_data();
    void quickCheck();
    void backgroundCheckReportsDamageOnce();
    void checkIsDueAfterAnUncleanEndOrOnceADay();
};

namespace {

QByteArray checksum(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A copy of a freshly provisioned database, as a plain file. Made once, before a test's own
// TestDatabase: another one ending in the middle of a test would take its seams with it.
QByteArray provisionedDatabase()
{
    static const QByteArray bytes = [] {
        TestDatabase db;
        db.connection().close();
        return readFile(db.databaseFile());
    }();
    return bytes;
}

// The page size from a SQLite header.
int pageSizeOf(const QByteArray &file)
{
    const int size = (quint8(file.at(16)) << 8) | quint8(file.at(17));
    return size == 1 ? 65536 : size;
}

// A database of another program: SQLite, but none of our tables.
void writeForeignDatabase(const QString &path)
{
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        other.setDatabaseName(path);
        QVERIFY(other.open());
        QSqlQuery(other).exec(QStringLiteral("CREATE TABLE photos (id INTEGER PRIMARY KEY, file TEXT)"));
        QSqlQuery(other).exec(QStringLiteral("INSERT INTO photos (file) VALUES ('beach.jpg')"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
}

QStringList entriesOf(const QString &directory)
{
    return QDir(directory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

void TestStartup::init()
{
    const QString test = QString::fromLatin1(QTest::currentTestFunction());
    const bool serverTest = test.startsWith(QLatin1String("unreachableServer")) || test.startsWith(QLatin1String("server"));
    if (TestDatabase::onPostgres() && !serverTest)
        QSKIP("a fault of an SQLite data directory or file; a server has neither");
    if (!TestDatabase::onPostgres() && test == QLatin1String("serverDatabase"))
        QSKIP("needs a PostgreSQL server: run in tst_startup_postgresql");
}

// The login window comes up and tells it there, in Chinese, with the driver's own text behind
// the details button; 进入系统 tries again, and once the server answers the login goes on.
void TestStartup::unreachableServerRefusedAtLogin()
{
    // No server is needed for the refusal: nobody listens in the socket folder named.
    TestDatabase db(false);
    ServerSettings settings;
    settings.engine = DatabaseEngine::Postgres;
    settings.host = db.path() + QStringLiteral("/no-server");
    settings.database = TestDatabase::onPostgres() ? db.databaseFile() : QStringLiteral("talvori_unreachable");
    if (TestDatabase::onPostgres())
        settings.user = qEnvironmentVariable("PGUSER");
    TDataConnPool unreachable(settings);
    ScriptedModalRunner runner;
    appState().modalRunner = &runner;
    bool answered = false;
    runner.steps = {[&](QDialog &dialog) {
        auto *enter = dialog.findChild<QPushButton *>(QStringLiteral("SB_In"));
        QCoreApplication::processEvents(); // the window is up: now it is told
        if (db.messages.shown.size() != 1)
            return int(QDialog::Rejected);
        QTest::mouseClick(enter, Qt::LeftButton); // still no server: told again
        if (db.messages.shown.size() != 2)
            return int(QDialog::Rejected);
        // The server comes back (on PostgreSQL: its socket folder appears where the settings point).
        if (!TestDatabase::onPostgres() || !QFile::link(qEnvironmentVariable("PGHOST"), settings.host))
            return int(QDialog::Rejected);
        dialog.findChild<QLineEdit *>(QStringLiteral("EditUser"))->setText(QStringLiteral("0"));
        dialog.findChild<QLineEdit *>(QStringLiteral("EditPassword"))->setText(QStringLiteral("1"));
        QTest::mouseClick(enter, Qt::LeftButton);
        answered = true;
        return dialog.result();
    }};
    {
        TFormLogin login;
        QString type, name, id, level;
        QCOMPARE(login.Login(QStringLiteral("1.0"), type, name, id, level), TestDatabase::onPostgres());
        if (TestDatabase::onPostgres())
            QCOMPARE(name.isEmpty(), false);
    }
    QCOMPARE(answered, TestDatabase::onPostgres());
    QVERIFY(db.messages.shown.size() >= 2);
    for (const MessageBox &box : db.messages.shown.mid(0, 2)) {
        QCOMPARE(box.caption, QStringLiteral("提醒"));
        QVERIFY2(box.text.startsWith(QStringLiteral("无法连接数据库服务器！\n数据库：PostgreSQL 数据库 ") + settings.database
                                     + QStringLiteral("（服务器 ") + settings.host),
                 qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("~/.pgpass")) && box.text.contains(QStringLiteral("进入系统")),
                 qPrintable(box.text));
        // The driver's English stays out of the text; it is behind the details button, without tabs.
        QVERIFY2(!box.text.contains(QStringLiteral("connection")) && !box.text.contains(QLatin1Char('\t')),
                 qPrintable(box.text));
        QVERIFY2(box.details.contains(QStringLiteral("connection")) && !box.details.contains(QLatin1Char('\t')),
                 qPrintable(box.details));
    }
    if (!TestDatabase::onPostgres())
        QCOMPARE(entriesOf(db.path()), QStringList());
    appState().modalRunner = nullptr;
}

void TestStartup::serverDatabase_data()
{
    QTest::addColumn<QString>("create"); // how the database is created; empty: it is not
    QTest::addColumn<QString>("setup");  // a statement run in it first
    QTest::addColumn<QString>("refusal"); // part of the box's text; empty: it is provisioned
    const QString utf8 = QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0");
    QTest::newRow("missing: created and built") << QString() << QString() << QString();
    QTest::newRow("empty: built in it") << utf8 << QString() << QString();
    QTest::newRow("another program's tables")
        << utf8 << "CREATE TABLE CUSTOMERS (ID INTEGER)"
        << "数据库中已有别的数据表（例如 CUSTOMERS），却没有本程序的数据表";
    QTest::newRow("not UTF-8")
        << "CREATE DATABASE \"%1\" ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0" << QString()
        << "数据库的字符编码是 SQL_ASCII，不是 UTF8";
}

void TestStartup::serverDatabase()
{
    QFETCH(QString, create);
    QFETCH(QString, setup);
    QFETCH(QString, refusal);
    TestDatabase db(false);
    const QString name = db.databaseFile();
    if (!create.isEmpty())
        TestDatabase::onMaintenance(create.arg(name));
    if (!setup.isEmpty())
        db.exec(setup);
    db.connection().close();
    const QStringList before = create.isEmpty() ? QStringList() : db.tableNames();
    db.connection().close();

    const bool passed = CheckDataDirectoryAndDatabase(db.dataModule().server())
        && ProvisionDatabase(db.dataModule(), TestDatabase::AdminPassword);
    if (refusal.isEmpty()) {
        QVERIFY2(passed, qPrintable(db.messages.texts().join(QLatin1Char('|'))));
        QVERIFY(db.messages.shown.isEmpty());
        QVERIFY(db.tableNames().contains(QStringLiteral("SCHEMA_VERSION")));
        QCOMPARE(db.value(QStringLiteral("SELECT COUNT(*) FROM VIP_MANAGER_TAB")).toInt(), 1);
        return;
    }
    QVERIFY(!passed);
    QCOMPARE(db.messages.shown.size(), 1);
    QCOMPARE(db.messages.shown.first().caption, QStringLiteral("警告"));
    QVERIFY2(db.messages.shown.first().text.startsWith(QStringLiteral("数据库加载失败！\n数据库：PostgreSQL 数据库 ") + name),
             qPrintable(db.messages.shown.first().text));
    QVERIFY2(db.messages.shown.first().text.contains(refusal), qPrintable(db.messages.shown.first().text));
    QCOMPARE(db.tableNames(), before);
}

void TestStartup::unusableDataDirectory_data()
{
    QTest::addColumn<QString>("relative"); // under the test folder, where "blocked" is a file
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file on the way") << "blocked/data" << "路径中的 %1/blocked 是一个文件，不是文件夹";
    QTest::newRow("a file in its place") << "blocked" << "这是一个文件，不是文件夹";
    QTest::newRow("not set") << "" << "没有设置数据目录";
}

void TestStartup::unusableDataDirectory()
{
    QFETCH(QString, relative);
    QFETCH(QString, reason);
    TestDatabase db(false);
    writeFile(db.path() + QStringLiteral("/blocked"), "not a folder");
    const QStringList before = entriesOf(db.path());
    const QString directory = relative.isEmpty() ? QString() : db.path() + QLatin1Char('/') + relative;
    db.dataModule().server().setDataDirectory(directory);

    QVERIFY(!CheckDataDirectoryAndDatabase(db.dataModule().server()));
    QCOMPARE(db.messages.shown.size(), 1);
    const MessageBox box = db.messages.shown.first();
    QCOMPARE(box.caption, QStringLiteral("提醒"));
    QCOMPARE(box.icon, MessageIcon::Warning);
    QVERIFY2(box.text.startsWith(QStringLiteral("数据目录不可用！\n目录：") + directory + QLatin1Char('\n')), qPrintable(box.text));
    QVERIFY2(box.text.contains(reason.contains(QStringLiteral("%1")) ? reason.arg(db.path()) : reason), qPrintable(box.text));
    QCOMPARE(entriesOf(db.path()), before);
    QCOMPARE(readFile(db.path() + QStringLiteral("/blocked")), QByteArray("not a folder"));
}

void TestStartup::refusedDatabaseFile_data()
{
    QTest::addColumn<std::function<void(const QString &)>>("make");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("advice");
    const QString checkFolder = QStringLiteral("请检查数据目录是否选对。");
    const QString restore = QStringLiteral("请用“数据还原”恢复最近的备份。");
    using Make = std::function<void(const QString &)>;
    QTest::newRow("empty") << Make([](const QString &path) { writeFile(path, QByteArray()); })
                           << "文件是空的（0 字节）" << checkFolder;
    QTest::newRow("text") << Make([](const QString &path) { writeFile(path, QByteArray("名单\n张三,13800000000\n").repeated(20)); })
                          << "这不是一个 SQLite 数据库文件" << checkFolder;
    QTest::newRow("another program's database") << Make(writeForeignDatabase)
                                                << "这是一个 SQLite 数据库，但其中没有本程序的数据表（例如 VIP_MANAGER_TAB）" << checkFolder;
    QTest::newRow("truncated") << Make([](const QString &path) {
        const QByteArray whole = provisionedDatabase();
        writeFile(path, whole.left(whole.size() / 2));
    }) << "文件不完整（被截断）" << restore;
    QTest::newRow("cut inside a page") << Make([](const QString &path) {
        const QByteArray whole = provisionedDatabase();
        writeFile(path, whole.left(whole.size() - 100));
    }) << "文件不完整（被截断）" << restore;
    QTest::newRow("table list unreadable") << Make([](const QString &path) {
        // The file header stays, the first page's table list below it is overwritten.
        QByteArray whole = provisionedDatabase();
        whole.replace(100, pageSizeOf(whole) - 100, QByteArray(pageSizeOf(whole) - 100, '\xee'));
        writeFile(path, whole);
    }) << "文件已损坏，SQLite 读不出其中的表" << restore;
}

void TestStartup::refusedDatabaseFile()
{
    QFETCH(std::function<void(const QString &)>, make);
    QFETCH(QString, reason);
    QFETCH(QString, advice);
    provisionedDatabase();
    TestDatabase db(false);
    make(db.databaseFile());
    const QByteArray before = checksum(db.databaseFile());
    const QStringList files = entriesOf(db.path());

    QVERIFY(!CheckDataDirectoryAndDatabase(db.dataModule().server()));
    QCOMPARE(db.messages.shown.size(), 1);
    const MessageBox box = db.messages.shown.first();
    QCOMPARE(box.caption, QStringLiteral("警告"));
    QCOMPARE(box.icon, MessageIcon::Warning);
    QVERIFY2(box.text.startsWith(QStringLiteral("数据库加载失败！\n文件：") + db.databaseFile() + QLatin1Char('\n')),
             qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("原因：") + reason), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("程序没有改动这个文件。") + advice), qPrintable(box.text));
    // Nothing written: not the file, not even a lock or log file beside it.
    QCOMPARE(checksum(db.databaseFile()), before);
    QCOMPARE(entriesOf(db.path()), files);
}

void TestStartup::loginRefusesBeforeProvisioning()
{
    // An empty file used to be taken for the database; provisioning then turned it into an
    // empty SQLite file and every login failed.
    TestDatabase db(false);
    writeFile(db.databaseFile(), QByteArray());
    {
        TFormLogin login;
        QString type, name, id, level;
        QVERIFY(!login.Login(QStringLiteral("1.0"), type, name, id, level));
    }
    QCOMPARE(db.messages.shown.size(), 1);
    QVERIFY(db.messages.shown.first().text.contains(QStringLiteral("文件是空的")));
    QCOMPARE(QFileInfo(db.databaseFile()).size(), 0);
    QCOMPARE(entriesOf(db.path()), QStringList{DatabaseServer::MainDatabase});
}

void TestStartup::ownDatabasePasses()
{
    provisionedDatabase();
    TestDatabase db(false);
    // No database yet: provisioning will make one; the check itself writes nothing.
    QVERIFY(CheckDataDirectoryAndDatabase(db.dataModule().server()));
    QCOMPARE(entriesOf(db.path()), QStringList());
    writeFile(db.databaseFile(), provisionedDatabase());
    const QByteArray before = checksum(db.databaseFile());
    QVERIFY(CheckDataDirectoryAndDatabase(db.dataModule().server()));
    QVERIFY(db.messages.shown.isEmpty());
    QCOMPARE(checksum(db.databaseFile()), before);
    // A directory that is missing is made, as the first start needs it.
    db.dataModule().server().setDataDirectory(db.path() + QStringLiteral("/new/data"));
    QVERIFY(CheckDataDirectoryAndDatabase(db.dataModule().server()));
    QVERIFY(QFileInfo(db.path() + QStringLiteral("/new/data")).isDir());
}

namespace {

// A database with enough call-log rows for its table to span many pages; the page of the
// table's root is then overwritten in the middle of the file.
QString damagedDatabase(TestDatabase &db)
{
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO NOT_RECEIVE (DESTINE_NBR, PHONE_TIME, CREATE_DATE, STATE) "
        "SELECT '1380000' || i, '2026-06-15 12:00:00', '2026-06-15 12:00:00', '1' FROM n"));
    const int root = db.value(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'NOT_RECEIVE'")).toInt();
    db.connection().close();
    QByteArray file = readFile(db.databaseFile());
    const int pageSize = pageSizeOf(file);
    if (root < 2 || qint64(root) * pageSize > file.size())
        return QString();
    file.replace((root - 1) * pageSize, pageSize, QByteArray(pageSize, '\x5a'));
    QFile out(db.databaseFile());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size())
        return QString();
    return db.databaseFile();
}

} // namespace

void TestStartup::quickCheck_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("outcome");
    QTest::newRow("sound") << "sound" << int(DatabaseCheckResult::Sound);
    QTest::newRow("damaged") << "damaged" << int(DatabaseCheckResult::Damaged);
    QTest::newRow("missing") << "missing" << int(DatabaseCheckResult::NotChecked);
}

void TestStartup::quickCheck()
{
    // The check a backup runs first: a damaged file must never be copied over a good backup.
    QFETCH(QString, state);
    QFETCH(int, outcome);
    TestDatabase db;
    QString path = db.databaseFile();
    if (state == QLatin1String("damaged"))
        path = damagedDatabase(db);
    else if (state == QLatin1String("missing"))
        path = db.path() + QStringLiteral("/elsewhere");
    QVERIFY(!path.isEmpty());
    const DatabaseCheckResult result = QuickCheckDatabase(path);
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(result.details.isEmpty(), outcome == DatabaseCheckResult::Sound);
    // The check runs beside an open connection of the program.
    if (state == QLatin1String("sound")) {
        QVERIFY(db.connection().ensureOpen());
        QCOMPARE(QuickCheckDatabase(path).outcome, DatabaseCheckResult::Sound);
    }
}

void TestStartup::backgroundCheckReportsDamageOnce()
{
    BackgroundDatabaseCheck::forgetDamageReport();
    TestDatabase db;
    const QString path = damagedDatabase(db);
    QVERIFY(!path.isEmpty());
    // The damage lies in a table nobody has read yet: the program opens and logs in normally.
    QVERIFY(CheckDataDirectoryAndDatabase(db.dataModule().server()));

    BackgroundDatabaseCheck check;
    QSignalSpy finished(&check, &BackgroundDatabaseCheck::finished);
    check.start(path);
    QVERIFY(check.running());
    QVERIFY(db.messages.shown.isEmpty()); // the user is not kept waiting for the check
    QVERIFY(finished.wait(30000));
    QCOMPARE(check.result().outcome, DatabaseCheckResult::Damaged);
    QCOMPARE(db.messages.shown.size(), 1);
    const MessageBox box = db.messages.shown.first();
    QCOMPARE(box.caption, QStringLiteral("警告"));
    QCOMPARE(box.icon, MessageIcon::Warning);
    QVERIFY2(box.text.startsWith(QStringLiteral("数据库文件已损坏！\n文件：") + path + QLatin1Char('\n')), qPrintable(box.text));
    QVERIFY(box.text.contains(QStringLiteral("请用“数据还原”恢复最近的备份。")));
    QVERIFY2(box.text.contains(check.result().details) && !check.result().details.isEmpty(), qPrintable(box.text));
    QVERIFY(BackgroundDatabaseCheck::damageReported());

    // Once per run: a second check finds the same damage and says nothing more.
    check.start(path);
    QVERIFY(finished.wait(30000));
    QCOMPARE(check.result().outcome, DatabaseCheckResult::Damaged);
    QCOMPARE(db.messages.shown.size(), 1);
}

void TestStartup::checkIsDueAfterAnUncleanEndOrOnceADay()
{
    using Due = DatabaseCheckSchedule::Due;
    QTemporaryDir dir;
    const QDate day(2026, 6, 15);
    const auto marks = [&dir] {
        return QDir(dir.path()).entryList({QStringLiteral("talvori-run-*")}, QDir::Files | QDir::Hidden);
    };
    {
        DatabaseCheckSchedule first(dir.path());
        QCOMPARE(first.beginRun(day), Due::Daily); // never checked
        // Another desk starts while the first works: its mark is held, not left behind.
        DatabaseCheckSchedule second(dir.path());
        QCOMPARE(second.beginRun(day), Due::Daily);
        QCOMPARE(marks().size(), 2);
        first.recordSound(day);
        QVERIFY(!second.dailyDue(day));
        QVERIFY(second.dailyDue(day.addDays(1)));
    }
    // Both ended cleanly: no mark is left, and the day's check is done.
    QCOMPARE(marks(), QStringList());
    QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("talvori-checked.day"))).permissions()
                 & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    {
        DatabaseCheckSchedule later(dir.path());
        QCOMPARE(later.beginRun(day), Due::No);
    }
    {
        DatabaseCheckSchedule nextDay(dir.path());
        QCOMPARE(nextDay.beginRun(day.addDays(1)), Due::Daily);
    }

    // A run ended without cleaning up: the next start checks, though the day's check was done,
    // and takes the mark away, so only one start checks for it.
    QVERIFY(leaveUncleanRunMark(dir.path()));
    QCOMPARE(marks().size(), 1);
    DatabaseCheckSchedule afterCrash(dir.path());
    QCOMPARE(afterCrash.beginRun(day), Due::AfterUncleanEnd);
    QCOMPARE(marks().size(), 1); // its own
    DatabaseCheckSchedule another(dir.path());
    QCOMPARE(another.beginRun(day), Due::No);

    // The waits: the board first after a crash; the day's check minutes later, at a point of
    // its own for each desk, never at the login itself.
    QCOMPARE(DatabaseCheckSchedule::delayMs(Due::AfterUncleanEnd), DatabaseCheckSchedule::SecondsAfterUncleanEnd * 1000);
    QCOMPARE(DatabaseCheckSchedule::delayMs(Due::No), -1);
    QSet<int> delays;
    for (int i = 0; i < 20; ++i) {
        const int delay = DatabaseCheckSchedule::delayMs(Due::Daily);
        QVERIFY(delay >= DatabaseCheckSchedule::DailyFromSeconds * 1000);
        QVERIFY(delay <= DatabaseCheckSchedule::DailyToSeconds * 1000);
        delays.insert(delay);
    }
    QVERIFY(delays.size() > 1);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
