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
