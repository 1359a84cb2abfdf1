/*
 * Runs the maintenance operations against a real test database: backup and restore, customer and
 * menu workbooks out and in, the clearing commands, and the lock on the data directory. The
 * database tests build a MaintenanceScene, put answers in its file chooser and message recorder,
 * call an operation on its TDataObj, and then read back the boxes, the wait window steps and the
 * rows. Refused or failing operations are judged by a full dump taken just before the call, which
 * must be unchanged after it. With no message answer queued, the operations go ahead as if the
 * user had agreed, so a refusal has to be queued as No. Branches on onPostgres() cover what holds
 * just for a database kept in a file.
 */
#include "DataDirectoryLock.h"
#include "DatabaseBackup.h"
#include "DbDates.h"
#include "Migrations.h"
#include "WorkbookTable.h"

#include "MaintenanceFixture.h"

#include <QElapsedTimer>

// Qt Test runs the private slots in the order declared here, and runs a slot once for each row
// that the slot of the same name ending in _data supplies. Scenes are local to a test function, so
// a test may wreck its database without harm to the next one.
class TestMaintenance : public QObject {
    Q_OBJECT

private slots:
    void backupAndRestoreGiveTheSameRows();
    void aSecondBackupReplacesTheFirstOnlyWhenVerified();
    void backupOntoTheLiveDatabaseIsRefused_data();
    void backupOntoTheLiveDatabaseIsRefused();
    void backupOntoAFolderCannotReplaceIt();
    void sixtyThousandAndOneCustomersGoOnTwoSheetsAndComeBack();
    void importStopsAtTheFirstRowWithoutANumber();
    void aBadWorkbookChangesNothingAndNamesTheCell_data();
    void aBadWorkbookChangesNothingAndNamesTheCell();
    void cancellingOrAnsweringNoImportsNothing_data();
    void cancellingOrAnsweringNoImportsNothing();
    void numbersAndDayNumbersAreRead();
    void workbooksSavedBySpreadsheetProgramsAreRead_data();
    void workbooksSavedBySpreadsheetProgramsAreRead();
    void exportIsOfferedToOpen();
    void menuRoundTripKeepsIdsAndBillLineReferences();
    void aMenuTextWiderThanItsColumnChangesNothing();
    void clearMenuEmptiesTheCatalogueAndNumbersFromOne();
    void deleteAllCustomersLeavesCommentsAndLinks();
    void clearDatabaseKeepsAdministrators();
    void aFailingClearDatabaseChangesNothing();
    void dataDirectoryLockModes();
};

namespace {

// The smallest set of rows that links the main tables: one room, one customer numbered 7, one
// dish, and a paid bill for 2 × 38 = 76. Several tests count on these numbers, for example one row
// in SERVICE and one in ROOM, so an addition here changes their expected values.
void addSomeRows(RecordFixture &f)
{
    const int type = f.roomType(QStringLiteral("包房"));
    const int room = f.room(QStringLiteral("牡丹厅"), type);
    f.customer(7, QStringLiteral("王五"), QStringLiteral("13900000007"));
    const int group = f.group(QStringLiteral("热菜"));
    const int sub = f.subgroup(group, QStringLiteral("川菜"));
    const int dish = f.item(QStringLiteral("宫保鸡丁"), 38, QStringLiteral("是"), sub);
    const int method = f.method(QStringLiteral("正常"));
    // The last argument is the number of the customer made above, so the booking and its bill
    // belong to a customer that the deletion tests later remove.
    const int bill = f.openBill(f.booking(room, QDateTime(QDate(2026, 6, 15), QTime(12, 0)), QStringLiteral("JF0"), 7));
    f.line(bill, dish, 2, method);
    f.pay(bill, 76);
}

// A file that is missing or can't be opened gives the same empty array as an empty file. Comparing
// before and after therefore also works for a side file that doesn't exist at either time.
QByteArray contents(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Takes a dump, backs up, changes the data, restores and compares dumps. The backup goes through
// TDataObj with its boxes and wait window, while the restore is called directly on DatabaseBackup,
// with the scene's connection closed.
void TestMaintenance::backupAndRestoreGiveTheSameRows()
{
    MaintenanceScene scene;
    addSomeRows(scene.fixture);
    const QString before = scene.db.dump();
    const QString backup = scene.file(QStringLiteral("月底.dat"));

    QVERIFY(scene.data.BackupDatabase(backup));
    QCOMPARE(scene.db.messages.texts(), QStringList{QStringLiteral("数据备份成功！")});
    // Exactly one begin and one end: the wait window must be taken down again, and line by line
    // work must not open it a second time.
    QCOMPARE(scene.wait.steps, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
    QVERIFY(!scene.watched.shownWhileWaiting);

    // Later work, then the restore (the program is closed by then).
    scene.db.exec(QStringLiteral("DELETE FROM SERVICE"));
    // A second room beside the one from addSomeRows. The file set aside by the restore must then
    // hold 2 rooms, which tells the state just before the restore from the backed-up state with 1.
    scene.fixture.room(QStringLiteral("新厅"), 1);
    // Without a real difference here, the comparison after the restore would pass even if the
    // restore did nothing.
    QVERIFY(scene.db.dump() != before);
    // The restore puts another database in place of this one, so the scene's connection must not
    // hold it open meanwhile.
    scene.db.connection().close();
    QString why;
    QVERIFY2(DatabaseBackup::RestoreFromFile(scene.db.dataModule().server(), backup, &why), qPrintable(why));

    // Both dumps pass through the same filter, so what it takes out can't make them differ; the
    // rest must match row for row.
    QCOMPARE(TestDatabase::withoutRestoreRow(scene.db.dump()), TestDatabase::withoutRestoreRow(before));
    if (TestDatabase::onPostgres())
        return; // the server keeps the replaced database under a name of its own (tst_restore)
    // The database as it was before the restore stays beside it; nothing else is left over.
    QCOMPARE(countRowsIn(scene.db.databaseFile() + QStringLiteral(".before-restore"), QStringLiteral("ROOM")), 2);
    // Names with .part or .restoring are intermediate files. The listing is passed on as the
    // failure text, so a leftover is named in the test's output.
    const QStringList left = filesIn(scene.db.path());
    QVERIFY2(left.filter(QStringLiteral(".part")).isEmpty() && left.filter(QStringLiteral(".restoring")).isEmpty(),
             qPrintable(left.join(u' ')));
}

// Three backups to one path: a good one, one that fails its check, and a good one again. The
// middle one must leave the first file byte for byte as it was, so a user keeps a usable backup
// when a later one fails.
void TestMaintenance::aSecondBackupReplacesTheFirstOnlyWhenVerified()
{
    MaintenanceScene scene;
    addSomeRows(scene.fixture);
    const QString backup = scene.file(QStringLiteral("backup.dat"));
    QVERIFY(scene.data.BackupDatabase(backup));
    // The whole file is kept, since a row count could not show a partial overwrite.
    const QByteArray first = contents(backup);

    // A database the check refuses (a table of the system is gone): the backup is not put in
    // place, the first one stays as it was, no side file is left.
    scene.fixture.customer(8, QStringLiteral("赵六"));
    // Renaming makes the table missing under its expected name yet keeps its rows, so the same
    // database can be made sound again further down.
    scene.db.exec(QStringLiteral("ALTER TABLE STATUS RENAME TO STATUS_OLD"));
    // Drops the success box of the first backup; the count of 1 below is then about the failed
    // attempt alone.
    scene.db.messages.clear();
    QVERIFY(!scene.data.BackupDatabase(backup));
    QCOMPARE(scene.db.messages.shown.size(), 1);
    QVERIFY(scene.db.messages.shown.at(0).text.startsWith(QStringLiteral("数据备份失败！\n")));
    // The reason after the first line has to name the missing table, not just say that the backup
    // failed.
    QVERIFY(scene.db.messages.shown.at(0).text.contains(QStringLiteral("STATUS")));
    QCOMPARE(contents(backup), first);
    QVERIFY(filesIn(scene.db.path()).filter(QStringLiteral(".part")).isEmpty());

    // A sound one replaces it.
    scene.db.exec(QStringLiteral("ALTER TABLE STATUS_OLD RENAME TO STATUS"));
    QVERIFY(scene.data.BackupDatabase(backup));
    // Customer 7 from addSomeRows plus customer 8, who was added after the first backup: 2 rows
    // prove that the file was really replaced. The count opens the backup as an SQLite file, hence
    // the condition.
    if (!TestDatabase::onPostgres())
        QCOMPARE(countRowsIn(backup, QStringLiteral("SERVICE")), 2);
    QString why;
    int version = 0;
    // Verification also reports the schema version found in the backup, which must be the one this
    // program works with.
    QVERIFY2(DatabaseBackup::VerifyBackupFile(scene.db.dataModule().server(), backup, &why, &version), qPrintable(why));
    QCOMPARE(version, CurrentSchemaVersion);
}

// SQLite keeps a write-ahead log, its shared memory index or a rollback journal beside the
// database under these suffixes. Writing a backup over one of them would harm the open database
// just as writing over the main file would, so each is a target of its own.
void TestMaintenance::backupOntoTheLiveDatabaseIsRefused_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("database") << QString();
    QTest::newRow("its log") << QStringLiteral("-wal");
    QTest::newRow("its shared memory") << QStringLiteral("-shm");
    QTest::newRow("its journal") << QStringLiteral("-journal");
}

// The target is spelled differently from the database's own path, so comparing the two paths as
// plain text would not notice that they are the same file.
void TestMaintenance::backupOntoTheLiveDatabaseIsRefused()
{
    QFETCH(QString, suffix);
    if (TestDatabase::onPostgres())
        QSKIP("an SQLite database file; a server's database is no file to write over");
    MaintenanceScene scene;
    addSomeRows(scene.fixture);
    const QString before = scene.db.dump();
    // The same file reached through a detour in its path.
    const QString live = QDir(scene.db.path()).filePath(QStringLiteral("./sub/../") + DatabaseServer::MainDatabase)
        + suffix;
    // The detour goes through this folder, and on Unix systems a path with "sub/.." resolves only
    // if sub exists. The string above can be built first because building it doesn't touch the
    // disk.
    QDir(scene.db.path()).mkdir(QStringLiteral("sub"));
    // Depending on the journal mode, some side files don't exist at this point; they read as empty
    // here and must still read as empty afterwards.
    const QByteArray onDisk = contents(scene.db.databaseFile() + suffix);

    QVERIFY(!scene.data.BackupDatabase(live));
    QCOMPARE(scene.db.messages.shown.size(), 1);
    QVERIFY(scene.db.messages.shown.at(0).text.startsWith(QStringLiteral("数据备份失败！")));
    QVERIFY(scene.db.messages.shown.at(0).text.contains(QStringLiteral("正在使用的数据库文件")));
    // SQLite itself writes to the shared memory file while connections read, so its bytes may
    // change without a backup having touched it. The dump below still covers that row of the
    // table.
    if (suffix != QStringLiteral("-shm"))
        QCOMPARE(contents(scene.db.databaseFile() + suffix), onDisk);
    QCOMPARE(scene.db.dump(), before);
}

// A folder stands where the backup file should go. The backup must fail with a box that names the
// path, and the folder must still be there.
void TestMaintenance::backupOntoAFolderCannotReplaceIt()
{
    MaintenanceScene scene;
    const QString folder = scene.file(QStringLiteral("备份.dat"));
    // Creates a folder that bears the name of a backup file, suffix included.
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(!scene.data.BackupDatabase(folder));
    QCOMPARE(scene.db.messages.texts(), QStringList{folder + QStringLiteral("文件覆盖失败！")});
    QVERIFY(QFileInfo(folder).isDir());
}

// A sheet takes 60000 customers, so 60001 is the smallest number that needs a second sheet. The
// workbook is read back directly first, then imported, so a fault in the writing can be told from
// one in the reading.
void TestMaintenance::sixtyThousandAndOneCustomersGoOnTwoSheetsAndComeBack()
{
    MaintenanceScene scene;
    scene.fixture.manyCustomers(60001);
    // Taken through customerRows, which leaves out the table's row numbers: the import writes the
    // rows anew, and just the customer's own columns have to match.
    const QString before = scene.customerRows();
    const QString workbook = scene.file(QStringLiteral("客户.xlsx"));

    scene.files.answers = {workbook};
    scene.data.ExportServices();
    QCOMPARE(scene.files.saved.size(), 1);
    QCOMPARE(scene.files.saved.at(0).defaultSuffix, QStringLiteral("xlsx"));
    QVERIFY(scene.files.saved.at(0).confirmOverwrite);
    // Two boxes: the question before the export, then the result with the number of customers
    // written.
    QCOMPARE(scene.db.messages.shown.size(), 2);
    QCOMPARE(scene.db.messages.shown.at(0).text, QStringLiteral("确定备份客户资料吗？"));
    QVERIFY(scene.db.messages.shown.at(1).text.startsWith(QStringLiteral("客户资料已备份：60001 位客户。")));

    // Sheet 1: customers 1 … 60000 in rows 1 … 60000; sheet 2: customer 60001 in row 1.
    QString error;
    const auto reader = WorkbookReader::open(workbook, &error);
    QVERIFY2(reader, qPrintable(error));
    QCOMPARE(reader->sheetNames(), (QStringList{QStringLiteral("Sheet1"), QStringLiteral("Sheet2")}));
    // Keeps just the two ends of the sheet; the counter beside it shows that the rows between were
    // delivered as well.
    QList<std::pair<int, QString>> firstAndLast;
    int rows = 0;
    QVERIFY(reader->readSheet(QStringLiteral("Sheet1"), [&](int number, const WorkbookRow &cells) {
        ++rows;
        if (number == 1 || number == 60000)
            firstAndLast.append({number, cells.at(0).asText()});
        // Returning true asks the reader for the next row; the count of 60000 below depends on it.
        return true;
    }, &error));
    QCOMPARE(rows, 60000);
    QCOMPARE(firstAndLast, (QList<std::pair<int, QString>>{{1, QStringLiteral("1")}, {60000, QStringLiteral("60000")}}));
    QList<std::pair<int, QString>> second;
    // Row numbers begin at 1 again on the second sheet, so customer 60001 is expected in row 1 and
    // not in row 60001.
    QVERIFY(reader->readSheet(QStringLiteral("Sheet2"), [&](int number, const WorkbookRow &cells) {
        second.append({number, cells.at(0).asText() + u'|' + cells.at(1).asText()});
        return true;
    }, &error));
    QCOMPARE(second, (QList<std::pair<int, QString>>{{1, QStringLiteral("60001|客户60001")}}));

    // Back in: every customer with his number and every column as before.
    scene.db.exec(QStringLiteral("UPDATE SERVICE SET SERV_NAME = 'changed'"));
    // The export's boxes and wait steps are still recorded; both lists are emptied so that the
    // exact comparisons below see the import alone.
    scene.db.messages.clear();
    scene.wait.steps.clear();
    scene.files.answers = {workbook};
    FileDialogSettings dialog;
    scene.data.ImportServices(dialog);
    // ImportServices fills in the settings object it is given, so the caller can see afterwards
    // how the file dialog was set up.
    QCOMPARE(dialog.defaultSuffix, QStringLiteral("xlsx"));
    QCOMPARE(scene.db.messages.shown.size(), 2);
    // The import replaces all customers, so its question comes with the warning icon.
    QCOMPARE(scene.db.messages.shown.at(0).icon, MessageIcon::Warning);
    QCOMPARE(scene.db.messages.shown.at(1).text, QStringLiteral("客户资料还原成功：共导入 60001 位客户。"));
    // One begin and one end for the whole import, although it reads two sheets.
    QCOMPARE(scene.wait.steps, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
    QVERIFY(!scene.watched.shownWhileWaiting);
    QCOMPARE(scene.customerRows(), before);
    QCOMPARE(scene.db.value(QStringLiteral("SELECT COUNT(*) FROM AUDIT_LOG WHERE ACTION = '还原客户资料'")).toInt(), 1);
}

// The end of the data is decided sheet by sheet: a row without a customer number ends its own
// sheet, and reading goes on with the next sheet.
void TestMaintenance::importStopsAtTheFirstRowWithoutANumber()
{
    MaintenanceScene scene;
    const QString workbook = scene.file(QStringLiteral("stops.xlsx"));
    QStringList noNumber = customerCells(4);
    // Blanks rather than an empty text: a number cell holding just spaces must count as having no
    // number, not as a bad number.
    noNumber[0] = QStringLiteral("  ");
    {
        // Sheet 1: a row without a number ends it; sheet 2: so does a row missing altogether.
        WorkbookWriter writer(workbook);
        QVERIFY(writer.addSheet(QStringLiteral("Sheet1")));
        // Customer 5 is complete but stands below the row without a number, so he must not be
        // read.
        const QList<QStringList> first = {customerCells(1), customerCells(2), customerCells(3), noNumber, customerCells(5)};
        for (int r = 0; r < first.size(); ++r)
            for (int c = 0; c < 25; ++c)
                QVERIFY(writer.writeText(r, c, first.at(r).at(c)));
        QVERIFY(writer.addSheet(QStringLiteral("Sheet2")));
        // Rows in increasing order: the writer streams each row out as the next one begins.
        for (int c = 0; c < 25; ++c)
            QVERIFY(writer.writeText(0, c, customerCells(7).at(c)));
        // Index 2 leaves index 1 unwritten. The reader has to notice the gap in the row numbers,
        // since a missing row is not handed to it as an empty one.
        for (int c = 0; c < 25; ++c)
            QVERIFY(writer.writeText(2, c, customerCells(9).at(c)));
        QString error;
        QVERIFY2(writer.close(&error), qPrintable(error));
    }
    QList<TService> customers;
    QString error;
    QVERIFY2(scene.data.ReadCustomerWorkbook(workbook, customers, &error), qPrintable(error));
    QList<int> numbers;
    for (const TService &s : std::as_const(customers))
        numbers.append(s.SERV_ID);
    // 1, 2 and 3 come from the first sheet and 7 from the second; 5 and 9 stand below the end of
    // their sheets.
    QCOMPARE(numbers, (QList<int>{1, 2, 3, 7}));
}

// The fault column is a small notation that the test decodes. "A2=abc" puts abc into column A of
// row 2 on the first sheet, "sheet2=2" adds a second sheet with customer 2, and the plain words
// stand for damage to the file as a whole. The named column is the text the error box must
// contain.
void TestMaintenance::aBadWorkbookChangesNothingAndNamesTheCell_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("named");
    QTest::newRow("truncated") << "truncated" << QStringLiteral("工作簿文件不完整或已损坏");
    QTest::newRow("text as number") << "A2=abc" << QStringLiteral("工作表 Sheet1 第 2 行 A 列（SERV_ID）：“abc” 不是整数。");
    QTest::newRow("fraction as number") << "A3=3.5" << QStringLiteral("工作表 Sheet1 第 3 行 A 列（SERV_ID）：“3.5” 不是整数。");
    QTest::newRow("text as card") << "L3=金卡" << QStringLiteral("工作表 Sheet1 第 3 行 L 列（CARD_ID）：“金卡” 不是整数。");
    QTest::newRow("not a date") << "Q2=昨天"
                                << QStringLiteral("工作表 Sheet1 第 2 行 Q 列（CREATE_DATE）：“昨天” 不是日期时间");
    // Nothing after the equals sign empties the cell. The creation date is required, unlike
    // BIRTHDAY's neighbours in customerCells, several of which are empty in a good row.
    QTest::newRow("no creation date") << "Q3=" << QStringLiteral("工作表 Sheet1 第 3 行 Q 列（CREATE_DATE）：不能为空。");
    QTest::newRow("duplicate numbers") << "A3=1"
                                       << QStringLiteral("工作表 Sheet1 第 3 行 A 列（SERV_ID）：编号 1 重复（工作表 Sheet1 第 1 行已有）。");
    // Customer 2 is already in row 2 of the first sheet. Numbers must be unique over the whole
    // workbook, and the message gives both places.
    QTest::newRow("duplicate across sheets") << "sheet2=2"
                                             << QStringLiteral("工作表 Sheet2 第 1 行 A 列（SERV_ID）：编号 2 重复（工作表 Sheet1 第 2 行已有）。");
    QTest::newRow("not a workbook") << "text" << QStringLiteral("不是 Excel 工作簿");
    // Texts wider than their column (a customer file holds a name of 50 characters).
    QTest::newRow("name wider than its column")
        << QStringLiteral("B2=") + QString(51, u'名')
        << QStringLiteral("工作表 Sheet1 第 2 行 B 列（SERV_NAME）：文字有 51 个字符，超过该列的 50 个字符。");
    // One character over the limit of 20; like the name of 51 characters, it tests the boundary
    // and not just some long text.
    QTest::newRow("telephone wider than its column")
        << QStringLiteral("W3=") + QString(21, u'9')
        << QStringLiteral("工作表 Sheet1 第 3 行 W 列（SERV_NBR）：文字有 21 个字符，超过该列的 20 个字符。");
    QTest::newRow("sex of two characters") << "C1=01"
                                          << QStringLiteral("工作表 Sheet1 第 1 行 C 列（SEX）：文字有 2 个字符，超过该列的 1 个字符。");
    QTest::newRow("no customers") << "empty" << QStringLiteral("工作簿中没有客户资料");
}

// Starts from a workbook with three good customers and spoils one thing, so the error reported can
// have no other cause. The customers already in the database must survive, although a successful
// import would replace them.
void TestMaintenance::aBadWorkbookChangesNothingAndNamesTheCell()
{
    QFETCH(QString, fault);
    QFETCH(QString, named);
    MaintenanceScene scene;
    addSomeRows(scene.fixture);
    const QString workbook = scene.file(QStringLiteral("bad.xlsx"));
    QList<QList<QStringList>> sheets = {{customerCells(1), customerCells(2), customerCells(3)}};
    // The order of the branches matters: "sheet2=2" contains an equals sign too, and would be
    // taken for a cell address if the general case came first.
    if (fault == u"empty") {
        sheets = {{}};
    } else if (fault.startsWith(u"sheet2=")) {
        sheets.append({customerCells(fault.section(u'=', 1).toInt())});
    } else if (fault.contains(u'=')) {
        const QString cell = fault.section(u'=', 0, 0);
        // For "L3=金卡", "3" becomes row index 2 and L minus A becomes column index 11, which is
        // CARD_ID in customerCells. One letter is taken for the column, enough for the 25 columns
        // A to Y.
        sheets[0][cell.mid(1).toInt() - 1][cell.at(0).unicode() - u'A'] = fault.section(u'=', 1);
    }
    writeTextWorkbook(workbook, sheets);
    if (fault == u"truncated") {
        QFile file(workbook);
        // An .xlsx file is a ZIP archive with its directory at the end, so cutting off the second
        // half leaves a file that begins correctly but can't be opened.
        QVERIFY(file.resize(file.size() / 2));
    } else if (fault == u"text") {
        // Replaces the workbook by comma-separated text under the same .xlsx name, so the content
        // and not the suffix has to give it away.
        QFile file(workbook);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("SERV_ID,SERV_NAME\n1,张三\n");
    }
    const QString before = scene.db.dump();

    scene.files.answers = {workbook};
    FileDialogSettings dialog;
    scene.data.ImportServices(dialog);

    // The first box is the warning before the import, the second the error. A third would mean
    // that a failure was reported twice or a success announced as well.
    QCOMPARE(scene.db.messages.shown.size(), 2);
    const MessageBox &box = scene.db.messages.shown.at(1);
    QCOMPARE(box.icon, MessageIcon::Error);
    QVERIFY2(box.text.startsWith(QStringLiteral("还原客户资料失败，客户资料没有改动。\n")), qPrintable(box.text));
    QVERIFY2(box.text.contains(named), qPrintable(box.text));
    QVERIFY(!scene.watched.shownWhileWaiting);
    QCOMPARE(scene.db.dump(), before);
}

// Both imports crossed with both ways of backing out: no file chosen, or a file chosen and the
// warning answered with No.
void TestMaintenance::cancellingOrAnsweringNoImportsNothing_data()
{
    QTest::addColumn<bool>("menu");
    QTest::addColumn<bool>("chooseFile");
    QTest::newRow("customers, dialog cancelled") << false << false;
    QTest::newRow("customers, warning answered No") << false << true;
    QTest::newRow("menu, dialog cancelled") << true << false;
    QTest::newRow("menu, warning answered No") << true << true;
}

// The workbook is a good one, so nothing but the user's refusal can keep the rows from changing.
void TestMaintenance::cancellingOrAnsweringNoImportsNothing()
{
    QFETCH(bool, menu);
    QFETCH(bool, chooseFile);
    MaintenanceScene scene;
    addSomeRows(scene.fixture);
    const QString workbook = scene.file(QStringLiteral("good.xlsx"));
    QString error;
    int customers = 0;
    QVERIFY(menu ? scene.data.WriteMenuWorkbook(workbook, &error)
                 : scene.data.WriteCustomerWorkbook(workbook, &customers, &error));
    // With customers and items deleted after the export, an import that ran in spite of the
    // refusal would bring them back and show in the dump. Had they been left in place, it could
    // write the same rows again unnoticed.
    scene.db.exec(QStringLiteral("DELETE FROM SERVICE"));
    scene.db.exec(QStringLiteral("DELETE FROM RESOURCE"));
    const QString before = scene.db.dump();

    // An empty path is how the scripted chooser reports a cancelled dialog.
    scene.files.answers = {chooseFile ? workbook : QString()};
    scene.db.messages.answers = {MessageButton::No};
    FileDialogSettings dialog;
    menu ? scene.data.ImportMenu(dialog) : scene.data.ImportServices(dialog);

    // No box at all when the dialog is cancelled: the file is chosen first, and the warning comes
    // once there is something to import.
    QCOMPARE(scene.db.messages.shown.size(), chooseFile ? 1 : 0);
    if (chooseFile)
        QVERIFY(scene.db.messages.shown.at(0).text.startsWith(menu ? QStringLiteral("注意：还原菜派资料前将删除所有菜派资料")
                                                                  : QStringLiteral("注意：还原客户资料前将删除所有客户资料")));
    // The wait window must not appear until the user has agreed.
    QVERIFY(scene.wait.steps.isEmpty());
    QCOMPARE(scene.db.dump(), before);
}

// A cell may hold a number where the export writes text. Number, card, date and telephone are
// written as numeric cells here and must give the same values as text would.
void TestMaintenance::numbersAndDayNumbersAreRead()
{
    MaintenanceScene scene;
    const QString workbook = scene.file(QStringLiteral("numbers.xlsx"));
    // Spreadsheets count days from 30 December 1899, with the time of day as a fraction. 15 June
    // 2026 is day 46188, so noon is 46188.5.
    const double created = QDate(1899, 12, 30).daysTo(QDate(2026, 6, 15)) + 0.5; // noon
    {
        // A row as a spreadsheet program keeps it after editing: numbers as numbers, a date as a
        // day number.
        WorkbookWriter writer(workbook);
        QVERIFY(writer.addSheet(QStringLiteral("Sheet1")));
        const QStringList cells = customerCells(12);
        for (int c = 0; c < 25; ++c) {
            // Columns 0, 11, 16 and 22 are SERV_ID, CARD_ID, CREATE_DATE and SERV_NBR in the order
            // of customerCells; the other columns stay text.
            if (c == 0)
                QVERIFY(writer.writeNumber(0, c, 12));
            else if (c == 11)
                QVERIFY(writer.writeNumber(0, c, 2));
            else if (c == 16)
                QVERIFY(writer.writeNumber(0, c, created));
            else if (c == 22)
                QVERIFY(writer.writeNumber(0, c, 13800000001.0));
            else
                QVERIFY(writer.writeText(0, c, cells.at(c)));
        }
        QString error;
        QVERIFY(writer.close(&error));
    }
    QList<TService> customers;
    QString error;
    QVERIFY2(scene.data.ReadCustomerWorkbook(workbook, customers, &error), qPrintable(error));
    QCOMPARE(customers.size(), 1);
    QCOMPARE(customers.at(0).SERV_ID, 12);
    QCOMPARE(customers.at(0).CARD_ID, 2);
    QCOMPARE(DbDates::dateTime(customers.at(0).CREATE_DATE), QStringLiteral("2026-06-15 12:00:00"));
    // The telephone number is larger than a 32-bit integer holds and is kept as text, so it must
    // come back as plain digits, without an exponent or a decimal point.
    QCOMPARE(customers.at(0).SERV_NBR, QStringLiteral("13800000001"));
    // The birthday was written as text in the same row, so both forms of a date have to be
    // accepted side by side.
    QCOMPARE(DbDates::dateTime(customers.at(0).BIRTHDAY), QStringLiteral("1980-05-03 00:00:00"));
}

// The folder comes from a macro set by the build, joined to the file name as adjacent string
// literals. Both files are expected to hold the same customers.
void TestMaintenance::workbooksSavedBySpreadsheetProgramsAreRead_data()
{
    QTest::addColumn<QString>("file");
    // Made by LibreOffice Calc from customers.csv beside them: shared strings, numbers and
    // dates as day numbers in the .xlsx; the BIFF records of Excel 97-2003 in the .xls.
    QTest::newRow("xlsx saved by Calc") << QStringLiteral(TALVORI_TEST_DATA "/customers-calc.xlsx");
    QTest::newRow("legacy xls") << QStringLiteral(TALVORI_TEST_DATA "/customers-calc.xls");
}

// Covers files this program did not write. ReadCustomerWorkbook just fills the list, so the
// database isn't involved, and one set of expected values serves both formats.
void TestMaintenance::workbooksSavedBySpreadsheetProgramsAreRead()
{
    QFETCH(QString, file);
    MaintenanceScene scene;
    QList<TService> customers;
    QString error;
    QVERIFY2(scene.data.ReadCustomerWorkbook(file, customers, &error), qPrintable(error));
    QCOMPARE(customers.size(), 3);
    const TService &first = customers.at(0);
    QCOMPARE(first.SERV_ID, 101);
    QCOMPARE(first.SERV_NAME, QStringLiteral("张三"));
    QCOMPARE(DbDates::dateTime(first.BIRTHDAY), QStringLiteral("1980-05-03 00:00:00"));
    QCOMPARE(first.CARD_ID, 2);
    QCOMPARE(DbDates::dateTime(first.CREATE_DATE), QStringLiteral("2025-03-04 10:11:12"));
    QCOMPARE(first.STATE, QStringLiteral("G0A"));
    QCOMPARE(first.SERV_NBR, QStringLiteral("13800000101"));
    QCOMPARE(customers.at(1).SERV_NAME, QStringLiteral("李四"));
    QCOMPARE(customers.at(1).ADDRESS, QStringLiteral("上海市 徐汇区"));
    QCOMPARE(customers.at(2).SERV_ID, 103);
    // A customer whose state differs from the G0A of the first one must be read as well, with his
    // state kept.
    QCOMPARE(customers.at(2).STATE, QStringLiteral("G0X"));
}

// After an export the user is asked whether to open the workbook. No answer is queued for the menu
// export, so the offer is accepted and the recorded process start can be examined.
void TestMaintenance::exportIsOfferedToOpen()
{
    MaintenanceScene scene;
    addSomeRows(scene.fixture);
    scene.files.answers = {scene.file(QStringLiteral("菜牌"))}; // the extension is added
    scene.data.ExportMenu();
    const QString written = scene.file(QStringLiteral("菜牌.xlsx"));
    QVERIFY(QFileInfo::exists(written));
    QCOMPARE(scene.db.messages.shown.size(), 2);
    QCOMPARE(scene.db.messages.shown.at(1).buttons, MessageButton::Yes | MessageButton::No);
    QCOMPARE(scene.processes.starts.size(), 1);
    QCOMPARE(scene.processes.starts.at(0).program, QStringLiteral("xdg-open"));
    // The path is passed as a single argument, with the added extension, so it needs no quoting.
    QCOMPARE(scene.processes.starts.at(0).arguments, QStringList{written});

    // No confirmation, no workbook.
    scene.db.messages.clear();
    scene.db.messages.answers = {MessageButton::No};
    scene.files.answers = {scene.file(QStringLiteral("客户.xlsx"))};
    scene.data.ExportServices();
    QVERIFY(!QFileInfo::exists(scene.file(QStringLiteral("客户.xlsx"))));
    // Still the one dialog of the menu export: the question comes before the file dialog, so after
    // No the second queued file name is not asked for.
    QVERIFY(scene.files.saved.size() == 1);
}

// An import deletes the menu and writes it again, while bill lines go on referring to items by
// number. The numbers in the workbook must therefore be kept, not given out afresh.
void TestMaintenance::menuRoundTripKeepsIdsAndBillLineReferences()
{
    MaintenanceScene scene;
    RecordFixture &f = scene.fixture;
    // Made first and deleted below to leave a gap in the group numbers. Without gaps, an import
    // that numbered from 1 again would give the same numbers by chance.
    const int gone = f.group(QStringLiteral("旧类"));
    const int group = f.group(QStringLiteral("酒水"));
    const int sub = f.subgroup(group, QStringLiteral("啤酒"));
    RecordFixture::Item beer;
    beer.name = QStringLiteral("青岛啤酒");
    beer.price = 12.5;
    beer.subgroupId = sub;
    beer.quickKey = QStringLiteral("QD");
    beer.cost = 6.25;
    f.item(QStringLiteral("雪花"), 10, QStringLiteral("否"), sub);
    // Stands between the two items that stay. With items numbered 1, 2 and 3, deleting this one
    // leaves 1 and 3; renumbering would turn 3 into 2 and cut the bill line off from its item.
    const int dropped = f.item(QStringLiteral("停售"), 8, QStringLiteral("否"), sub);
    const int kept = f.item(beer);
    scene.db.exec(QStringLiteral("DELETE FROM RESOURCE_GROUP WHERE RESOURCE_GROUP_ID = :id"), {{"id", gone}});
    scene.db.exec(QStringLiteral("DELETE FROM RESOURCE WHERE RESOURCE_ID = :id"), {{"id", dropped}});
    const int type = f.roomType(QStringLiteral("大厅"));
    const int bill = f.openBill(f.booking(f.room(QStringLiteral("1号"), type), QDateTime(QDate(2026, 6, 15), QTime(18, 0))));
    // The bill line points at the item after the gap, the one whose number a renumbering import
    // would change.
    f.line(bill, kept, 3, f.method(QStringLiteral("正常")));
    // Every row of the three tables, a null told apart from an empty text.
    const QStringList catalogue{
        QStringLiteral("SELECT RESOURCE_GROUP_ID, GROUP_NAME, CREATE_DATE, STATE FROM RESOURCE_GROUP ORDER BY 1"),
        QStringLiteral("SELECT RESOURCE_GROUP_NEXT_ID, RESOURCE_GROUP_ID, GROUP_NEXT_NAME, CREATE_DATE, STATE "
                       "FROM RESOUCE_GROUP_NEXT ORDER BY 1"),
        QStringLiteral("SELECT RESOURCE_ID, RESOURCE_NAME, UNIT, UNIT_CHARGE, RESOURCE_GROUP_ID, CREATE_DATE, STATE_TIME, "
                       "STATE, FEE_FLAG, CB_CHARGE, QUICK_KEY FROM RESOURCE ORDER BY 1")};
    // Reads the three tables in a fixed order into one list, so the state before and after the
    // import can be compared in one step.
    auto rows = [&] {
        QStringList all;
        for (const QString &table : catalogue)
            all += scene.db.rows(table, QStringLiteral("|"));
        return all;
    };
    const QStringList before = rows();

    const QString workbook = scene.file(QStringLiteral("menu.xlsx"));
    QString error;
    QVERIFY2(scene.data.WriteMenuWorkbook(workbook, &error), qPrintable(error));
    const auto reader = WorkbookReader::open(workbook, &error);
    QVERIFY(reader);
    // One sheet for each table: groups, subgroups and items.
    QCOMPARE(reader->sheetNames(), (QStringList{QStringLiteral("Sheet1"), QStringLiteral("Sheet2"), QStringLiteral("Sheet3")}));

    scene.files.answers = {workbook};
    FileDialogSettings dialog;
    scene.data.ImportMenu(dialog);
    // The deleted group and item are not in the workbook, which leaves 1 group, 1 subgroup and 2
    // items.
    QCOMPARE(scene.db.messages.texts().last(), QStringLiteral("菜牌资料还原成功：大类 1 个，类别 1 个，项目 2 个。"));
    QCOMPARE(rows(), before);
    // The join finds the item through the number stored in the bill line; equal tables alone would
    // not show that the line still leads to the right item.
    QCOMPARE(scene.db.value(QStringLiteral("SELECT R.RESOURCE_NAME FROM BILL B JOIN RESOURCE R ON R.RESOURCE_ID = B.RESOURCE_ID")).toString(),
             QStringLiteral("青岛啤酒"));
    // New items are numbered above the kept ones.
    QCOMPARE(f.item(QStringLiteral("新品"), 9), kept + 1);
    QCOMPARE(scene.db.value(QStringLiteral("SELECT COUNT(*) FROM AUDIT_LOG WHERE ACTION = '还原菜牌资料'")).toInt(), 1);
}

// The fault is placed in the last of the three sheets. The existing menu must still be whole when
// it is found, even though groups and subgroups were read without complaint.
void TestMaintenance::aMenuTextWiderThanItsColumnChangesNothing()
{
    MaintenanceScene scene;
    addSomeRows(scene.fixture);
    const QString workbook = scene.file(QStringLiteral("menu.xlsx"));
    const QStringList group{QStringLiteral("1"), QStringLiteral("热菜"), QStringLiteral("2026-01-01 00:00:00"),
                            QStringLiteral("G0A")};
    const QStringList subgroup{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("川菜"),
                               QStringLiteral("2026-01-01 00:00:00"), QStringLiteral("G0A")};
    // An item whose name has 51 characters; the column holds 50.
    const QStringList item{QStringLiteral("1"), QString(51, u'菜'), QStringLiteral("份"), QStringLiteral("38"),
                           QStringLiteral("1"), QStringLiteral("2026-01-01 00:00:00"),
                           QStringLiteral("2026-01-01 00:00:00"), QStringLiteral("G0A")};
    // The sheets must come in the order groups, subgroups, items, since the import goes by sheet
    // and the error names Sheet3.
    writeTextWorkbook(workbook, {{group}, {subgroup}, {item}});
    const QString before = scene.db.dump();

    scene.files.answers = {workbook};
    FileDialogSettings dialog;
    scene.data.ImportMenu(dialog);

    QCOMPARE(scene.db.messages.shown.size(), 2);
    QCOMPARE(scene.db.messages.shown.at(1).text,
             QStringLiteral("还原菜牌资料失败，菜牌资料没有改动。\n"
                            "工作表 Sheet3 第 1 行 B 列（RESOURCE_NAME）：文字有 51 个字符，超过该列的 50 个字符。"));
    QCOMPARE(scene.db.dump(), before);
}

// The menu tables must be emptied and their numbering started again, even though the bill line
// from addSomeRows still refers to a dish.
void TestMaintenance::clearMenuEmptiesTheCatalogueAndNumbersFromOne()
{
    MaintenanceScene scene;
    addSomeRows(scene.fixture);
    // With a second group present, numbering that went on would give 3 to the next group instead
    // of the 1 expected at the end.
    scene.fixture.group(QStringLiteral("凉菜"));
    {
        // ClearMenu runs here inside a transaction that the caller opens and commits. The block
        // ends the guard before the counts below are read.
        TransactionGuard guard;
        QVERIFY(scene.data.ClearMenu());
        QVERIFY(guard.commit());
    }
    for (const char *table : {"RESOURCE", "RESOUCE_GROUP_NEXT", "RESOURCE_GROUP"})
        QCOMPARE(scene.fixture.count(QLatin1String(table)), 0);
    QCOMPARE(scene.fixture.group(QStringLiteral("新类")), 1);
}

// Runs the deletion twice, first refused and then accepted. A customer's comments are records of
// their own and must outlast him.
void TestMaintenance::deleteAllCustomersLeavesCommentsAndLinks()
{
    MaintenanceScene scene;
    addSomeRows(scene.fixture);
    scene.db.exec(QStringLiteral("INSERT INTO SERV_COMMENT (SERV_ID, CREATE_DATE, DEPICTION) VALUES (7, '2026-01-01 00:00:00', '常客')"));
    scene.db.messages.answers = {MessageButton::No};
    scene.data.DeleteAllCustomers();
    QCOMPARE(scene.fixture.count(QStringLiteral("SERVICE")), 1);

    // The queued No has been used up, so the second call goes through.
    scene.db.messages.clear();
    scene.data.DeleteAllCustomers();
    QCOMPARE(scene.db.messages.shown.size(), 2);
    QCOMPARE(scene.db.messages.shown.at(0).text, QStringLiteral("注意：确定删除所有客户资料吗？"));
    QCOMPARE(scene.db.messages.shown.at(1).text, QStringLiteral("清除成功！"));
    QCOMPARE(scene.db.messages.shown.at(1).caption, QString());
    QCOMPARE(scene.fixture.count(QStringLiteral("SERVICE")), 0);
    QCOMPARE(scene.fixture.count(QStringLiteral("SERV_COMMENT")), 1);
    // The audit entry records how many customers were deleted, here the one from addSomeRows.
    QCOMPARE(scene.db.value(QStringLiteral("SELECT DEPICTION FROM AUDIT_LOG WHERE ACTION = '删除客户资料'")).toString(),
             QStringLiteral("1 位客户"));
}

// Empties the working tables but leaves someone who can still sign in and administer the program.
// The result also fixes which tables are kept and that numbering starts again.
void TestMaintenance::clearDatabaseKeepsAdministrators()
{
    MaintenanceScene scene;
    RecordFixture &f = scene.fixture;
    addSomeRows(f);
    // Five accounts that differ in user name or in the last argument. "AB" stays because it
    // contains a capital A; "B", the small "a" and the null go; the account named admin stays in
    // spite of its "B".
    f.staff(QStringLiteral("boss"), QStringLiteral("老板"), QStringLiteral("1"), QStringLiteral("AB"));
    f.staff(QStringLiteral("clerk"), QStringLiteral("收银"), QStringLiteral("1"), QStringLiteral("B"));
    f.staff(QStringLiteral("lower"), QStringLiteral("小写"), QStringLiteral("1"), QStringLiteral("a"));
    f.staff(QStringLiteral("none"), QStringLiteral("无类"), QStringLiteral("1"), QVariant());
    f.staff(QStringLiteral("admin"), QStringLiteral("老管理员"), QStringLiteral("1"), QStringLiteral("B"));
    // Remembered because this command, unlike ClearMenu, leaves the subgroup table alone.
    const int subgroups = f.count(QStringLiteral("RESOUCE_GROUP_NEXT"));

    scene.db.messages.answers = {MessageButton::No};
    // Answering No also returns true: declining is not a failure, and the customer is still there
    // to prove that nothing was cleared.
    QVERIFY(scene.data.ClearDatabase());
    QCOMPARE(f.count(QStringLiteral("SERVICE")), 1);

    scene.db.messages.clear();
    QVERIFY(scene.data.ClearDatabase());
    QCOMPARE(scene.db.messages.shown.at(0).text, QStringLiteral("注意: 确定清空数据库吗？"));
    QCOMPARE(scene.db.messages.shown.at(0).caption, QStringLiteral("警告"));
    QCOMPARE(scene.db.messages.texts().last(), QStringLiteral("数据清空成功！"));
    QStringList staff;
    for (QSqlQuery q = scene.db.exec(QStringLiteral("SELECT VIP_MANAGER_USERID FROM VIP_MANAGER_TAB ORDER BY VIP_MANAGER_ID")); q.next();)
        staff.append(q.value(0).toString());
    // "0" is an account the test database already has. It stays together with the two accounts
    // that pass the rule, in the order of their numbers.
    QCOMPARE(staff, (QStringList{QStringLiteral("0"), QStringLiteral("boss"), QStringLiteral("admin")}));
    // The table name is passed as the failure text, so a table that was not emptied is named
    // directly.
    for (const char *table : {"SERVICE", "CARD", "DESTINE", "CONSUME", "BILL", "BILL_ACCOUNT", "PAY_BILL", "DO_METHOD",
                              "RESOURCE_GROUP", "RESOURCE", "ROOM_TYPE", "ROOM", "VIP_MANAGER_FUNCTION"})
        QVERIFY2(f.count(QLatin1String(table)) == 0, table);
    QCOMPARE(f.count(QStringLiteral("RESOUCE_GROUP_NEXT")), subgroups);
    QCOMPARE(f.count(QStringLiteral("VIP_DEPARTMENT")), 1);
    // One entry after two calls: the refused one must leave no trace in the audit log.
    QCOMPARE(scene.db.value(QStringLiteral("SELECT COUNT(*) FROM AUDIT_LOG WHERE ACTION = '清空数据库'")).toInt(), 1);
    QCOMPARE(f.roomType(QStringLiteral("新类型")), 1);
}

// Clearing goes through many tables, so a failure at one of them must undo what was already
// deleted from the others.
void TestMaintenance::aFailingClearDatabaseChangesNothing()
{
    MaintenanceScene scene;
    addSomeRows(scene.fixture);
    // Takes away a table that the clearing needs, which makes one of its statements fail. The dump
    // is taken after this, so the missing table itself doesn't count as a difference.
    scene.db.exec(QStringLiteral("DROP TABLE RESOURCE_REPORT"));
    const QString before = scene.db.dump();
    QVERIFY(!scene.data.ClearDatabase());
    QCOMPARE(scene.db.dump(), before);
    QVERIFY(scene.db.messages.texts().last().contains(QStringLiteral("RESOURCE_REPORT")));
}

// Front desks hold the data directory shared and a restore holds it exclusively. The steps walk
// through the conflicts between the two modes, with three lock objects standing for three
// programs.
void TestMaintenance::dataDirectoryLockModes()
{
    QTemporaryDir dir;
    // Neither "new" nor "data" exists yet, so the first lock has to create both levels.
    const QString folder = dir.filePath(QStringLiteral("new/data"));
    DataDirectoryLock firstDesk(folder), secondDesk(folder), restore(folder);
    using Mode = DataDirectoryLock::Mode;
    using Result = DataDirectoryLock::Result;
    // Front desks share the directory (the folder is made for the first).
    QCOMPARE(firstDesk.lock(Mode::Shared, std::chrono::milliseconds(0)), Result::Locked);
    QCOMPARE(secondDesk.lock(Mode::Shared, std::chrono::milliseconds(0)), Result::Locked);
    // The restore waits as long as it was told, then gives up.
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(restore.lock(Mode::Exclusive, std::chrono::milliseconds(300)), Result::Held);
    // Held must be reported after the full waiting time; giving up at once would make a restore
    // fail although a desk was just about to close.
    QVERIFY(waited.elapsed() >= 300);
    firstDesk.unlock();
    // One desk has gone but the other still holds its share, so the restore is refused. A time of
    // 0 means a single try without waiting.
    QCOMPARE(restore.lock(Mode::Exclusive, std::chrono::milliseconds(0)), Result::Held);
    secondDesk.unlock();
    QCOMPARE(restore.lock(Mode::Exclusive, std::chrono::milliseconds(0)), Result::Locked);
    // While it restores, no front desk starts.
    QCOMPARE(firstDesk.lock(Mode::Shared, std::chrono::milliseconds(100)), Result::Held);
    restore.unlock();
    // The same object was refused a moment ago; a failed try must not keep it from locking later.
    QCOMPARE(firstDesk.lock(Mode::Shared, std::chrono::milliseconds(0)), Result::Locked);
}

// Runs without a GUI application object: dialogs, boxes, wait window and process starts are all
// scripted in the scene, so no display is needed.
QTEST_GUILESS_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
