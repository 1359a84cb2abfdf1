// The restaurant's files are private (a data directory the program makes, the database and its
// side files, backups, workbooks), and what a killed backup, export or restore left goes the next
// time.
#include "MaintenanceFixture.h"

#include "DataDirectoryLock.h"
#include "DatabaseBackup.h"
#include "PrivateFiles.h"
#include "StartupCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

int modeOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What a backup or export killed halfway leaves: its side file, its journal, and its note in the
// data directory that nobody holds any more.
QString leaveKilledSideFile(const QString &dataDirectory, const QString &folder, const QString &name)
{
    const QString side = QDir(folder).filePath(name);
    writeFile(side, "half a backup");
    writeFile(side + QStringLiteral("-journal"), "its journal");
    writeFile(QDir(dataDirectory).filePath(QStringLiteral("side-killed.note")), QFile::encodeName(side));
    return side;
}

} // namespace

class TestPrivateFiles : public QObject {
    Q_OBJECT

private slots:
    void aDataDirectoryTheProgramMakesIsPrivate();
    void aNewDatabaseIsPrivate();
    void theDatabaseBackupsAndWorkbooksArePrivate();
    void aKilledBackupLeavesNothingForLong();
    void aKilledRestoreLeavesNothingForLong();
    void aDatabaseEveryoneMayReadIsTold();
};

void TestPrivateFiles::aDataDirectoryTheProgramMakesIsPrivate()
{
    QTemporaryDir root;
    // The lock talvori takes first makes the directory.
    const QString made = root.filePath(QStringLiteral("made/by/talvori"));
    DataDirectoryLock lock(made);
    QCOMPARE(lock.lock(DataDirectoryLock::Mode::Shared, std::chrono::milliseconds(0)), DataDirectoryLock::Result::Locked);
    QCOMPARE(modeOf(made), 0700);
    QCOMPARE(modeOf(lock.filePath()), 0600);
    // So does the start-up check, when it comes first.
    const QString checked = root.filePath(QStringLiteral("checked"));
    QVERIFY(!checkDataDirectory(checked));
    QCOMPARE(modeOf(checked), 0700);
    // A directory that exists keeps its mode: it is the user's choice.
    const QString shared = root.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(shared));
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0755) == 0);
    DataDirectoryLock sharedLock(shared);
    QCOMPARE(sharedLock.lock(DataDirectoryLock::Mode::Shared, std::chrono::milliseconds(0)),
             DataDirectoryLock::Result::Locked);
    QCOMPARE(modeOf(shared), 0755);
}

void TestPrivateFiles::aNewDatabaseIsPrivate()
{
    if (TestDatabase::onPostgres())
        QSKIP("a server keeps its databases in files of its own");
    // A database the program builds, with its log and shared memory.
    TestDatabase fresh(false);
    QVERIFY(ProvisionDatabase(fresh.dataModule(), TestDatabase::AdminPassword));
    fresh.connection().setCatalog(DatabaseServer::MainDatabase);
    QVERIFY(fresh.connection().open());
    fresh.exec(QStringLiteral("UPDATE ROOM SET STATE = STATE"));
    QCOMPARE(modeOf(fresh.databaseFile()), 0600);
    for (const char *suffix : {"-wal", "-shm"})
        if (QFileInfo::exists(fresh.databaseFile() + QLatin1String(suffix)))
            QCOMPARE(modeOf(fresh.databaseFile() + QLatin1String(suffix)), 0600);
}

void TestPrivateFiles::theDatabaseBackupsAndWorkbooksArePrivate()
{
    MaintenanceScene scene;
    scene.fixture.customer(7, QStringLiteral("王五"), QStringLiteral("13900000007"));
    const QString backup = scene.file(QStringLiteral("backup.dat"));
    QVERIFY(scene.data.BackupDatabase(backup));
    QCOMPARE(modeOf(backup), 0600);
    const QString workbook = scene.file(QStringLiteral("customers.xlsx"));
    int customers = 0;
    QString error;
    QVERIFY2(scene.data.WriteCustomerWorkbook(workbook, &customers, &error), qPrintable(error));
    QCOMPARE(modeOf(workbook), 0600);
    if (TestDatabase::onPostgres())
        return; // a server keeps its databases in files of its own
    // The restored database, made from the copy beside it.
    scene.db.connection().close();
    QString why;
    QVERIFY2(DatabaseBackup::RestoreFromFile(scene.db.dataModule().server(), backup, &why), qPrintable(why));
    QCOMPARE(modeOf(scene.db.databaseFile()), 0600);
}

void TestPrivateFiles::aKilledBackupLeavesNothingForLong()
{
    MaintenanceScene scene;
    QTemporaryDir elsewhere; // backups go where the user likes
    const QString killed = leaveKilledSideFile(scene.db.path(), elsewhere.path(), QStringLiteral("月底.dat.a1B2c3.part"));
    // A backup at work in another program of this PC keeps its side file.
    const QString working = elsewhere.filePath(QStringLiteral("今天.dat.x9Y8z7.part"));
    writeFile(working, "being written");
    const PrivateFiles::SideFileNote stillWriting(scene.db.path(), working);

    QVERIFY(scene.data.BackupDatabase(scene.file(QStringLiteral("next.dat"))));
    QVERIFY(!QFileInfo::exists(killed));
    QVERIFY(!QFileInfo::exists(killed + QStringLiteral("-journal")));
    QVERIFY(QFileInfo::exists(working));
    // Nothing but the backup, the database's own files and the live writer's note is left.
    QStringList left = QDir(scene.db.path()).entryList(QDir::Files);
    left.removeIf([](const QString &name) { return name.startsWith(QLatin1String("zorvadatabase")); });
    left.sort();
    QCOMPARE(left.size(), 2);
    QCOMPARE(left.at(0), QStringLiteral("next.dat"));
    QVERIFY2(left.at(1).startsWith(QStringLiteral("side-")) && left.at(1).endsWith(QStringLiteral(".note")),
             qPrintable(left.join(u' ')));

    // The same at the next start (talvori removes them once it holds the data directory) and
    // at the next export.
    const QString again = leaveKilledSideFile(scene.db.path(), elsewhere.path(), QStringLiteral("b.dat.q1W2e3.part"));
    PrivateFiles::RemoveLeftovers(scene.db.dataModule().server());
    QVERIFY(!QFileInfo::exists(again));
    const QString export1 = leaveKilledSideFile(scene.db.path(), elsewhere.path(), QStringLiteral("c.xlsx.r4T5y6.part"));
    int customers = 0;
    QString error;
    QVERIFY2(scene.data.WriteCustomerWorkbook(scene.file(QStringLiteral("c.xlsx")), &customers, &error), qPrintable(error));
    QVERIFY(!QFileInfo::exists(export1));
}

void TestPrivateFiles::aKilledRestoreLeavesNothingForLong()
{
    if (TestDatabase::onPostgres())
        QSKIP("on a server the restore's side database goes at the next restore (tst_restore)");
    MaintenanceScene scene;
    const QString backup = scene.file(QStringLiteral("backup.dat"));
    QVERIFY(scene.data.BackupDatabase(backup));
    const QString copy = scene.db.databaseFile() + QStringLiteral(".restoring");
    for (const QString &path : {copy, copy + QStringLiteral("-journal")}) {
        writeFile(path, "half a restore");
    }
    // At the next start.
    PrivateFiles::RemoveLeftovers(scene.db.dataModule().server());
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(!QFileInfo::exists(copy + QStringLiteral("-journal")));
    // At the next restore, a killed backup's leftovers too.
    QTemporaryDir elsewhere;
    const QString killed = leaveKilledSideFile(scene.db.path(), elsewhere.path(), QStringLiteral("x.dat.m1N2b3.part"));
    writeFile(copy, "half a restore");
    scene.db.connection().close();
    QString why;
    QVERIFY2(DatabaseBackup::RestoreFromFile(scene.db.dataModule().server(), backup, &why), qPrintable(why));
    QVERIFY(!QFileInfo::exists(killed));
    QVERIFY(!QFileInfo::exists(copy));
}

void TestPrivateFiles::aDatabaseEveryoneMayReadIsTold()
{
    TestDatabase db;
    const QString exposed = PrivateFiles::ExposedDatabase(db.dataModule().server());
    if (TestDatabase::onPostgres()) {
        QCOMPARE(exposed, QString()); // the server's files are the server's
        return;
    }
    QCOMPARE(exposed, QString());
    QVERIFY(::chmod(QFile::encodeName(db.databaseFile()).constData(), 0644) == 0);
    const QString told = PrivateFiles::ExposedDatabase(db.dataModule().server());
    QVERIFY2(told.contains(db.databaseFile()) && told.contains(QStringLiteral("chmod 600")), qPrintable(told));
}

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "tst_private_files.moc"
