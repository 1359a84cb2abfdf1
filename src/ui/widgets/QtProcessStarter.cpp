#include "QtProcessStarter.h"

#include "AppState.h"
#include "Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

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

bool StartProgramAndQuit(const QString &program, const QStringList &arguments)
{
    const bool started = appProcessStarter().startDetached(program, arguments, QDir::currentPath());
    if (!started)
        appMessages().error(QStringLiteral("指定程序启动失败!"), QStringLiteral("错误"));
    // exit, not quit: quit first asks every window to close, and the main window would ask the
    // user whether to end, who could refuse and keep the database busy under the started program.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    return started;
}
