/*
 * Turns the source setting into a caller-ID source, which the caller owns and has to start.
 */
#include "CallerIdSources.h"

#include "ModemCallerIdSource.h"
#include "Settings.h"
#include "SocketCallerIdSource.h"

#include <QtGlobal>

std::unique_ptr<CallerIdSource> createCallerIdSource(const CallerIdSettings &settings)
{
    // The comparison is exact, case included: "Socket" would end in the warning below.
    if (settings.source == QLatin1String("socket"))
        return std::make_unique<SocketCallerIdSource>(settings.socketName);
    // Both entries are passed even when blank, because the position decides the line digit.
    if (settings.source == QLatin1String("modem"))
        return std::make_unique<ModemCallerIdSource>(QStringList{settings.modem1, settings.modem2},
                                                     settings.baudRate, settings.initString);
    if (settings.source != QLatin1String("none") && !settings.source.isEmpty())
        qWarning("caller ID: unknown [callerid] source=%s (none, socket or modem); numbers are typed by hand",
                 qPrintable(settings.source));
    return nullptr;
}
