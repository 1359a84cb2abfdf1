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
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return started;
}
