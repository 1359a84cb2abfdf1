#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Reads what a caller-ID modem says, line by line: the answers to commands ("OK", "ERROR") and
// the caller number of its report between the first two rings:
//   RING
//   DATE = 0615
//   TIME = 1805
//   NMBR = 13800138000
//   NAME = ...
// Everything else (RING, DATE, TIME, NAME, MESG, the echo of commands) is skipped. Bytes may
// come in any pieces; a line is complete at CR or LF.
class ModemCallerIdParser {
public:
    enum class Kind { Ok, Error, Number };
    struct Event {
        Kind kind = Kind::Ok;
        QString number; // Number only: the text after "NMBR =", trimmed ("P" and "O" included)

        bool operator==(const Event &other) const { return kind == other.kind && number == other.number; }
    };

    // A modem's line is short; anything longer without a line end is noise and dropped.
    static constexpr int MaxLineBytes = 256;

    QList<Event> feed(const QByteArray &bytes);
    void reset() { partial.clear(); }

private:
    void readLine(const QByteArray &line, QList<Event> &events) const;

    QByteArray partial;
};
