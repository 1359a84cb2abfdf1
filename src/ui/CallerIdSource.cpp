#include "CallerIdSource.h"

#include "AppState.h"
#include "Clock.h"

#include <QtGlobal>

namespace CallerIdText {

std::optional<QString> check(const QString &raw, QString *why)
{
    const auto refuse = [why](const char *reason) -> std::optional<QString> {
        if (why)
            *why = QString::fromUtf8(reason);
        return std::nullopt;
    };
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return refuse("empty");
    if (text.size() > MaxLength)
        return refuse("too long");
    for (const QChar c : text)
        if (!c.isPrint())
            return refuse("control characters");
    // isDigit() also accepts digits of other scripts; the 0x7f limit narrows the line digit to
    // 0-9.
    if (!text.front().isDigit() || text.front().unicode() > 0x7f)
        return refuse("no line digit");
    // Blanks after the line digit are dropped, so "1 138" becomes "1138"; a blank inside the
    // number is refused below.
    const QString number = text.mid(1).trimmed();
    bool digits = false;
    for (const QChar c : number) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits = true;
        else if (!QStringLiteral("+*#-").contains(c))
            return refuse("not a telephone number");
    }
    if (!digits)
        return refuse("no digits");
    return text.front() + number;
}

} // namespace CallerIdText

QString CallerIdQueue::takePending()
{
    const QDateTime now = appClock().now();
    while (!pending.isEmpty()) {
        const Call call = pending.takeLast();
        if (call.arrived.secsTo(now) <= MaxAgeSeconds)
            return call.text;
        qInfo("caller ID: %s arrived at %s and was not taken while it rang; dropped", qPrintable(call.text),
              qPrintable(call.arrived.toString(Qt::ISODate)));
    }
    return QString();
}

bool CallerIdQueue::offer(const QString &raw, const QString &origin)
{
    QString why;
    const std::optional<QString> text = CallerIdText::check(raw, &why);
    if (!text) {
        // Only a short, printable part of the text goes to the log.
        QString shown = raw.left(40);
        for (QChar &c : shown)
            if (!c.isPrint())
                c = QLatin1Char('?');
        qWarning("caller ID from %s ignored (%s): \"%s\"", qPrintable(origin), qPrintable(why), qPrintable(shown));
        return false;
    }
    // The line's earlier call, still waiting, was never answered: this one replaces it.
    for (qsizetype i = 0; i < pending.size(); ++i) {
        if (pending.at(i).text.front() == text->front()) {
            qInfo("caller ID: %s was not answered before %s rang on the same line; not shown",
                  qPrintable(pending.at(i).text), qPrintable(*text));
            pending.removeAt(i);
            break;
        }
    }
    if (pending.size() >= MaxPending)
        pending.removeFirst();
    pending.append({*text, appClock().now()});
    return true;
}
