/*
 * Cuts the modem's bytes into lines and turns the lines that matter into events, in order of
 * arrival. An unfinished line stays in partial between calls to feed(), so a report split over two
 * reads is still recognised.
 */
#include "ModemCallerIdParser.h"

#include <QRegularExpression>
#include <QtGlobal>

QList<ModemCallerIdParser::Event> ModemCallerIdParser::feed(const QByteArray &bytes)
{
    QList<Event> events;
    for (const char c : bytes) {
        // CR LF ends a line twice; the second time partial is empty and readLine() skips it.
        if (c == '\r' || c == '\n') {
            readLine(partial, events);
            partial.clear();
        } else if (partial.size() < MaxLineBytes) {
            // A line of exactly 256 bytes is still read. The 257th byte triggers the warning, and
            // later ones match no branch, so it comes once a line.
            partial.append(c);
        } else if (partial.size() == MaxLineBytes) {
            qWarning("caller-ID modem: a line longer than %d bytes was dropped", MaxLineBytes);
            partial.append(c); // one byte more marks the line as overlong until its end
        }
    }
    return events;
}

void ModemCallerIdParser::readLine(const QByteArray &line, QList<Event> &events) const
{
    if (line.size() > MaxLineBytes)
        return;
    const QString text = QString::fromLatin1(line).trimmed();
    if (text.isEmpty())
        return;
    if (text.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0) {
        events.append({Kind::Ok, {}});
        return;
    }
    if (text.compare(QLatin1String("ERROR"), Qt::CaseInsensitive) == 0) {
        events.append({Kind::Error, {}});
        return;
    }
    static const QRegularExpression number(QStringLiteral("^NMBR\\s*=\\s*(.*)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = number.match(text);
    if (match.hasMatch())
        events.append({Kind::Number, match.captured(1).trimmed()});
}
