#pragma once

#include "ProcessStarter.h"

#include <QList>

// Test double: records every start and reports the scripted outcome (success by default).
class RecordingProcessStarter final : public ProcessStarter {
public:
    struct Start {
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };

    QList<Start> starts;
    bool succeed = true;

    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDirectory) override
    {
        starts.append({program, arguments, workingDirectory});
        return succeed;
    }
};
