#pragma once

#include "CallerIdSource.h"

#include <QStringList>

#include <memory>
#include <vector>

// One caller-ID modem per telephone line, on a serial port each. The modem is opened and sent
// its init string (e.g. "AT+VCID=1"); the number of each call is taken from its "NMBR = …"
// report and the line digit from the port it came on. A modem that is missing, does not answer
// or goes away is told once through statusChanged and opened again a little later; one that
// has been quiet for a while is asked "AT" to see that it still answers.
class ModemCallerIdSource final : public CallerIdQueue {
    Q_OBJECT

public:
    struct Timing {
        int retryMs = 30000;     // a modem that failed is opened again after this
        int answerMs = 3000;     // a command not answered with OK within this: the modem is gone
        int keepAliveMs = 60000; // a modem quiet for this long is asked "AT"
    };

    // devices[0] is line 1's modem, devices[1] line 2's; an empty entry: that line has none.
    ModemCallerIdSource(const QStringList &devices, int baudRate, const QString &initString,
                        QObject *parent = nullptr);
    ~ModemCallerIdSource() override;

    void setTiming(const Timing &timing) { timing_ = timing; }
    const Timing &timing() const { return timing_; }

    void start() override;
    // Every line's state, as the status bar shows it.
    QString status() const { return lastStatus; }

private:
    class Line;

    void lineChanged();

    std::vector<std::unique_ptr<Line>> lines;
    Timing timing_;
    int baudRate;
    QString initString;
    QString lastStatus;
};
