/*
 * Drives the restore form with good and bad files and checks that a good backup replaces the
 * database while a refused or cancelled restore leaves it as it was. RestoreScene prepares rows, a
 * backup and a later change, then run() scripts the file dialog and presses the restore button.
 * What happened is read from the recorded messages, from the wait indicator's steps and from
 * database dumps taken before and after. The same cases serve SQLite and a PostgreSQL server, with
 * branches where a backup file or a leftover database differs between the two.
 */
#include "RestoreUnit.h"

#include "DataDirectoryLock.h"
#include "DatabaseBackup.h"
#include "LoginClassUnit.h"
#include "Migrations.h"
#include "SchemaCatalog.h"

#include "FormHelpers.h"
#include "RecordFixture.h"
#include "RecordingWait.h"
#include "ScriptedFileChooser.h"
#include "TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>

using FormHelpers::click;

// The cases that touch a database each build a RestoreScene of their own, so none relies on what
// an earlier one left.
class TestRestore : public QObject {
    Q_OBJECT

private slots:
    void restoreReplacesTheDatabaseAndEnds();
    void aFileThatIsNotABackupChangesNothing_data();
    void aFileThatIsNotABackupChangesNothing();
    void refusedWhileTheProgramHoldsTheDirectory();
    void refusedWhileAnotherDeskIsConnected();
    void cancellingTheDialogRestoresNothing();
    void quitEndsWithoutTouchingTheDatabase();
    void theProgramIsBuiltAsRevoraDat();
};

namespace {

// While talvori runs, the one failure that closing it mends; every other failure says its reason.
const QString Failed = QStringLiteral("数据还原失败,请先关闭应用程序！");
// A failure with a reason is made of this, the reason and NothingChanged, in that order. The cases
// check the two ends exactly and look for a part of the reason between them.
const QString FailedFor = QStringLiteral("数据还原失败：");
const QString NothingChanged = QStringLiteral("\n\n原有数据没有改动。");

// The server's databases whose names begin with prefix (none on SQLite).
QStringList serverDatabases(const QString &prefix)
{
    if (!TestDatabase::onPostgres())
        return {};
    ServerSettings settings;
    settings.engine = DatabaseEngine::Postgres;
    // The list of databases is shared by the whole server, so it can be read from the postgres
    // database without connecting to the one under test.
    ScratchConnection maintenance{DatabaseServer(settings), QStringLiteral("postgres")};
    QString why;
    // The function returns a value, so the QVERIFY macros, which leave with a bare return, cannot
    // be used here; a failure ends the run instead.
    if (!maintenance.open(&why))
        qFatal("%s", qPrintable(why));
    QSqlQuery query(maintenance.database());
    // starts_with takes the prefix literally. The prefixes used here end in an underscore, which
    // LIKE would read as any one character.
    query.prepare(QStringLiteral("SELECT datname FROM pg_database WHERE starts_with(datname, :prefix) ORDER BY 1"));
    query.bindValue(QStringLiteral(":prefix"), prefix);
    if (!query.exec())
        qFatal("%s", qPrintable(query.lastError().text()));
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    return names;
}

// A backup written by the engine alone (without the program's check, which would refuse it) of
// the database as the statements leave it; undo puts the database back.
void backupChanged(TestDatabase &db, const QString &file, const QStringList &change, const QStringList &undo)
{
    // The changes are made to the live database, since that is what the engine writes out. The
    // undo list runs in the order given and has to reverse them completely, because the caller
    // later compares the database with a dump taken before.
    for (const QString &statement : change)
        db.exec(statement);
    QString why;
    QVERIFY2(db.connection().dialect().backupToFile(db.connection().database(), file, &why), qPrintable(why));
    for (const QString &statement : undo)
        db.exec(statement);
}

// Every table of the program replaced by one of the same name with a single column, the version
// 4: the tables a backup must have, none of the columns.
std::pair<QStringList, QStringList> oneColumnTables()
{
    QStringList change, undo;
    // The table names come from the catalog, so a table added to the current schema is covered
    // here without a change.
    for (const QString &table : SchemaCatalog::Columns(CurrentSchemaVersion).keys()) {
        if (table == QLatin1String("SCHEMA_VERSION"))
            continue; // one column already
        // The real table is moved aside and not dropped, which keeps its rows: SERVICE becomes
        // SERVICE_KEPT, and a new SERVICE holds just the column X. The undo must drop the new one
        // first, or the old name would still be taken.
        change << QStringLiteral("ALTER TABLE %1 RENAME TO %1_KEPT").arg(table)
               << QStringLiteral("CREATE TABLE %1 (X INTEGER)").arg(table);
        undo << QStringLiteral("DROP TABLE %1").arg(table) << QStringLiteral("ALTER TABLE %1_KEPT RENAME TO %1").arg(table);
    }
    // The version is lowered along with the tables, so the file cannot be refused for being too
    // new. It has to fail on the missing columns.
    change << QStringLiteral("UPDATE SCHEMA_VERSION SET VERSION = 4");
    undo << QStringLiteral("UPDATE SCHEMA_VERSION SET VERSION = %1").arg(CurrentSchemaVersion);
    return {change, undo};
}

// A database with a few rows, backed up into backup.dat, then changed; the program that used it
// has ended (its connection is closed).
struct RestoreScene {
    // Members are built in the order written: the fixture refers to db and the backup path is
    // taken from it, so db has to stay first.
    TestDatabase db;
    RecordFixture fixture{db};
    ScriptedFileChooser files;
    RecordingWait wait;
    QString backup = QDir(db.path()).filePath(QStringLiteral("backup.dat"));
    QString backedUp;

    RestoreScene()
    {
        // The form takes its file dialog from the application state. The pointer leads to a member
        // of the scene, so the scene must outlive the form; the cases declare it first.
        appState().fileChooser = &files;
        fixture.customer(1, QStringLiteral("张三"), QStringLiteral("13800000001"));
        fixture.room(QStringLiteral("牡丹厅"), fixture.roomType(QStringLiteral("包房")));
        // Taken before the second customer is added, so it is the state a successful restore has
        // to bring back.
        backedUp = db.dump();
        QString why;
        if (DatabaseBackup::BackupToFile(db.connection(), backup, &why) != DatabaseBackup::Outcome::Done)
            qFatal("backup failed: %s", qPrintable(why));
        // Comes after the backup, so the live database differs from it. Without this row a restore
        // that did nothing would look like one that worked.
        fixture.customer(2, QStringLiteral("李四"));
        db.connection().close();
    }

    const ServerSettings &settings() { return db.dataModule().server().settings(); }
    // Databases named after the test's on the server (none on SQLite).
    QStringList databasesBeside() { return serverDatabases(db.databaseFile() + u'_'); }

    void run(TfrmRestore &form, const QString &chosen)
    {
        form.setWaitIndicator(&wait);
        // A short wait, so that the case in which the directory stays locked ends quickly.
        form.setLockWait(std::chrono::milliseconds(200));
        // The one answer the scripted dialog will give. It must be set before the click, which
        // opens the dialog; an empty path stands for a cancelled one.
        files.answers = {chosen};
        form.show();
        click(&form, QStringLiteral("BitBtn1"));
    }
};

// Works on the file in place, which is possible because an SQLite backup is itself a database. A
// file that does not exist yet is created on opening, which is how the foreign database comes
// about.
void editDatabase(const QString &file, const QString &statement)
{
    {
        // The connection has a name of its own, so the default one is left alone. The inner block
        // makes the query and the handle go away before removeDatabase(), which must not be called
        // while either still uses the connection.
        QSqlDatabase edit = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        edit.setDatabaseName(file);
        QVERIFY(edit.open());
        QSqlQuery query(edit);
        QVERIFY2(query.exec(statement), qPrintable(statement));
        edit.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));
}

} // namespace

void TestRestore::restoreReplacesTheDatabaseAndEnds()
{
    RestoreScene scene;
    QVERIFY(scene.db.dump() != scene.backedUp);
    // The dump above has connected to the database again, so the connection is closed once more
    // before the form runs.
    scene.db.connection().close();
    appState().UserId = QStringLiteral("1"); // who started it in talvori
    TfrmRestore form(scene.settings());
    scene.run(form, scene.backup);

    QCOMPARE(scene.db.messages.shown.size(), 1);
    const MessageBox &box = scene.db.messages.shown.at(0);
    QVERIFY2(box.text == QStringLiteral("数据还原成功,请重新登录应用程序！"), qPrintable(box.text));
    QCOMPARE(box.caption, QStringLiteral("提醒"));
    QCOMPARE(box.icon, MessageIcon::Question);
    // The indicator is started once and ended once, so it is not left on the screen.
    QCOMPARE(scene.wait.steps, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
    QCOMPARE(scene.files.opened.at(0).defaultSuffix, QStringLiteral("dat"));
    QCOMPARE(scene.files.opened.at(0).filter, QStringLiteral("dat文件 (*.dat)"));
    QVERIFY(!form.isVisible());
    // The backup's rows, and the restore's own row in its audit log: when, by whom, from where.
    QCOMPARE(TestDatabase::withoutRestoreRow(scene.db.dump()), TestDatabase::withoutRestoreRow(scene.backedUp));
    // Joins three columns into one text so that a single comparison covers them. The time is that
    // of the fixture's clock, and the 1 is the user id set above.
    QCOMPARE(scene.db.value(QStringLiteral("SELECT CREATE_DATE || '|' || MANAGER_ID || '|' || ACTION FROM AUDIT_LOG")).toString(),
             QStringLiteral("2026-06-15 12:00:00|1|数据全还原"));
    const QString text = scene.db.value(QStringLiteral("SELECT DEPICTION FROM AUDIT_LOG")).toString();
    // Only the beginning is compared: the chosen path and the version are known here, while the
    // rest of the bracket is left open.
    QVERIFY2(text.startsWith(QStringLiteral("从 %1 还原（备份的数据库版本 %2").arg(scene.backup).arg(CurrentSchemaVersion)),
             qPrintable(text));
    // The restored database is one to work on: the administrator logs in, and new rows are
    // numbered after the restored ones.
    QCOMPARE(CheckLogin(scene.db.connection(), QStringLiteral("0"), TestDatabase::AdminPassword).check,
             LoginCheck::Matched);
    // Read after the restore, so it is the highest number among the restored rooms. Numbering that
    // did not carry on from there could hand out an id already in use.
    const int newest = scene.db.value(QStringLiteral("SELECT MAX(ROOM_ID) FROM ROOM")).toInt();
    QVERIFY(scene.fixture.room(QStringLiteral("新厅"), 1) > newest);
    // On a server, the database as it was stays beside it under a second name; nothing else is
    // left over.
    if (TestDatabase::onPostgres()) {
        const QString name = scene.db.databaseFile();
        // The exact list is compared, so a working database forgotten by the restore would fail
        // here as well as a missing old one.
        QCOMPARE(serverDatabases(name + u'_'), QStringList{name + QStringLiteral("_before_restore")});
        // The old database is kept on purpose by the restore, so the case removes it itself;
        // otherwise one would stay on the server after every run.
        TestDatabase::onMaintenance(QStringLiteral("DROP DATABASE \"%1_before_restore\"").arg(name));
    }
}

void TestRestore::aFileThatIsNotABackupChangesNothing_data()
{
    // kind chooses the branch that prepares the file, and why is a part of the reason the message
    // must give. A file refused for some other reason therefore fails the case too.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("text file") << "text" << QStringLiteral("不是完整的数据库备份");
    QTest::newRow("another program's database") << "foreign" << QStringLiteral("缺少本系统的数据表");
    QTest::newRow("newer version") << "newer" << QStringLiteral("比本程序能使用的版本");
    QTest::newRow("truncated backup") << "truncated" << QStringLiteral("不是完整的数据库备份");
    QTest::newRow("the database itself") << "live" << QStringLiteral("正在使用的数据库文件本身");
    QTest::newRow("missing file") << "missing" << QStringLiteral("不存在");
    // Files that hold the tables but are no database to work on.
    QTest::newRow("tables of one column each, version 4") << "fake" << QStringLiteral("缺少本系统的列");
    QTest::newRow("a column missing") << "column" << QStringLiteral("SERVICE（缺少 SERV_NAME）");
    QTest::newRow("the staff table emptied") << "nostaff" << QStringLiteral("没有能登录的系统管理员");
    QTest::newRow("every administrator suspended") << "suspended" << QStringLiteral("没有能登录的系统管理员");
}

void TestRestore::aFileThatIsNotABackupChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    RestoreScene scene;
    // Taken before any branch changes the live database, so the comparison at the end covers the
    // undo lists as well as the restore.
    const QString before = scene.db.dump();
    scene.db.connection().close();
    QString chosen = scene.backup;
    if (kind == u"text") {
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("这不是备份\n");
    } else if (kind == u"foreign") {
        chosen = QDir(scene.db.path()).filePath(QStringLiteral("other.dat"));
        // A server's backup has to be written by the server, so one of the program's tables is
        // renamed for the moment of the backup. On SQLite a new file with a single unrelated table
        // is enough.
        if (TestDatabase::onPostgres())
            backupChanged(scene.db, chosen, {QStringLiteral("ALTER TABLE STATUS RENAME TO NOTES")},
                          {QStringLiteral("ALTER TABLE NOTES RENAME TO STATUS")});
        else
            editDatabase(chosen, QStringLiteral("CREATE TABLE NOTES (TEXT TEXT)"));
    } else if (kind == u"newer") {
        if (TestDatabase::onPostgres()) {
            // The scene's good backup has the same name. It is removed first so that it cannot be
            // restored in place of the changed one.
            QVERIFY(QFile::remove(chosen));
            // Kept for the undo, which has to put back the version the live database really had.
            const QString version = scene.db.value(QStringLiteral("SELECT VERSION FROM SCHEMA_VERSION")).toString();
            backupChanged(scene.db, chosen, {QStringLiteral("UPDATE SCHEMA_VERSION SET VERSION = 99")},
                          {QStringLiteral("UPDATE SCHEMA_VERSION SET VERSION = %1").arg(version)});
        } else {
            editDatabase(chosen, QStringLiteral("UPDATE SCHEMA_VERSION SET VERSION = 99"));
        }
    } else if (kind == u"truncated") {
        QFile file(chosen);
        // Cuts off the second half. The file still begins like a real backup, so a look at its
        // start alone would not give it away.
        QVERIFY(file.resize(file.size() / 2));
    } else if (kind == u"live") {
        if (TestDatabase::onPostgres())
            QSKIP("an SQLite file: a server's database is no file the user could pick");
        chosen = scene.db.databaseFile();
    } else if (kind == u"missing") {
        chosen = QDir(scene.db.path()).filePath(QStringLiteral("nowhere.dat"));
    } else if (kind == u"fake") {
        QVERIFY(QFile::remove(chosen));
        const auto [change, undo] = oneColumnTables();
        backupChanged(scene.db, chosen, change, undo);
    } else if (kind == u"column") {
        QVERIFY(QFile::remove(chosen));
        // Renaming the column keeps its values and its place in the table, so renaming it back
        // leaves the database as it was.
        backupChanged(scene.db, chosen, {QStringLiteral("ALTER TABLE SERVICE RENAME COLUMN SERV_NAME TO OLD_NAME")},
                      {QStringLiteral("ALTER TABLE SERVICE RENAME COLUMN OLD_NAME TO SERV_NAME")});
    } else if (kind == u"nostaff") {
        QVERIFY(QFile::remove(chosen));
        // The staff rows are copied aside before they are deleted and copied back afterwards. The
        // copy is in the backup too, but a table of another name does not count as staff.
        backupChanged(scene.db, chosen,
                      {QStringLiteral("CREATE TABLE STAFF_KEPT AS SELECT * FROM VIP_MANAGER_TAB"),
                       QStringLiteral("DELETE FROM VIP_MANAGER_TAB")},
                      {QStringLiteral("INSERT INTO VIP_MANAGER_TAB SELECT * FROM STAFF_KEPT"),
                       QStringLiteral("DROP TABLE STAFF_KEPT")});
    } else if (kind == u"suspended") {
        QVERIFY(QFile::remove(chosen));
        // The undo clears the flag in every row, which gives back the old state because none of
        // the fixture's staff was suspended before.
        backupChanged(scene.db, chosen, {QStringLiteral("UPDATE VIP_MANAGER_TAB SET SUSPENDED = 1")},
                      {QStringLiteral("UPDATE VIP_MANAGER_TAB SET SUSPENDED = 0")});
    }
    // The statements run in some of the branches have used the connection again, so it is closed
    // here for all of them.
    scene.db.connection().close();
    TfrmRestore form(scene.settings());
    scene.run(form, chosen);

    QCOMPARE(scene.db.messages.shown.size(), 1);
    const MessageBox &box = scene.db.messages.shown.at(0);
    // The reason first, then that nothing changed.
    QVERIFY2(box.text.startsWith(FailedFor) && box.text.endsWith(NothingChanged), qPrintable(box.text));
    QVERIFY2(box.text.contains(why), qPrintable(box.text));
    QCOMPARE(box.caption, QStringLiteral("提醒"));
    QVERIFY(!form.isVisible());
    QCOMPARE(scene.db.dump(), before);
    // Looks for leftovers in both places a restore may leave them: files in the data directory and
    // databases beside the one under test. The shortened word finds names with restore as well as
    // restoring.
    const QStringList left = QDir(scene.db.path()).entryList(QDir::Files) + scene.databasesBeside();
    QVERIFY2(left.filter(QStringLiteral("restor")).isEmpty(), qPrintable(left.join(u' ')));
}

void TestRestore::refusedWhileTheProgramHoldsTheDirectory()
{
    RestoreScene scene;
    const QString before = scene.db.dump();
    DataDirectoryLock runningProgram(scene.db.path());
    // The wait is zero because nobody else holds the directory yet, so the lock must be had at
    // once. It is kept until the end of the case, and even a shared lock has to keep the restore
    // out.
    QCOMPARE(runningProgram.lock(DataDirectoryLock::Mode::Shared, std::chrono::milliseconds(0)),
             DataDirectoryLock::Result::Locked);
    TfrmRestore form(scene.settings());
    scene.run(form, scene.backup);
    // This one failure has a fixed text that tells the user to close the program, without the
    // prefix and ending of the others.
    QCOMPARE(scene.db.messages.texts(), QStringList{Failed});
    QCOMPARE(scene.wait.steps, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
    QCOMPARE(scene.db.dump(), before);
}

void TestRestore::refusedWhileAnotherDeskIsConnected()
{
    if (!TestDatabase::onPostgres())
        QSKIP("a server's other desks; on SQLite the data-directory lock keeps every program out");
    RestoreScene scene;
    const QString before = scene.db.dump();
    scene.db.connection().close();
    // Another PC's talvori, which this PC's lock cannot see.
    ScratchConnection otherDesk(scene.db.dataModule().server(), scene.db.databaseFile());
    QString why;
    // This connection stays open while the form runs; that is what the restore has to notice by
    // asking the server.
    QVERIFY2(otherDesk.open(&why), qPrintable(why));
    TfrmRestore form(scene.settings());
    scene.run(form, scene.backup);

    QCOMPARE(scene.db.messages.shown.size(), 1);
    const QString text = scene.db.messages.shown.at(0).text;
    QVERIFY2(text.startsWith(FailedFor) && text.endsWith(NothingChanged), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("还有其他工作站连接着数据库 %1").arg(scene.db.databaseFile())), qPrintable(text));
    QCOMPARE(scene.db.dump(), before);
    // The refusal must not leave a half-made database behind, nor the copy that a finished restore
    // keeps.
    QCOMPARE(scene.databasesBeside(), QStringList());
}

void TestRestore::cancellingTheDialogRestoresNothing()
{
    RestoreScene scene;
    const QString before = scene.db.dump();
    TfrmRestore form(scene.settings());
    scene.run(form, QString());
    QVERIFY(scene.db.messages.shown.isEmpty());
    // The indicator is not even started, since nothing is done until a file has been chosen.
    QVERIFY(scene.wait.steps.isEmpty());
    QVERIFY(form.isVisible()); // the user may pick a file yet, or leave
    QCOMPARE(scene.db.dump(), before);
}

void TestRestore::quitEndsWithoutTouchingTheDatabase()
{
    RestoreScene scene;
    const QString before = scene.db.dump();
    TfrmRestore form(scene.settings());
    // run() is not used here because it would press the restore button; this case goes straight to
    // the other one.
    form.show();
    click(&form, QStringLiteral("BitBtn2"));
    QVERIFY(!form.isVisible());
    // Leaving must not bring up the file dialog on the way out.
    QVERIFY(scene.files.opened.isEmpty());
    QVERIFY(scene.db.messages.shown.isEmpty());
    QCOMPARE(scene.db.dump(), before);
}

void TestRestore::theProgramIsBuiltAsRevoraDat()
{
    // The program is expected in the same directory as this test's own executable, so both have to
    // be built into one place.
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Revora.dat"));
    QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
    QProcess revora;
    revora.start(program, {QStringLiteral("--help")});
    // Also false when the program could not be started at all, so the exit code below is read only
    // after a real run.
    QVERIFY(revora.waitForFinished(30000));
    QCOMPARE(revora.exitCode(), 0);
    QVERIFY(revora.readAllStandardOutput().contains("--data-dir"));
}

QTEST_MAIN(TestRestore)
#include "tst_restore.moc"
