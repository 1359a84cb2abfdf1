/*
 * Runs one modem per telephone line and queues the callers they report. start() opens each Line,
 * which sends the init string and from then on reacts to port and timer signals: answerTimer
 * limits the wait for an answer, quietTimer asks "AT" after silence, retryTimer reopens after a
 * failure. Numbers found by the parser go to the owner's offer(); state changes go to
 * lineChanged(), which joins the lines' states into one status text.
 */
#include "ModemCallerIdSource.h"

#include "ModemCallerIdParser.h"

#include <QSerialPort>
#include <QTimer>

// One telephone line's modem: its port, what it has said so far and its timers.
class ModemCallerIdSource::Line : public QObject {
public:
    Line(ModemCallerIdSource &owner, int lineDigit, const QString &device)
        : owner(owner)
        , lineDigit(lineDigit)
        , device(device)
    {
        retryTimer.setSingleShot(true);
        answerTimer.setSingleShot(true);
        quietTimer.setSingleShot(true);
        connect(&retryTimer, &QTimer::timeout, this, &Line::open);
        connect(&answerTimer, &QTimer::timeout, this, [this] { fail(QStringLiteral("没有应答")); });
        connect(&quietTimer, &QTimer::timeout, this, [this] { command("AT"); });
        connect(&port, &QSerialPort::readyRead, this, &Line::readAvailable);
        connect(&port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
            // Failures of open() are handled where it is called.
            if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError && port.isOpen())
                fail(QStringLiteral("连接中断（%1）").arg(port.errorString()));
        });
    }

    void open()
    {
        port.setPortName(device);
        port.setBaudRate(owner.baudRate);
        port.setDataBits(QSerialPort::Data8);
        port.setParity(QSerialPort::NoParity);
        port.setStopBits(QSerialPort::OneStop);
        port.setFlowControl(QSerialPort::NoFlowControl);
        if (!port.open(QIODevice::ReadWrite)) {
            fail(QStringLiteral("无法打开（%1）").arg(port.errorString()));
            return;
        }
        // A half line left from before a failure must not run into the first answer after
        // reopening.
        parser.reset();
        initialised = false;
        command(owner.initString.toLatin1());
    }

    QString status;

private:
    void command(const QByteArray &text)
    {
        port.write(text + '\r');
        // The time is read from the owner at each start, so setTiming() does not affect a timer
        // already running.
        answerTimer.start(owner.timing_.answerMs);
    }

    void readAvailable()
    {
        const QByteArray bytes = port.readAll();
        // Any bytes put off the next "AT". Before the init string is answered, only answerTimer
        // watches the modem.
        if (initialised)
            quietTimer.start(owner.timing_.keepAliveMs);
        for (const ModemCallerIdParser::Event &event : parser.feed(bytes)) {
            switch (event.kind) {
            case ModemCallerIdParser::Kind::Ok:
            case ModemCallerIdParser::Kind::Error:
                // ERROR stops the answer timer too, since it shows that the modem is there.
                answered(event.kind);
                break;
            case ModemCallerIdParser::Kind::Number:
                owner.offer(QString::number(lineDigit) + event.number, device);
                break;
            }
        }
    }

    // The answer to the init string decides the line's state until the modem is opened again:
    // a modem that knows no such command still answers, but its reports may need another one.
    void answered(ModemCallerIdParser::Kind answer)
    {
        answerTimer.stop();
        // Tested before the flag is set below, so an OK to a later "AT" does not replace the state
        // the init string gave.
        if (!initialised)
            readyState = answer == ModemCallerIdParser::Kind::Ok
                ? QStringLiteral("就绪")
                : QStringLiteral("不接受 %1").arg(owner.initString);
        initialised = true;
        quietTimer.start(owner.timing_.keepAliveMs);
        setStatus(readyState);
    }

    void fail(const QString &problem)
    {
        answerTimer.stop();
        quietTimer.stop();
        if (port.isOpen())
            port.close();
        initialised = false;
        // A modem that keeps failing in the same way yields the same text, so setStatus() reports
        // it once and not at each retry.
        setStatus(problem + QStringLiteral("，稍后重试"));
        retryTimer.start(owner.timing_.retryMs);
    }

    void setStatus(const QString &state)
    {
        // The two-argument arg() fills both places in one pass, so a "%1" inside the device name
        // or error text stays as it is.
        const QString text = QStringLiteral("线路%1调制解调器 %2 %3").arg(lineDigit).arg(device, state);
        if (text == status)
            return;
        // Stored before lineChanged() is called, because that reads status from every line.
        status = text;
        qInfo("caller ID: %s", qPrintable(text));
        owner.lineChanged();
    }

    ModemCallerIdSource &owner;
    const int lineDigit;
    const QString device;
    QSerialPort port;
    ModemCallerIdParser parser;
    QTimer retryTimer;
    QTimer answerTimer;
    QTimer quietTimer;
    bool initialised = false;
    QString readyState;
};

ModemCallerIdSource::ModemCallerIdSource(const QStringList &devices, int baudRate, const QString &initString,
                                         QObject *parent)
    : CallerIdQueue(parent)
    , baudRate(baudRate)
    , initString(initString)
{
    for (int i = 0; i < devices.size() && i < 2; ++i)
        if (!devices[i].trimmed().isEmpty())
            lines.push_back(std::make_unique<Line>(*this, i + 1, devices[i].trimmed()));
}

// Defined here because the header only declares Line, and destroying the unique_ptrs needs the
// complete class.
ModemCallerIdSource::~ModemCallerIdSource() = default;

void ModemCallerIdSource::start()
{
    if (lines.empty()) {
        lastStatus = QStringLiteral("来电显示：没有设置调制解调器（[callerid] modem1、modem2）");
        qWarning("caller ID: source=modem without modem1 or modem2 in the settings");
        emit statusChanged(lastStatus);
        return;
    }
    // A port that does not open schedules its own retry, so the next line is still opened.
    for (const auto &line : lines)
        line->open();
}

void ModemCallerIdSource::lineChanged()
{
    QStringList states;
    // A line has no status until its first answer or failure, and is left out until then.
    for (const auto &line : lines)
        if (!line->status.isEmpty())
            states.append(line->status);
    const QString text = QStringLiteral("来电显示：") + states.join(QStringLiteral("；"));
    if (text == lastStatus)
        return;
    lastStatus = text;
    emit statusChanged(text);
}
