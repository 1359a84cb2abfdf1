// What a workbook from outside may cost: archive bombs, too many rows, endless cells and legacy
// workbooks that declare more than they hold are refused quickly, in little memory, and an
// import of one changes nothing. The workbooks are made here, byte by byte.
#include "MaintenanceFixture.h"

#include "Workbook.h"

#include <QElapsedTimer>

#include <sys/resource.h>
#include <zlib.h>

namespace {

// Raw deflate of one piece, ending on a full flush (or as the last piece): such pieces do not
// refer to each other, so a piece may be repeated to unpack to as much as one likes.
QByteArray deflatePiece(const QByteArray &data, bool last)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        qFatal("deflateInit2");
    QByteArray out(int(deflateBound(&z, uLong(data.size())) + 64), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int result = deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH);
    if (result != (last ? Z_STREAM_END : Z_OK))
        qFatal("deflate");
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}

void put16(QByteArray &to, quint32 v)
{
    to.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}

void put32(QByteArray &to, quint32 v)
{
    put16(to, v & 0xffff);
    put16(to, v >> 16);
}

// A zip archive written by hand, so that a part may say what it likes about its size.
class Zip {
public:
    // A part deflated whole.
    void add(const QByteArray &name, const QByteArray &data)
    {
        addPacked(name, deflatePiece(data, true), quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()),
                                                                uInt(data.size()))),
                  quint64(data.size()), quint64(data.size()));
    }
    // A part of `head`, `body` `times` over and `tail`, packed once each; its size as declared.
    void addRepeated(const QByteArray &name, const QByteArray &head, const QByteArray &body, qint64 times,
                     const QByteArray &tail, qint64 declared = -1)
    {
        const auto crcOf = [](const QByteArray &d) {
            return crc32(0, reinterpret_cast<const Bytef *>(d.constData()), uInt(d.size()));
        };
        QByteArray packed = deflatePiece(head, false);
        const QByteArray packedBody = deflatePiece(body, false);
        uLong crc = crcOf(head);
        for (qint64 i = 0; i < times; ++i) {
            packed += packedBody;
            crc = crc32_combine(crc, crcOf(body), z_off_t(body.size()));
        }
        packed += deflatePiece(tail, true);
        crc = crc32_combine(crc, crcOf(tail), z_off_t(tail.size()));
        const quint64 size = quint64(head.size()) + quint64(body.size()) * quint64(times) + quint64(tail.size());
        addPacked(name, packed, quint32(crc), size, declared < 0 ? size : quint64(declared));
    }

    QByteArray bytes() const
    {
        QByteArray all = local;
        const quint32 at = quint32(all.size());
        all += central;
        put32(all, 0x06054b50);
        put16(all, 0);
        put16(all, 0);
        put16(all, quint32(entries));
        put16(all, quint32(entries));
        put32(all, quint32(central.size()));
        put32(all, at);
        put16(all, 0);
        return all;
    }

    void save(const QString &file) const
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes()), qint64(bytes().size()));
    }

private:
    void addPacked(const QByteArray &name, const QByteArray &packed, quint32 crc, quint64 actual, quint64 declared)
    {
        Q_UNUSED(actual);
        const quint32 offset = quint32(local.size());
        const auto header = [&](QByteArray &to, bool centralEntry) {
            put32(to, centralEntry ? 0x02014b50 : 0x04034b50);
            if (centralEntry)
                put16(to, 20);
            put16(to, 20);
            put16(to, 0);
            put16(to, 8); // deflate
            put16(to, 0);
            put16(to, 0x21);
            put32(to, crc);
            put32(to, quint32(packed.size()));
            put32(to, quint32(declared));
            put16(to, quint32(name.size()));
            put16(to, 0);
            if (centralEntry) {
                put16(to, 0);
                put16(to, 0);
                put16(to, 0);
                put32(to, 0);
                put32(to, offset);
            }
            to += name;
        };
        header(local, false);
        local += packed;
        header(central, true);
        ++entries;
    }

    QByteArray local;
    QByteArray central;
    int entries = 0;
};

// The parts around one sheet "Sheet1".
void addWorkbookParts(Zip &zip)
{
    zip.add("[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>");
    zip.add("_rels/.rels", "<?xml version=\"1.0\"?><Relationships><Relationship Id=\"rId1\" "
                           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                           "Target=\"xl/workbook.xml\"/></Relationships>");
    zip.add("xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns:r=\"r\"><sheets><sheet name=\"Sheet1\" "
                               "sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    zip.add("xl/_rels/workbook.xml.rels", "<?xml version=\"1.0\"?><Relationships><Relationship Id=\"rId1\" "
                                          "Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
}

const QByteArray SheetHead = "<?xml version=\"1.0\"?><worksheet><sheetData>";
const QByteArray SheetTail = "</sheetData></worksheet>";

// 1 MiB of a sheet that packs about 1000 to 1: rows far apart (blanks between elements are
// allowed, and pack best).
QByteArray rowsOfOneMebibyte()
{
    const QByteArray row = "<row><c t=\"inlineStr\"><is><t>1</t></is></c></row>";
    QByteArray body;
    for (int i = 0; i < 4; ++i)
        body += row + QByteArray((1 << 18) - row.size(), ' ');
    return body;
}

qint64 peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Reads every sheet the way the import does, counting rows; the reader's error, or empty.
QString readAll(const QString &file, int *rows = nullptr)
{
    QString error;
    const std::unique_ptr<WorkbookReader> reader = WorkbookReader::open(file, &error);
    if (!reader)
        return error;
    int count = 0;
    for (const QString &sheet : reader->sheetNames())
        if (!reader->readSheet(sheet, [&](int, const WorkbookRow &) { return ++count, true; }, &error))
            return error;
    if (rows)
        *rows = count;
    return QString();
}

QByteArray legacyWorkbook()
{
    QFile file(QStringLiteral(TALVORI_TEST_DATA "/customers-calc.xls"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One field of a record: at `offset` of its data, `bytes` long.
struct Field {
    int offset;
    quint32 value;
    int bytes;
};

// The legacy workbook with fields of its record of `type` and `size` patched.
QByteArray patchedLegacyWorkbook(quint16 type, quint16 size, const QList<Field> &fields)
{
    QByteArray data = legacyWorkbook();
    QByteArray mark;
    put16(mark, type);
    put16(mark, size);
    const qsizetype at = data.indexOf(mark);
    if (at < 0)
        qFatal("no record %x in the legacy workbook", type);
    for (const Field &field : fields)
        for (int i = 0; i < field.bytes; ++i)
            data[at + 4 + field.offset + i] = char((field.value >> (8 * i)) & 0xff);
    return data;
}

} // namespace

class TestWorkbookLimits : public QObject {
    Q_OBJECT

private slots:
    void bombsAreRefusedAtOnce_data();
    void bombsAreRefusedAtOnce();
    void aBombImportChangesNothing();
    void tooManyRows();
    void endlessCellAndFarColumn_data();
    void endlessCellAndFarColumn();
    void legacyWorkbookDeclaringTooMuch_data();
    void legacyWorkbookDeclaringTooMuch();
};

void TestWorkbookLimits::bombsAreRefusedAtOnce_data()
{
    QTest::addColumn<qint64>("times");    // MiB the sheet unpacks to
    QTest::addColumn<qint64>("declared"); // what the archive says it unpacks to; -1: the truth
    QTest::addColumn<QString>("named");
    // A 3 MB workbook whose sheet unpacks to 3 GiB, saying so.
    QTest::newRow("3 GiB, told") << qint64(3072) << qint64(-1) << QStringLiteral("超过 256 MB 的上限");
    // The same, saying it is small.
    QTest::newRow("3 GiB, told 2 MB") << qint64(3072) << qint64(2 << 20) << QStringLiteral("比记录的大小");
    // Within the size limit, but 1000 to 1.
    QTest::newRow("100 MiB packed 1000:1") << qint64(100) << qint64(-1) << QStringLiteral("超过 200 倍的上限");
}

void TestWorkbookLimits::bombsAreRefusedAtOnce()
{
    QFETCH(qint64, times);
    QFETCH(qint64, declared);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bomb.xlsx"));
    Zip zip;
    addWorkbookParts(zip);
    zip.addRepeated("xl/worksheets/sheet1.xml", SheetHead, rowsOfOneMebibyte(), times, SheetTail, declared);
    zip.save(file);
    QVERIFY(QFileInfo(file).size() < (qint64(4) << 20));

    const qint64 memoryBefore = peakMegabytes();
    QElapsedTimer clock;
    clock.start();
    const QString error = readAll(file);
    QVERIFY2(error.contains(named), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("工作表 Sheet1")), qPrintable(error));
    // Refused at once, in the memory the reader always needs.
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(peakMegabytes() - memoryBefore < 100, qPrintable(QString::number(peakMegabytes() - memoryBefore)));
    QVERIFY2(peakMegabytes() < 400, qPrintable(QString::number(peakMegabytes())));
}

void TestWorkbookLimits::aBombImportChangesNothing()
{
    MaintenanceScene scene;
    scene.fixture.customer(7, QStringLiteral("王五"), QStringLiteral("13900000007"));
    const QString file = scene.file(QStringLiteral("客户.xlsx"));
    Zip zip;
    addWorkbookParts(zip);
    zip.addRepeated("xl/worksheets/sheet1.xml", SheetHead, rowsOfOneMebibyte(), 3072, SheetTail);
    zip.save(file);
    const QString before = scene.db.dump();

    scene.files.answers = {file};
    FileDialogSettings dialog;
    scene.data.ImportServices(dialog);

    QCOMPARE(scene.db.messages.shown.size(), 2); // the warning, then the refusal
    const QString text = scene.db.messages.shown.at(1).text;
    QVERIFY2(text.startsWith(QStringLiteral("还原客户资料失败，客户资料没有改动。\n工作表 Sheet1 解压后超过 256 MB 的上限")),
             qPrintable(text));
    QCOMPARE(scene.db.dump(), before);
}

void TestWorkbookLimits::tooManyRows()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rows.xlsx"));
    const auto write = [&](int rows) {
        QByteArray body;
        for (int r = 1; r <= rows; ++r)
            body += "<row r=\"" + QByteArray::number(r) + "\"><c><v>1</v></c></row>";
        Zip zip;
        addWorkbookParts(zip);
        zip.addRepeated("xl/worksheets/sheet1.xml", SheetHead, body, 1, SheetTail);
        zip.save(file);
    };
    write(WorkbookLimits::MaxRows);
    int rows = 0;
    QCOMPARE(readAll(file, &rows), QString());
    QCOMPARE(rows, WorkbookLimits::MaxRows);
    write(WorkbookLimits::MaxRows + 1);
    QCOMPARE(readAll(file), QStringLiteral("工作簿超过 200000 行的上限（工作表 Sheet1 第 200001 行），工作簿未读入。"));
}

void TestWorkbookLimits::endlessCellAndFarColumn_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QString>("named");
    const QByteArray longName(100000, 'x');
    QTest::newRow("a name of 100,000 characters")
        << QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>" + longName
                      + "</t></is></c></row>")
        << QStringLiteral("工作表 Sheet1 的单元格 B1 超过 32767 个字符的上限");
    // Letters that do not pack well, so that the text itself is what is refused.
    QByteArray endless(8 << 20, Qt::Uninitialized);
    quint32 seed = 1;
    for (char &c : endless)
        c = char('a' + (seed = seed * 1103515245 + 12345) % 26);
    QTest::newRow("a text of 8 MB without an end")
        << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + endless)
        << QStringLiteral("中有一段超过 1.0 MB 的文字或标记");
    QTest::newRow("a column beyond XFD") << QByteArray("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")
                                         << QStringLiteral("超出了最后一列 XFD");
    QTest::newRow("a column of many letters") << QByteArray("<row r=\"1\"><c r=\"ZZZZZZZZZZ1\"><v>1</v></c></row>")
                                              << QStringLiteral("超出了最后一列 XFD");
    QTest::newRow("a row number below 1") << QByteArray("<row r=\"-5\"><c><v>1</v></c></row>")
                                          << QStringLiteral("行号 -5");
}

void TestWorkbookLimits::endlessCellAndFarColumn()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cells.xlsx"));
    Zip zip;
    addWorkbookParts(zip);
    zip.add("xl/worksheets/sheet1.xml", SheetHead + sheet + SheetTail);
    zip.save(file);
    const QString error = readAll(file);
    QVERIFY2(error.contains(named), qPrintable(error));
}

void TestWorkbookLimits::legacyWorkbookDeclaringTooMuch_data()
{
    QTest::addColumn<QByteArray>("workbook");
    QTest::addColumn<QString>("named");
    QTest::newRow("as saved") << legacyWorkbook() << QString();
    // The DIMENSION record of the sheet: last row + 1 at 4 (4 bytes), last column + 1 at 10.
    QTest::newRow("65536 rows by 256 columns") << patchedLegacyWorkbook(0x0200, 14, {{4, 65536, 4}, {10, 256, 2}})
                                               << QStringLiteral("声明了超过 4000000 个单元格（上限）");
    QTest::newRow("rows by columns past 32 bits") << patchedLegacyWorkbook(0x0200, 14, {{4, 0x10000001, 4}, {10, 16, 2}})
                                                  << QStringLiteral("声明了超过 4000000 个单元格（上限）");
    // The shared-text record (158 bytes in this workbook): the number of its texts at 4.
    QTest::newRow("two billion shared texts") << patchedLegacyWorkbook(0x00FC, 158, {{4, 0x7fffffff, 4}})
                                              << QStringLiteral("共享文字，超过它所含的数据");
    // What the fuzzer found: a shared text continued in a record too short for its rest, which
    // the reader would copy from beyond the record.
    QFile found(QStringLiteral(TALVORI_FUZZ_CORPUS "/xls/freexl-sst-continue-overread.xls"));
    QVERIFY(found.open(QIODevice::ReadOnly));
    QTest::newRow("a shared text past its record") << found.readAll() << QStringLiteral("共享文字");
    // And a date of the year 1,402,952: the reader would count its days one by one.
    QFile farDate(QStringLiteral(TALVORI_FUZZ_CORPUS "/xls/freexl-date-counting.xls"));
    QVERIFY(farDate.open(QIODevice::ReadOnly));
    QTest::newRow("a date far beyond 9999") << farDate.readAll() << QStringLiteral("超出 9999 年的日期");
    // And a sheet declaring columns beyond the last a spreadsheet has.
    QFile farColumn(QStringLiteral(TALVORI_FUZZ_CORPUS "/xls/columns-beyond-xfd.xls"));
    QVERIFY(farColumn.open(QIODevice::ReadOnly));
    QTest::newRow("columns beyond XFD") << farColumn.readAll() << QStringLiteral("超出了最后一列 XFD");
    // More the fuzzer found, each read past its buffer by the reader: a directory entry's name
    // longer than the entry after a workbook entry that begins nowhere, and shared texts after
    // a record of type and size 0 in a small workbook.
    for (const auto &[name, why] : {std::pair{"freexl-directory-name-past-its-sector.xls", "目录项名称过长"},
                                    std::pair{"freexl-small-stream-past-zero-record.xls", "共享文字"}}) {
        QFile file(QStringLiteral(TALVORI_FUZZ_CORPUS "/xls/") + QLatin1String(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTest::newRow(name) << file.readAll() << QString::fromUtf8(why);
    }
    // A record longer than any record may be (the size after the type).
    QTest::newRow("a record of 60000 bytes") << patchedLegacyWorkbook(0x00FC, 158, {{-2, 60000, 2}})
                                             << QStringLiteral("记录过长");
}

void TestWorkbookLimits::legacyWorkbookDeclaringTooMuch()
{
    QFETCH(QByteArray, workbook);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("legacy.xls"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(workbook);
    }
    const qint64 memoryBefore = peakMegabytes();
    int rows = 0;
    const QString error = readAll(file, &rows);
    if (named.isEmpty()) {
        QCOMPARE(error, QString());
        QCOMPARE(rows, 3);
        return;
    }
    QVERIFY2(error.contains(named), qPrintable(error));
    QVERIFY2(peakMegabytes() - memoryBefore < 50, qPrintable(QString::number(peakMegabytes() - memoryBefore)));
}

QTEST_GUILESS_MAIN(TestWorkbookLimits)
#include "tst_workbook_limits.moc"
