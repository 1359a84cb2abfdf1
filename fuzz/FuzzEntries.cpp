/*
 * Feeds raw bytes to the workbook, caller-ID and modem readers and aborts when a result breaks a
 * checked limit. Workbook bytes are first written to one file per process, since those readers
 * take a path; that file is read sheet by sheet, then again as the customer and menu workbooks.
 * Caller lines and modem numbers go into a fresh queue for each input, which is then emptied with
 * a check on every text taken out.
 */
#include "FuzzEntries.h"

#include "CallerIdSource.h"
#include "DataClassUnit.h"
#include "ModemCallerIdParser.h"
#include "SocketCallerIdSource.h"
#include "Workbook.h"
#include "WorkbookReaders.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

// A broken promise: the fuzzer keeps the input that caused it.
[[noreturn]] void broken(const char *what)
{
    std::fprintf(stderr, "fuzz entry: %s\n", what);
    std::abort();
}

void require(bool holds, const char *what)
{
    if (!holds)
        broken(what);
}

// Readers log what they drop; millions of inputs must not fill a terminal.
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// Each function holding a static Setup builds its own on first use, but all in one process share
// the same path. The destructor runs at normal exit; abort skips it.
struct Setup {
    Setup()
    {
        qInstallMessageHandler(quiet);
        // /dev/shm is held in memory on Linux, so rewriting the file for every input costs no disk
        // writes.
        const QString folder = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        // The process id keeps fuzzers running side by side apart: process 4242 uses
        // talvori-fuzz-4242.
        path = QStringLiteral("%1/talvori-fuzz-%2").arg(folder).arg(getpid());
    }
    ~Setup() { QFile::remove(path); }
    QString path;
};

// Each call overwrites the previous input. The returned reference stays valid because the Setup is
// static, and the QFile closes on return, so the bytes are flushed before the caller opens the
// path.
const QString &inputFile(const uint8_t *data, size_t size)
{
    static Setup setup;
    QFile file(setup.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        broken("cannot write the input file");
    return setup.path;
}

// Every sheet read to its end: the rows stay within the limits the reader promises.
void readEverySheet(WorkbookReader &reader)
{
    for (const QString &sheet : reader.sheetNames()) {
        QString error;
        int rows = 0;
        const bool read = reader.readSheet(sheet, [&](int number, const WorkbookRow &cells) {
            require(number >= 1, "a row numbered below 1");
            // Counts the rows handed over, not their numbers, and starts again at zero for each
            // sheet. Row MaxRows still passes; the next one aborts.
            require(++rows <= WorkbookLimits::MaxRows, "more rows than the limit");
            require(cells.size() <= WorkbookLimits::MaxColumns, "more columns than the last one");
            for (const WorkbookCell &cell : cells)
                require(cell.text.size() <= WorkbookLimits::MaxCellChars, "a cell longer than the limit");
            return true;
        }, &error);
        // The error text is declared inside the loop, so a reason left by one sheet cannot excuse
        // a silent refusal of the next.
        require(read || !error.isEmpty(), "a sheet refused without a reason");
    }
}

// FUZZ_VERBOSE=1 tells what became of each input (to see what a corpus file reaches).
void tell(const char *what, const QString &outcome)
{
    static const bool verbose = qEnvironmentVariableIsSet("FUZZ_VERBOSE");
    if (verbose)
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(outcome.isEmpty() ? QStringLiteral("taken") : outcome));
}

// The import's own reading: a workbook it takes has every text within its column.
void readAsImport(const QString &path)
{
    QList<TService> customers;
    QString error;
    const bool taken = TDataObj::ReadCustomerWorkbook(path, customers, &error);
    tell("customers", taken ? QStringLiteral("%1 taken").arg(customers.size()) : error);
    if (taken) {
        require(!customers.isEmpty(), "an empty customer workbook taken");
        for (const TService &c : std::as_const(customers))
            require(c.SERV_NAME.size() <= 50 && c.SEX.size() <= 1 && c.SERV_NBR.size() <= 20 && c.STATE.size() <= 3
                        && c.DEPICTION.size() <= 100,
                    "a customer text wider than its column");
    } else {
        require(!error.isEmpty(), "a customer workbook refused without a reason");
    }
    TMenuRows menu;
    // Without this the customer refusal would still be in the text, hiding a menu refusal that
    // gives no reason and being told as the menu's outcome.
    error.clear();
    if (!TDataObj::ReadMenuWorkbook(path, menu, &error))
        require(!error.isEmpty(), "a menu workbook refused without a reason");
    tell("menu", error);
}

// A refused file still goes on to the import's reading, which must give its own reasons for
// refusing it.
void workbook(const uint8_t *data, size_t size, bool xls)
{
    const QString &path = inputFile(data, size);
    QString error;
    const std::unique_ptr<WorkbookReader> reader = xls ? openXlsWorkbook(path, &error) : openXlsxWorkbook(path, &error);
    if (reader)
        readEverySheet(*reader);
    else
        require(!error.isEmpty(), "a workbook refused without a reason");
    tell("workbook", error);
    readAsImport(path);
}

// A caller text the booking form is given: a line digit, then a telephone number.
void requireCallerText(const QString &text)
{
    require(text.size() >= 2 && text.size() <= CallerIdText::MaxLength, "a caller text of the wrong length");
    require(text.front() >= QLatin1Char('0') && text.front() <= QLatin1Char('9'), "a caller text without a line digit");
    for (const QChar c : text.mid(1))
        require((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || QStringLiteral("+*#-").contains(c),
                "a caller text with a character no number has");
    // Checking an already checked text must change nothing.
    require(CallerIdText::check(text) == text, "a caller text that does not pass its own check");
}

// An empty text marks the end of the queue. The count also stops a queue that would never run
// empty.
void drain(CallerIdQueue &queue)
{
    int taken = 0;
    for (QString text = queue.takePending(); !text.isEmpty(); text = queue.takePending()) {
        requireCallerText(text);
        require(++taken <= CallerIdQueue::MaxPending, "more calls taken than the queue keeps");
    }
}

} // namespace

namespace FuzzEntries {

void xlsxWorkbook(const uint8_t *data, size_t size)
{
    workbook(data, size, false);
}

void xlsWorkbook(const uint8_t *data, size_t size)
{
    workbook(data, size, true);
}

void callerIdLines(const uint8_t *data, size_t size)
{
    static Setup setup; // quiet logs
    CallerIdQueue queue;
    // As the socket source reads: line by line; a line longer than it takes ends the writer.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // For "1a\n2b" the first pass offers "1a" and moves to 3; the second finds no newline, takes
    // the end as 5 and offers "2b". A newline at the very end adds no empty line after it.
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', at);
        const bool last = end < 0;
        if (last)
            end = bytes.size();
        // A line of exactly MaxLineBytes is still offered. Leaving the loop rather than the
        // function lets the lines queued before it be drained and checked.
        if (end - at > SocketCallerIdSource::MaxLineBytes)
            break;
        queue.offer(QString::fromUtf8(bytes.mid(at, end - at)), QStringLiteral("fuzz"));
        at = end + 1;
    }
    drain(queue);
}

void modemOutput(const uint8_t *data, size_t size)
{
    static Setup setup; // quiet logs
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ModemCallerIdParser whole;
    const QList<ModemCallerIdParser::Event> events = whole.feed(bytes);
    // The same bytes in pieces (the first byte of the input chooses their size) say the same.
    ModemCallerIdParser pieces;
    QList<ModemCallerIdParser::Event> again;
    // Gives pieces of 1 to 7 bytes: a first byte of 65 leaves 2, so the step is 3. The cast
    // matters where char is signed: 0xFF would count as -1 and make the step 0, an endless loop.
    const qsizetype step = bytes.isEmpty() ? 1 : 1 + quint8(bytes[0]) % 7;
    for (qsizetype at = 0; at < bytes.size(); at += step)
        again += pieces.feed(bytes.mid(at, step));
    require(events == again, "the modem's words depend on how its bytes arrive");
    CallerIdQueue queue;
    for (const ModemCallerIdParser::Event &event : events) {
        if (event.kind != ModemCallerIdParser::Kind::Number)
            continue;
        require(event.number.size() <= ModemCallerIdParser::MaxLineBytes, "a number longer than a line");
        // The "1" stands in as the line digit that requireCallerText expects in front of the
        // number.
        queue.offer(QStringLiteral("1") + event.number, QStringLiteral("fuzz modem"));
    }
    drain(queue);
}

} // namespace FuzzEntries
