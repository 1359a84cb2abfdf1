#pragma once

#include "ProcessStarter.h"

// Starts programs with QProcess, detached: they outlive this program.
class QtProcessStarter final : public ProcessStarter {
public:
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory) override;
};

// The process starter of this run: the one installed in AppState, or QProcess.
ProcessStarter &appProcessStarter();

// Starts the program detached and ends this one, whether or not the start worked (after the
// box "指定程序启动失败!" when it did not). The end is asked of the event loop, so the caller
// returns first. False when the start failed.
bool StartProgramAndQuit(const QString &program, const QStringList &arguments);
