#include "QtProcessStarter.h"

#include "AppState.h"

#include <QProcess>

bool QtProcessStarter::startDetached(const QString &program, const QStringList &arguments,
                                     const QString &workingDirectory)
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}

ProcessStarter &appProcessStarter()
{
    static QtProcessStarter processes;
    return appState().processStarter ? *appState().processStarter : processes;
}
