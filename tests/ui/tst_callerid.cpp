// Caller text checks, the queue behind the real sources, the local socket, and the modem source:
// its parser on recorded modem output and the whole source on a pseudo-terminal standing in for
// the modem.
#include "CallerIdSource.h"
#include "CallerIdSources.h"
#include "ModemCallerIdParser.h"
#include "ModemCallerIdSource.h"
#include "Settings.h"
#include "SocketCallerIdSource.h"

#include "AppState.h"
#include "FixedClock.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// Qt Test runs the private slots in declaration order, and a slot named after a test with _data
// supplies that test's rows. init() and cleanup() run around each test and each row, so a moved
// clock or changed application state does not carry over. Parser and queue are tested as plain
// calls. The socket and modem sources share the test's thread and make progress only while its
// event loop runs, which is why their results are awaited with QTRY_COMPARE or qWait.
class TestCallerId : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void checkText_data();
    void checkText();
    void queueGivesTheNewestCallFirst();
    void socketTakesLines();
    void socketRefusesOverlongLines();
    void socketTakesOverAStaleFile();
    void socketInUseIsReported();
    void socketNameGoesToTheRuntimeDirectory();
    void sourceFromTheSettings();
    void modemParser_data();
    void modemParser();
    void modemParserTakesBytesInAnyPieces();
    void modemOnAPseudoTerminal();
    void modemMissingIsReportedOnceAndRetried();
    void modemThatStopsAnsweringIsOpenedAgain();

private:
    // A member, not a local of init(), because the application state keeps a pointer to it for the
    // whole length of a test.
    FixedClock clock{QDateTime(QDate(2026, 6, 15), QTime(10, 0))};
};

namespace {

// The modem's side of a pseudo-terminal: the source opens the terminal as its serial port, the
// test reads what it sends and answers as a caller-ID modem would.
class FakeModem {
public:
    // Opens the master end. grantpt() and unlockpt() must both succeed before anyone can open the
    // other end by its name, and O_NOCTTY keeps the terminal from becoming the test program's
    // controlling terminal.
    FakeModem()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            qFatal("no pseudo-terminal");
        // Without O_NONBLOCK the read in heard() would wait for bytes that the source, running on
        // the same thread, could then never send.
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        // ptsname() returns a static buffer that a later call may overwrite, so the name is copied
        // at once.
        device = QString::fromLocal8Bit(ptsname(master));
    }
    ~FakeModem() { close(master); }

    // Everything the source has sent so far.
    QByteArray heard()
    {
        char buffer[256];
        ssize_t n;
        // Ends when nothing is waiting (read gives -1). Bytes are added to what came before and
        // the whole is returned, so a command that arrives in two parts still matches when
        // QTRY_COMPARE calls this again.
        while ((n = read(master, buffer, sizeof buffer)) > 0)
            received.append(buffer, int(n));
        return received;
    }
    // Drains the terminal before clearing. Clearing alone would leave unread bytes to turn up in
    // the next heard().
    void forget() { heard(); received.clear(); }
    // A short write counts as failure too, since half a modem answer would make the test fail
    // later for a misleading reason.
    void say(const QByteArray &text)
    {
        if (write(master, text.constData(), size_t(text.size())) != text.size())
            qFatal("cannot write to the pseudo-terminal");
    }

    QString device;

private:
    int master = -1;
    QByteArray received;
};

// The first argument of each recorded signal, oldest first. Comparing the whole list also shows
// that no further status was sent.
QStringList texts(const QSignalSpy &spy)
{
    QStringList list;
    for (const QList<QVariant> &arguments : spy)
        list << arguments.first().toString();
    return list;
}

} // namespace

void TestCallerId::init()
{
    appState().clock = &clock;
    // Set again each time because the queue test moves the clock forward to let a call expire.
    clock.set(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
}

// Replaces the whole state, which also drops the pointer to this object's clock.
void TestCallerId::cleanup()
{
    appState() = AppState();
}

// In each row just one of text and why is filled: an accepted text has no reason, and a refused
// one has no text.
void TestCallerId::checkText_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("text"); // empty: refused
    QTest::addColumn<QString>("why");
    QTest::newRow("line 1") << "113800138000" << "113800138000" << "";
    QTest::newRow("line 2, line end") << " 213800138000\r\n" << "213800138000" << "";
    QTest::newRow("other line digit") << "3555" << "3555" << "";
    QTest::newRow("international") << "1+8613800138000" << "1+8613800138000" << "";
    // Blanks inside the text are dropped, not only those at the ends: "1 13800" becomes "113800".
    QTest::newRow("blank after the digit") << "1 13800" << "113800" << "";
    QTest::newRow("keypad") << "2*31#" << "2*31#" << "";
    QTest::newRow("empty") << "" << "" << "empty";
    QTest::newRow("blanks") << " \t " << "" << "empty";
    QTest::newRow("digit only") << "1" << "" << "no digits";
    QTest::newRow("private number") << "1P" << "" << "not a telephone number";
    QTest::newRow("withheld marks only") << "1--" << "" << "no digits";
    QTest::newRow("no line digit") << "x13800138000" << "" << "no line digit";
    // Unicode classes this character as a digit, so a check built on QChar::isDigit() would let it
    // through. Only 0 to 9 may name a line.
    QTest::newRow("full-width digit") << QString::fromUtf8("１13800") << "" << "no line digit";
    QTest::newRow("letters") << "1abc" << "" << "not a telephone number";
    QTest::newRow("statement") << "1'; DROP TABLE SERVICE; --" << "" << "not a telephone number";
    // The literal is split because a hex escape takes in every hex digit after it: "\x0700" would
    // be read as one number instead of the control character followed by "00".
    QTest::newRow("control character") << QString::fromLatin1("1138\x07" "00") << "" << "control characters";
    // The two rows at the length limit, with the line digit counted: 1 + 30 = 31 characters pass,
    // 1 + 31 = 32 are refused.
    QTest::newRow("31 characters") << "1" + QString(30, QLatin1Char('8')) << "1" + QString(30, QLatin1Char('8')) << "";
    QTest::newRow("32 characters") << "1" + QString(31, QLatin1Char('8')) << "" << "too long";
}

void TestCallerId::checkText()
{
    QFETCH(QString, raw);
    QFETCH(QString, text);
    QFETCH(QString, why);
    QString reason;
    const std::optional<QString> checked = CallerIdText::check(raw, &reason);
    QCOMPARE(checked.value_or(QString()), text);
    // value_or() above turns a refusal into an empty string, so this line tells a refused text
    // from one accepted as empty.
    QCOMPARE(checked.has_value(), why.isEmpty());
    QCOMPARE(reason, why);
}

void TestCallerId::queueGivesTheNewestCallFirst()
{
    CallerIdQueue queue;
    // offer() applies the same text check: refused text returns false and is not queued. The next
    // line's trailing line end is stripped before the number is stored.
    QVERIFY(!queue.offer(QStringLiteral("1abc"), QStringLiteral("test")));
    QVERIFY(queue.offer(QStringLiteral("113800000001\n"), QStringLiteral("test")));
    QVERIFY(queue.offer(QStringLiteral("213800000002"), QStringLiteral("test")));
    QCOMPARE(queue.pendingCount(), 2);
    // Both lines ring: the newest first, the other line's at the next poll.
    QCOMPARE(queue.takePending(), QStringLiteral("213800000002"));
    QCOMPARE(queue.takePending(), QStringLiteral("113800000001"));
    QCOMPARE(queue.takePending(), QString());

    // A burst on one line: only its newest call waits; the caller who rings next comes at once.
    for (int i = 0; i < 500; ++i)
        queue.offer(QStringLiteral("1135%1").arg(10000000 + i), QStringLiteral("test"));
    QCOMPARE(queue.pendingCount(), 1);
    queue.offer(QStringLiteral("113912345678"), QStringLiteral("test"));
    QCOMPARE(queue.takePending(), QStringLiteral("113912345678"));
    QCOMPARE(queue.takePending(), QString());

    // A burst on line 2 does not hold back a caller on line 1 either.
    for (int i = 0; i < 500; ++i)
        queue.offer(QStringLiteral("2135%1").arg(10000000 + i), QStringLiteral("test"));
    queue.offer(QStringLiteral("113912345678"), QStringLiteral("test"));
    QCOMPARE(queue.takePending(), QStringLiteral("113912345678"));
    QCOMPARE(queue.takePending(), QStringLiteral("213510000499"));
    QCOMPARE(queue.takePending(), QString());

    // A call nobody took while it rang is over.
    queue.offer(QStringLiteral("113800000003"), QStringLiteral("test"));
    // One second past the age limit. The expired call is not handed out, and it no longer counts
    // as pending either.
    clock.set(clock.now().addSecs(CallerIdQueue::MaxAgeSeconds + 1));
    QCOMPARE(queue.takePending(), QString());
    QCOMPARE(queue.pendingCount(), 0);

    // However many lines: one call each at most.
    for (int i = 0; i < 100; ++i)
        queue.offer(QStringLiteral("%1%2").arg(i % 10).arg(1000 + i), QStringLiteral("test"));
    QCOMPARE(queue.pendingCount(), CallerIdQueue::MaxPending);
    QCOMPARE(queue.takePending(), QStringLiteral("91099"));
}

void TestCallerId::socketTakesLines()
{
    // Declared before the source so that it is destroyed after it: the directory must still exist
    // when the source closes its socket.
    QTemporaryDir runtime;
    SocketCallerIdSource source(runtime.filePath(QStringLiteral("talvori-callerid")));
    // The spy has to exist before start(), which sends its first status before it returns. The
    // comparison below therefore needs no waiting.
    QSignalSpy status(&source, &CallerIdSource::statusChanged);
    source.start();
    QVERIFY(source.listening());
    QCOMPARE(texts(status), QStringList({"来电显示：等待来电"}));
    // Only the user who runs the program may write caller numbers.
    QCOMPARE(QFile::permissions(source.socketPath()) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup
                                                       | QFile::WriteGroup),
             QFileDevice::Permissions());

    // Several lines in one go, CR LF endings, a malformed line, and a last line without an end.
    QLocalSocket writer;
    writer.connectToServer(source.socketPath());
    // The kernel completes the connection without the server's help. The source reads the lines
    // only once QTRY_COMPARE runs the event loop.
    QVERIFY(writer.waitForConnected(2000));
    // Two calls count: "hello" has no line digit and is refused, and the lone "3" is held back
    // until its line is complete.
    writer.write("113800000001\n213800000002\r\nhello\n3");
    writer.flush();
    QTRY_COMPARE(source.pendingCount(), 2);
    // Joins the held "3" to make 313800000003, and the disconnect ends the line in place of a line
    // end. The three calls are on different lines, so none replaces another.
    writer.write("13800000003");
    writer.disconnectFromServer();
    QTRY_COMPARE(source.pendingCount(), 3);
    QCOMPARE(source.takePending(), QStringLiteral("313800000003"));
    QCOMPARE(source.takePending(), QStringLiteral("213800000002"));
    QCOMPARE(source.takePending(), QStringLiteral("113800000001"));
    QCOMPARE(source.takePending(), QString());

    // A second writer after the first has gone.
    QLocalSocket again;
    again.connectToServer(source.socketPath());
    QVERIFY(again.waitForConnected(2000));
    again.write("213900000009\n");
    again.flush();
    QTRY_COMPARE(source.pendingCount(), 1);
    QCOMPARE(source.takePending(), QStringLiteral("213900000009"));
}

void TestCallerId::socketRefusesOverlongLines()
{
    QTemporaryDir runtime;
    SocketCallerIdSource source(runtime.filePath(QStringLiteral("callerid")));
    source.start();
    QLocalSocket writer;
    writer.connectToServer(source.socketPath());
    QVERIFY(writer.waitForConnected(2000));
    // All digits and no line end, so the length is the only ground for refusal. A source that
    // waited for a line end would go on collecting bytes.
    writer.write(QByteArray(SocketCallerIdSource::MaxLineBytes * 4, '1'));
    writer.flush();
    // The writer is sent away and nothing is queued.
    QTRY_COMPARE(writer.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(source.pendingCount(), 0);
}

void TestCallerId::socketTakesOverAStaleFile()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("callerid"));
    // What a program that ended without closing its socket leaves behind: a file nobody answers on.
    QFile stale(path);
    // A plain file is enough: listening on a path that exists fails, and connecting to it finds no
    // server, just as with a leftover socket file.
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    SocketCallerIdSource source(path);
    source.start();
    QVERIFY(source.listening());
    QLocalSocket writer;
    writer.connectToServer(path);
    // Shows that the path now leads to the source's own socket, not merely that listening() says
    // so.
    QVERIFY(writer.waitForConnected(2000));
    writer.write("113800000001\n");
    writer.flush();
    QTRY_COMPARE(source.pendingCount(), 1);
    QCOMPARE(source.takePending(), QStringLiteral("113800000001"));
}

void TestCallerId::socketInUseIsReported()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("callerid"));
    QLocalServer other;
    // Unlike the stale file, this path has a live server, so the source must not remove it.
    QVERIFY(other.listen(path));
    SocketCallerIdSource source(path);
    QSignalSpy status(&source, &CallerIdSource::statusChanged);
    source.start();
    QVERIFY(!source.listening());
    QCOMPARE(texts(status), QStringList({"来电显示：来电接口已被另一个程序使用，收不到来电号码，请与管理员联系"}));
    // The other program keeps its socket.
    QLocalSocket writer;
    writer.connectToServer(path);
    QVERIFY(writer.waitForConnected(2000));
}

void TestCallerId::socketNameGoesToTheRuntimeDirectory()
{
    // A bare name is placed in the user's runtime directory. An absolute path keeps its place but
    // is normalised, so "/run/pbx/.." shrinks to "/run".
    QCOMPARE(SocketCallerIdSource::pathForName(QStringLiteral("talvori-callerid")),
             QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/talvori-callerid"));
    QCOMPARE(SocketCallerIdSource::pathForName(QStringLiteral("/run/pbx/../talvori.sock")),
             QStringLiteral("/run/talvori.sock"));
}

void TestCallerId::sourceFromTheSettings()
{
    CallerIdSettings settings;
    // Default settings name no source, and the result is null. The unknown name "fax" below gives
    // null as well, so callers must check before use.
    QVERIFY(!createCallerIdSource(settings));
    settings.source = QStringLiteral("socket");
    QVERIFY(qobject_cast<SocketCallerIdSource *>(createCallerIdSource(settings).get()));
    settings.source = QStringLiteral("modem");
    // The device need not exist: creating the source opens nothing that this test looks at, and
    // start() is not called.
    settings.modem1 = QStringLiteral("/dev/null-modem");
    QVERIFY(qobject_cast<ModemCallerIdSource *>(createCallerIdSource(settings).get()));
    settings.source = QStringLiteral("fax");
    QVERIFY(!createCallerIdSource(settings));

    // The settings file: [callerid] with its defaults.
    QSettings file(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Talvori"), QStringLiteral("Talvori"));
    // Clears the group so that the next read shows the built-in defaults. sync() writes the change
    // to disk, where callerId() can see it through its own settings object.
    file.remove(QStringLiteral("callerid"));
    file.sync();
    const CallerIdSettings defaults = TalvoriSettings::callerId();
    QCOMPARE(defaults.source, QStringLiteral("none"));
    QCOMPARE(defaults.socketName, QStringLiteral("talvori-callerid"));
    QCOMPARE(defaults.baudRate, 9600);
    QCOMPARE(defaults.initString, QStringLiteral("AT+VCID=1"));
    // Blanks and capitals are forgiven: " Modem " is read as "modem".
    file.setValue(QStringLiteral("callerid/source"), QStringLiteral(" Modem "));
    file.setValue(QStringLiteral("callerid/modem2"), QStringLiteral("/dev/ttyUSB1"));
    // Not a number, so the rate falls back to the default 9600 instead of becoming 0.
    file.setValue(QStringLiteral("callerid/baudRate"), QStringLiteral("fast"));
    file.setValue(QStringLiteral("callerid/initString"), QStringLiteral("AT#CID=1"));
    file.sync();
    const CallerIdSettings set = TalvoriSettings::callerId();
    QCOMPARE(set.source, QStringLiteral("modem"));
    QCOMPARE(set.modem1, QString());
    QCOMPARE(set.modem2, QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(set.baudRate, 9600);
    QCOMPARE(set.initString, QStringLiteral("AT#CID=1"));
    file.remove(QStringLiteral("callerid"));
}

// Only NMBR, OK and ERROR lines yield events. Rings, the echoed command, DATE, TIME and NAME pass
// without one.
void TestCallerId::modemParser_data()
{
    using Kind = ModemCallerIdParser::Kind;
    using Events = QList<ModemCallerIdParser::Event>;
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<Events>("events");
    QTest::newRow("init echoed and answered") << QByteArray("AT+VCID=1\r\r\nOK\r\n") << Events{{Kind::Ok, {}}};
    QTest::newRow("init refused") << QByteArray("AT+VCID=1\r\r\nERROR\r\n") << Events{{Kind::Error, {}}};
    QTest::newRow("formatted report between rings")
        << QByteArray("\r\nRING\r\n\r\nDATE = 0615\r\nTIME = 1805\r\nNMBR = 13800138000\r\n\r\nRING\r\n\r\nRING\r\n")
        << Events{{Kind::Number, QStringLiteral("13800138000")}};
    QTest::newRow("report with a name, no blanks")
        << QByteArray("RING\r\nDATE=0615\r\nTIME=0930\r\nNMBR=5551234\r\nNAME=ZHANG SAN\r\nRING\r\n")
        << Events{{Kind::Number, QStringLiteral("5551234")}};
    // The parser hands on the P mark as a number like any other. It is the caller text check that
    // refuses it later, as the "private number" row of checkText_data() shows.
    QTest::newRow("private caller") << QByteArray("RING\r\nDATE = 0615\r\nTIME = 1805\r\nNMBR = P\r\n")
                                    << Events{{Kind::Number, QStringLiteral("P")}};
    QTest::newRow("out of area") << QByteArray("NMBR = O\r\n") << Events{{Kind::Number, QStringLiteral("O")}};
    QTest::newRow("unformatted report only") << QByteArray("RING\r\nMESG = 0412303631353138303531333830\r\nRING\r\n")
                                             << Events{};
    // Keywords match in either case and a bare LF ends a line. The hyphen stays in the number,
    // since the parser does not tidy it.
    QTest::newRow("LF only, lower case") << QByteArray("nmbr = 021-5551234\nok\n")
                                         << Events{{Kind::Number, QStringLiteral("021-5551234")}, {Kind::Ok, {}}};
    QTest::newRow("two calls") << QByteArray("NMBR = 111\r\nRING\r\nNMBR = 222\r\n")
                               << Events{{Kind::Number, QStringLiteral("111")}, {Kind::Number, QStringLiteral("222")}};
    // The noise has no line end, so "NMBR = 123" belongs to the same overlong line and is lost
    // with it. The parser recovers at the next line end: "xx" means nothing, and 456 is reported.
    QTest::newRow("line noise before a report")
        << QByteArray(ModemCallerIdParser::MaxLineBytes * 2, 'A') + QByteArray("NMBR = 123\r\nxx\r\nNMBR = 456\r\n")
        << Events{{Kind::Number, QStringLiteral("456")}};
    // No event until the line end arrives, otherwise a number cut short would be reported as a
    // call.
    QTest::newRow("unfinished line") << QByteArray("NMBR = 1380013") << Events{};
}

void TestCallerId::modemParser()
{
    QFETCH(QByteArray, output);
    QFETCH(QList<ModemCallerIdParser::Event>, events);
    ModemCallerIdParser parser;
    QCOMPARE(parser.feed(output), events);
}

void TestCallerId::modemParserTakesBytesInAnyPieces()
{
    const QByteArray output("\r\nRING\r\n\r\nDATE = 0615\r\nTIME = 1805\r\nNMBR = 13800138000\r\n\r\nRING\r\nOK\r\n");
    ModemCallerIdParser whole;
    const QList<ModemCallerIdParser::Event> expected = whole.feed(output);
    // One number and one OK. Checking the count keeps the loop below from comparing empty lists
    // with each other.
    QCOMPARE(expected.size(), 2);
    // Pieces of 1 to 7 bytes cut the output inside words, numbers and CR LF pairs. Each size gets
    // a new parser, so no half line is left over from the one before.
    for (int piece = 1; piece <= 7; ++piece) {
        ModemCallerIdParser parser;
        QList<ModemCallerIdParser::Event> events;
        for (int i = 0; i < output.size(); i += piece)
            events += parser.feed(output.mid(i, piece));
        QCOMPARE(events, expected);
    }
}

void TestCallerId::modemOnAPseudoTerminal()
{
    FakeModem line2;
    ModemCallerIdSource source({QString(), line2.device}, 9600, QStringLiteral("AT+VCID=1"));
    source.setTiming({200, 500, 60000});
    QSignalSpy status(&source, &CallerIdSource::statusChanged);
    source.start();
    QTRY_COMPARE(line2.heard(), QByteArray("AT+VCID=1\r"));
    line2.say("AT+VCID=1\r\r\nOK\r\n");
    // Ready is reported on the modem's OK, not on opening the device, and the echo of the command
    // before it does not disturb this.
    QTRY_COMPARE(texts(status), QStringList({"来电显示：线路2调制解调器 " + line2.device + " 就绪"}));

    line2.say("\r\nRING\r\n\r\nDATE = 0615\r\nTIME = 1805\r\nNMBR = 13800138000\r\n\r\nRING\r\n");
    QTRY_COMPARE(source.pendingCount(), 1);
    QCOMPARE(source.takePending(), QStringLiteral("213800138000"));
    // A withheld number is no caller text.
    line2.say("RING\r\nNMBR = P\r\nRING\r\nNMBR=02155512\r\n");
    QTRY_COMPARE(source.pendingCount(), 1);
    QCOMPARE(source.takePending(), QStringLiteral("202155512"));
    // Still only the ready message: neither calls nor a withheld number change the status.
    QCOMPARE(status.size(), 1);
}

void TestCallerId::modemMissingIsReportedOnceAndRetried()
{
    QTemporaryDir folder;
    const QString device = folder.filePath(QStringLiteral("ttyACM0"));
    ModemCallerIdSource source({device}, 9600, QStringLiteral("AT+VCID=1"));
    // The short first value lets several retries fit into the 400 ms wait below.
    source.setTiming({50, 500, 60000});
    QSignalSpy status(&source, &CallerIdSource::statusChanged);
    source.start();
    // The failed first attempt is reported from within start(), so the count is compared without
    // waiting.
    QCOMPARE(status.size(), 1);
    // The text between the brackets is the reason for the failure, which varies with the system,
    // so only the beginning and the end are compared.
    QVERIFY2(texts(status).first().startsWith("来电显示：线路1调制解调器 " + device + " 无法打开（"),
             qPrintable(texts(status).first()));
    QVERIFY(texts(status).first().endsWith(QStringLiteral("），稍后重试")));
    // Several retries later: still the one report.
    QTest::qWait(400);
    QCOMPARE(status.size(), 1);

    // The modem is plugged in (a link to a pseudo-terminal): the next retry finds it.
    FakeModem modem;
    QVERIFY(QFile::link(modem.device, device));
    QTRY_COMPARE(modem.heard(), QByteArray("AT+VCID=1\r"));
    modem.say("OK\r\n");
    // Recovery is a change and is reported, which makes two messages in all: cannot open, then
    // ready.
    QTRY_COMPARE(status.size(), 2);
    QCOMPARE(texts(status).last(), "来电显示：线路1调制解调器 " + device + " 就绪");
}

void TestCallerId::modemThatStopsAnsweringIsOpenedAgain()
{
    FakeModem modem;
    ModemCallerIdSource source({modem.device}, 9600, QStringLiteral("AT+VCID=1"));
    // The last value is 200 instead of the 60000 used above, so that the source grows impatient
    // with a quiet modem within the time QTRY_COMPARE waits.
    source.setTiming({100, 300, 200});
    QSignalSpy status(&source, &CallerIdSource::statusChanged);
    source.start();
    QTRY_COMPARE(modem.heard(), QByteArray("AT+VCID=1\r"));
    // Cleared before the OK is sent, so that the comparison with "AT\r" below sees only what the
    // source sends after its start command.
    modem.forget();
    modem.say("OK\r\n");
    QTRY_COMPARE(status.size(), 1);
    // Quiet for a while: the source asks, the modem says nothing.
    QTRY_COMPARE(modem.heard(), QByteArray("AT\r"));
    QTRY_COMPARE(status.size(), 2);
    QCOMPARE(texts(status).last(), "来电显示：线路1调制解调器 " + modem.device + " 没有应答，稍后重试");
    // Opened again a little later and initialised anew; it answers this time.
    modem.forget();
    // Looks for the full start command, which a repeated plain "AT" would not satisfy: the
    // reopened modem has to be told again to report callers.
    QTRY_VERIFY(modem.heard().contains("AT+VCID=1\r"));
    modem.say("OK\r\n");
    // Ready, no answer, ready: each change is reported once.
    QTRY_COMPARE(status.size(), 3);
    QCOMPARE(texts(status).last(), "来电显示：线路1调制解调器 " + modem.device + " 就绪");
}

// Runs with a QCoreApplication, which gives sockets and timers their event loop without needing a
// display. The moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestCallerId)
#include "tst_callerid.moc"
