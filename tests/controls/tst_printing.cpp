/*
 * Prints small jobs through TPrintObj and checks them by reading the PDF back, so the assertions
 * are about what lands on the page. Most tests draw into a PdfPrintTarget that writes one job.pdf;
 * the last two hand TPrintObj a QtPrintTarget with a PDF folder instead. A job runs BeginDoc, then
 * texts and page breaks, then EndDoc, whose outcome tells whether a file is to be expected. The
 * application state and the settings files are shared by the whole process, so each test depends
 * on init setting them up afresh and cleanup clearing them.
 */
#include "PrintObj.h"
#include "Settings.h"

#include "AppState.h"
#include "FixedClock.h"
#include "PdfPrintTarget.h"
#include "PdfText.h"
#include "ScriptedModalRunner.h"

#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// TPrintObj on the printing seam: texts at millimetre positions read back from the PDF, the
// offsets file, and the production target's PDF folder and preview.
class TestPrinting : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, and init and cleanup around each test function, or around each row
    // of a data-driven one.
    void initTestCase();
    void init();
    void cleanup();

    void textsSitAtTheirMillimetres();
    void pagesFollowNewPage();
    void settingsFileCreatedInTheUserFolder();
    void offsetsMoveEveryText_data();
    void offsetsMoveEveryText();
    void badSettingsPrintNothing_data();
    void badSettingsPrintNothing();
    void clippedTextStaysInItsColumn();
    void noPrinter();
    void pdfFolderGetsOneFilePerJob();
    void previewShowsTheJobBeforePrinting();

private:
    void writeSettings(const QByteArray &content);
    // Prints the texts of the job (one page) and reads the PDF back.
    PdfText::Document printJob(const QList<std::pair<QString, QPointF>> &texts);

    // Replaced by init, which deletes the previous test's folder with its PDFs and settings.
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<PdfPrintTarget> pdf;
    // Stands still, so two jobs of one test fall in the same second and file names can be compared
    // exactly. The application state points at it until cleanup.
    FixedClock clock{QDateTime(QDate(2026, 6, 15), QTime(20, 30, 5))};
};

namespace {

const QString Config = QStringLiteral("config.txt");
// pdftotext measures a word's top from the font's ascent, which need not be Qt's exactly.
constexpr double Tolerance = 0.6;

// Worked out on each call: a constant here would be initialised before initTestCase has redirected
// the configuration folder.
QString userSettingsFile()
{
    return QDir(TalvoriSettings::configDirectory()).filePath(Config);
}

} // namespace

void TestPrinting::initTestCase()
{
    // The tests write and delete the per-user config.txt: never the real one of whoever runs them.
    static QTemporaryDir home;
    // Has to come before the first look-up of the configuration folder. The folder is static
    // because a plain local would be deleted when this function returns, while the tests still use
    // its path.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
}

void TestPrinting::init()
{
    folder = std::make_unique<QTemporaryDir>();
    appState() = AppState();
    appState().clock = &clock;
    // Set before writeSettings, which builds its path from it. QTemporaryDir makes only the folder
    // itself, so bin has to be created.
    appState().ExeDir = folder->filePath(QStringLiteral("bin"));
    QDir().mkpath(appState().ExeDir);
    pdf = std::make_unique<PdfPrintTarget>(folder->filePath(QStringLiteral("job.pdf")));
    // Zero offsets: unless a test writes others, texts print at the positions they are given.
    writeSettings("X=0\nY=0\n");
}

void TestPrinting::cleanup()
{
    // Also drops the pointer to the modal runner, a local of the preview test that no longer
    // exists by now.
    appState() = AppState();
    // Printing can create this file, and one left behind would carry over into later tests. If
    // there is none, the failed removal is ignored.
    QFile::remove(userSettingsFile());
}

// Replaces the settings in the program's folder; the file is closed on return, before any print
// reads it. A failing QVERIFY leaves only this helper: the test is marked failed, but its caller
// goes on.
void TestPrinting::writeSettings(const QByteArray &content)
{
    QFile file(QDir(appState().ExeDir).filePath(Config));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Reports failure through the document's error text, because QVERIFY expands to a plain return and
// cannot be used in a function that returns a value. Callers check ok() before anything else.
PdfText::Document TestPrinting::printJob(const QList<std::pair<QString, QPointF>> &texts)
{
    // Without this, a job that wrote nothing could pass by way of an earlier job's file.
    QFile::remove(pdf->path);
    PdfText::Document failed;
    failed.error = QStringLiteral("the job was not printed");
    TPrintObj print(*pdf);
    if (!print.BeginDoc(QStringLiteral("test")))
        return failed;
    for (const auto &[text, at] : texts)
        if (!print.PrintText(text, Config, at.x(), at.y(), 12))
            break;
    if (print.EndDoc() != PrintOutcome::Printed)
        return failed;
    return PdfText::read(pdf->path);
}

void TestPrinting::textsSitAtTheirMillimetres()
{
    const PdfText::Document doc = printJob({{QStringLiteral("客户结帐明细单"), {40, 10}},
                                            {QStringLiteral("帐号 ACC NO:1234567.50"), {60, 23}},
                                            {QStringLiteral("合计:396.00(元)"), {15, 82}}});
    QVERIFY2(doc.ok(), qPrintable(doc.error));
    QCOMPARE(doc.pages, 1);
    // A4 upright, in millimetres.
    QVERIFY(std::abs(doc.pageWidth - 210) < 0.5 && std::abs(doc.pageHeight - 297) < 0.5);

    const auto title = doc.first(QStringLiteral("客户结帐明细单"));
    // This text contains blanks, so it is found by single words; lineText then gives the whole
    // line at that word's height.
    const auto account = doc.first(QStringLiteral("ACC"));
    const auto total = doc.first(QStringLiteral("合计:396.00(元)"));
    QVERIFY(title && account && total);
    // Digits and Latin letters come back as plain text: the print font is not shaped.
    QCOMPARE(doc.lineText(1, account->top), QStringLiteral("帐号 ACC NO:1234567.50"));
    QVERIFY2(std::abs(title->top - 10) < Tolerance, qPrintable(QString::number(title->top)));
    QVERIFY(std::abs(account->top - 23) < Tolerance);
    QVERIFY(std::abs(total->top - 82) < Tolerance);
    // Every text starts the same small lead right of its position.
    const double lead = total->left - 15;
    // The lead is measured on one text and then expected of the others. Were the total to start at
    // 16.5, the lead would be 1.5, and the title would have to start at 41.5 and the account label
    // at 61.5, each within 0.2.
    QVERIFY2(lead > 0 && lead < 12, qPrintable(QString::number(lead)));
    QVERIFY(std::abs(title->left - 40 - lead) < 0.2);
    QVERIFY(std::abs(doc.first(QStringLiteral("帐号"))->left - 60 - lead) < 0.2);
}

void TestPrinting::pagesFollowNewPage()
{
    QFile::remove(pdf->path);
    TPrintObj print(*pdf);
    QVERIFY(print.BeginDoc(QStringLiteral("帐单12")));
    QCOMPARE(pdf->lastDocumentName, QStringLiteral("帐单12"));
    QVERIFY(print.PrintText(QStringLiteral("第一页"), Config, 15, 20, 12));
    QVERIFY(print.NewPage());
    QVERIFY(print.PrintText(QStringLiteral("第二页"), Config, 15, 52, 12));
    QCOMPARE(print.PageCount(), 2);
    QVERIFY(std::abs(print.PageBottom() - 297) < 0.5);
    // Only a range is checked, as the exact height depends on the font's metrics.
    QVERIFY(print.TextHeight(12) > 3 && print.TextHeight(12) < 7);
    QCOMPARE(print.EndDoc(), PrintOutcome::Printed);
    QVERIFY(!print.Printing());
    // Two pages still make one job.
    QCOMPARE(pdf->jobs, 1);

    const PdfText::Document doc = PdfText::read(pdf->path);
    QVERIFY2(doc.ok(), qPrintable(doc.error));
    QCOMPARE(doc.pages, 2);
    const auto first = doc.first(QStringLiteral("第一页"));
    const auto second = doc.first(QStringLiteral("第二页"));
    QVERIFY(first && second);
    QCOMPARE(first->page, 1);
    QCOMPARE(second->page, 2);
    // Heights start again at the top of each page.
    QVERIFY(std::abs(second->top - 52) < Tolerance);

    // A text outside a job is refused.
    QVERIFY(!print.PrintText(QStringLiteral("x"), Config, 1, 1, 12));
    QVERIFY(!print.NewPage());
    QCOMPARE(print.EndDoc(), PrintOutcome::Failed);
}

void TestPrinting::settingsFileCreatedInTheUserFolder()
{
    // The program's folder has no config.txt (and is seldom writable): the per-user one is made.
    QFile::remove(QDir(appState().ExeDir).filePath(Config));
    QFile::remove(userSettingsFile());
    // Neither file exists at this point, and the answer is the per-user path.
    QCOMPARE(TPrintObj::SettingsFilePath(Config), userSettingsFile());

    const PdfText::Document doc = printJob({{QStringLiteral("客户"), {15, 16}}});
    QVERIFY2(doc.ok(), qPrintable(doc.error));
    QFile created(userSettingsFile());
    QVERIFY(created.open(QIODevice::ReadOnly));
    QCOMPARE(created.readAll(), QByteArray("X=0\nY=0\n"));
    QVERIFY(!QFile::exists(QDir(appState().ExeDir).filePath(Config)));

    // Once the program's folder holds one, that one is read.
    writeSettings("X=3\nY=4\n");
    // Both files exist now, so this shows which one wins. The values 3 and 4 differ from the zeros
    // in the per-user file, so reading the wrong one would be noticed.
    QCOMPARE(TPrintObj::SettingsFilePath(Config), QDir(appState().ExeDir).filePath(Config));
    const auto offsets = TPrintObj::ReadOffsets(Config);
    QVERIFY(offsets);
    QCOMPARE(offsets->X, 3);
    QCOMPARE(offsets->Y, 4);
}

void TestPrinting::offsetsMoveEveryText_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("down");
    QTest::newRow("X=5") << QByteArray("X=5\nY=0\n") << 5.0 << 0.0;
    QTest::newRow("Y=3, blanks and CRLF") << QByteArray("X = 0\r\nY= 3\r\n") << 0.0 << 3.0;
    // Y stands before X here, so the order of the lines is covered as well. Negative values move
    // texts left and up.
    QTest::newRow("negative") << QByteArray("Y=-2\nX=-4\n") << -4.0 << -2.0;
}

// Compares two prints of the same texts, so the font's lead and ascent cancel out and 0.1 is
// enough tolerance. With X=-4, a word that started at 16.5 has to start at 12.5.
void TestPrinting::offsetsMoveEveryText()
{
    QFETCH(QByteArray, settings);
    QFETCH(double, right);
    QFETCH(double, down);
    const QList<std::pair<QString, QPointF>> texts{{QStringLiteral("甲一"), {15, 23}},
                                                   {QStringLiteral("乙二"), {60, 23}},
                                                   {QStringLiteral("丙三"), {89, 143}}};
    const PdfText::Document before = printJob(texts);
    QVERIFY2(before.ok(), qPrintable(before.error));
    writeSettings(settings);
    const PdfText::Document after = printJob(texts);
    QVERIFY2(after.ok(), qPrintable(after.error));
    // None of the texts contains a blank, so each comes back as one word.
    QCOMPARE(after.words.size(), texts.size());
    for (const auto &[text, at] : texts) {
        const auto was = before.first(text);
        const auto is = after.first(text);
        QVERIFY(was && is);
        QVERIFY2(std::abs(is->left - was->left - right) < 0.1, qPrintable(text));
        QVERIFY2(std::abs(is->top - was->top - down) < 0.1, qPrintable(text));
    }
}

void TestPrinting::badSettingsPrintNothing_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::newRow("X not a whole number") << QByteArray("X=1.5\nY=0\n");
    QTest::newRow("X a word") << QByteArray("X=abc\nY=0\n");
    QTest::newRow("Y missing") << QByteArray("X=0\n");
    // Empty content is a marker for the test below, not an empty file to be written.
    QTest::newRow("unreadable") << QByteArray();
}

void TestPrinting::badSettingsPrintNothing()
{
    QFETCH(QByteArray, settings);
    if (settings.isEmpty()) {
        // A folder where the file should be cannot be read as one.
        QFile::remove(QDir(appState().ExeDir).filePath(Config));
        // The file init wrote had to go first, as mkdir fails where the name is taken.
        QVERIFY(QDir(appState().ExeDir).mkdir(Config));
    } else {
        writeSettings(settings);
    }
    QFile::remove(pdf->path);
    TPrintObj print(*pdf);
    // Succeeds even with bad settings: the settings file is named only when a text is printed, so
    // the failure shows there.
    QVERIFY(print.BeginDoc(QStringLiteral("test")));
    QVERIFY(!print.PrintText(QStringLiteral("客户结帐明细单"), Config, 40, 10, 12));
    // The job is spoilt: nothing reaches the printer, not even the texts before the failure.
    QCOMPARE(print.EndDoc(), PrintOutcome::Failed);
    // init made a new target for this row, so the count started at zero.
    QCOMPARE(pdf->jobs, 0);
    QVERIFY(!QFile::exists(pdf->path));
}

void TestPrinting::clippedTextStaysInItsColumn()
{
    QFile::remove(pdf->path);
    TPrintObj print(*pdf);
    QVERIFY(print.BeginDoc(QStringLiteral("test")));
    const QString name = QStringLiteral("特级清蒸东星斑配秘制豉油与时令蔬菜拼盘");
    // The last argument limits the width: 26 + 35 = 61, just short of the price at 62.
    QVERIFY(print.PrintText(name, Config, 26, 52, 12, 35));
    QVERIFY(print.PrintText(QStringLiteral("88.00"), Config, 62, 52, 12));
    QCOMPARE(print.EndDoc(), PrintOutcome::Printed);
    const PdfText::Document doc = PdfText::read(pdf->path);
    QVERIFY2(doc.ok(), qPrintable(doc.error));
    // Looked up by its first characters, since where the name is cut depends on the font.
    const auto shown = doc.first(QStringLiteral("特级"));
    const auto price = doc.first(QStringLiteral("88.00"));
    QVERIFY(shown && price);
    // Cut with an ellipsis (three dots once normalised), keeping the start of the name.
    const QString kept = QString(shown->text).remove(QStringLiteral("..."));
    QVERIFY2(kept.size() < name.size() && kept.size() > 3 && name.startsWith(kept), qPrintable(shown->text));
    QVERIFY2(shown->right < price->left, qPrintable(QStringLiteral("%1 %2").arg(shown->right).arg(price->left)));
}

void TestPrinting::noPrinter()
{
    pdf->noPrinter = true;
    TPrintObj print(*pdf);
    QVERIFY(!print.BeginDoc(QStringLiteral("test")));
    // With no job begun, the later calls have to refuse as well, so a caller that ignores BeginDoc
    // still gets Failed at the end.
    QVERIFY(!print.PrintText(QStringLiteral("x"), Config, 1, 1, 12));
    QCOMPARE(print.EndDoc(), PrintOutcome::Failed);

    // The production target without a default printer, a PDF folder or a preview.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("this machine has a default printer");
    // QSKIP leaves the function, so this is reached only on a machine where the target has nowhere
    // to print.
    QtPrintTarget plain;
    QVERIFY(!plain.openPrinter(QStringLiteral("test")));
}

void TestPrinting::pdfFolderGetsOneFilePerJob()
{
    // Neither level of this path exists yet; the target has to create both.
    const QString pdfFolder = folder->filePath(QStringLiteral("receipts/desk1"));
    QtPrintTarget target(PrintSettings{.preview = false, .pdfDirectory = pdfFolder});
    for (int job = 0; job < 2; ++job) {
        TPrintObj print(target);
        QVERIFY(print.BeginDoc(QStringLiteral("帐单/12")));
        QVERIFY(print.PrintText(QStringLiteral("第%1次").arg(job + 1), Config, 15, 20, 12));
        QCOMPARE(print.EndDoc(), PrintOutcome::Printed);
    }
    const QStringList files = QDir(pdfFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    // The name keeps no path separator; the second job of the same second gets a number.
    QCOMPARE(files, QStringList({QStringLiteral("帐单_12-20260615-203005-2.pdf"),
                                 QStringLiteral("帐单_12-20260615-203005.pdf")}));
    // Sorted by name, "-" comes before ".", so the numbered file of the second job is listed first
    // and the first job's file is at index 1.
    QVERIFY(PdfText::read(QDir(pdfFolder).filePath(files.at(1))).first(QStringLiteral("第1次")));
    QVERIFY(PdfText::read(QDir(pdfFolder).filePath(files.at(0))).first(QStringLiteral("第2次")));
    // The restaurant's receipts are the user's only: the folder made for them and every file.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // Only the bits for group and others are compared; the owner's are left open.
    QCOMPARE(QFile::permissions(pdfFolder) & others, QFileDevice::Permissions());
    for (const QString &file : files)
        QCOMPARE(QFile::permissions(QDir(pdfFolder).filePath(file)),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

void TestPrinting::previewShowsTheJobBeforePrinting()
{
    ScriptedModalRunner runner;
    appState().modalRunner = &runner;
    const QString pdfFolder = folder->filePath(QStringLiteral("preview"));
    QtPrintTarget target(PrintSettings{.preview = true, .pdfDirectory = pdfFolder});
    int previewPages = 0;
    // Return values are ignored because EndDoc reports the outcome of the whole job.
    const auto job = [&] {
        TPrintObj print(target);
        if (!print.BeginDoc(QStringLiteral("预览")))
            return PrintOutcome::Failed;
        print.PrintText(QStringLiteral("第一页"), Config, 15, 20, 12);
        print.NewPage();
        print.PrintText(QStringLiteral("第二页"), Config, 15, 52, 12);
        return print.EndDoc();
    };
    const auto previewOf = [&](QDialog &dialog) {
        auto *preview = dialog.findChild<QPrintPreviewWidget *>();
        // Counted while the dialog is open. Any other kind of dialog gives -1, which fails the
        // comparison with 2 below.
        previewPages = preview && qobject_cast<QPrintPreviewDialog *>(&dialog) ? preview->pageCount() : -1;
        return preview;
    };

    // Closed without printing: no error, no file.
    runner.steps.append([&](QDialog &dialog) {
        previewOf(dialog);
        return int(QDialog::Rejected);
    });
    // The step is queued before the job runs, because the dialog is answered while the job is
    // still being printed.
    QCOMPARE(job(), PrintOutcome::Cancelled);
    QCOMPARE(previewPages, 2);
    QVERIFY(QDir(pdfFolder).entryList({QStringLiteral("*.pdf")}).isEmpty());

    // Printed from the preview (its print button prints the previewed job and accepts).
    runner.steps.append([&](QDialog &dialog) {
        // The script has to print by itself: returning Accepted only gives the dialog's result.
        if (QPrintPreviewWidget *preview = previewOf(dialog))
            preview->print();
        return int(QDialog::Accepted);
    });
    QCOMPARE(job(), PrintOutcome::Printed);
    const QStringList files = QDir(pdfFolder).entryList({QStringLiteral("*.pdf")});
    // Exactly one file: the cancelled job before it left none.
    QCOMPARE(files.size(), 1);
    const PdfText::Document doc = PdfText::read(QDir(pdfFolder).filePath(files.first()));
    QVERIFY2(doc.ok(), qPrintable(doc.error));
    QCOMPARE(doc.pages, 2);
    QVERIFY(doc.first(QStringLiteral("第二页")));
}

// With Qt Widgets in the build this creates the QApplication that the preview dialog needs. The
// moc file is included because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
