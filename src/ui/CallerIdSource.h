#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// Caller text: the digit of the telephone line the call came in on, then the caller's number
// ("113800138000" is line 1, number 13800138000).
namespace CallerIdText {

// A line digit and a number as wide as the call log's number column.
inline constexpr int MaxLength = 31;

// The text, trimmed, when it is a line digit followed by a number (digits, and + * # -);
// std::nullopt otherwise, with the reason in `why`. Text from a line box or a modem is outside
// input: anything else is dropped here, before it reaches a form or a statement.
std::optional<QString> check(const QString &raw, QString *why = nullptr);

} // namespace CallerIdText

// Where the booking form's caller-number poll gets its text: a local socket or a caller-ID modem
// (chosen in the settings), or, in tests, a queue of texts. Without a source the operator types
// the line digit and the number by hand.
class CallerIdSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts listening or opens the devices; problems are told through statusChanged.
    virtual void start() {}
    // The newest caller text not yet taken, removed from the source; empty when none waits.
    virtual QString takePending() = 0;

signals:
    // The source's state in one line for the status bar ("来电显示：…"), sent when it changes,
    // never once per poll.
    void statusChanged(const QString &text);
};

// The calls behind the real sources: each arrival is checked, malformed ones are logged and
// dropped. A line holds only its newest call: an earlier one nobody took is over (logged as
// unanswered), so a burst of calls never holds back the caller who rings next. The newest call
// of all is taken first; the other line's call waits for the next poll. Calls nobody took while
// they were ringing are dropped when taken.
class CallerIdQueue : public CallerIdSource {
    Q_OBJECT

public:
    // A call older than this is over; the booking form must not show it as a new one.
    static constexpr int MaxAgeSeconds = 120;
    // One call a line digit at most; the oldest go first should there be more.
    static constexpr int MaxPending = 10;

    using CallerIdSource::CallerIdSource;

    QString takePending() override;
    // Queues raw when it passes the check; false (and a log line naming origin) otherwise.
    bool offer(const QString &raw, const QString &origin);
    int pendingCount() const { return int(pending.size()); }

private:
    struct Call {
        QString text;
        QDateTime arrived;
    };
    QList<Call> pending;
};
