#pragma once

#include <QString>
#include <QStringList>

// Starts another program detached from this one (the restore program, for one). Returns false
// when the program could not be started.
class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    virtual bool startDetached(const QString &program, const QStringList &arguments,
                               const QString &workingDirectory) = 0;
};
