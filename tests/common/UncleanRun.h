#pragma once

#include "DatabaseCheck.h"

#include <QDate>
#include <QString>

#include <sys/wait.h>
#include <unistd.h>

// Leaves the mark of a run of the program in directory as a run that ends without cleaning up
// leaves it (a crash, a power cut): a child process marks its run and ends at once, without
// running a destructor.
inline bool leaveUncleanRunMark(const QString &directory)
{
    const pid_t child = fork();
    if (child == 0) {
        auto *schedule = new DatabaseCheckSchedule(directory);
        schedule->beginRun(QDate(2000, 1, 1));
        _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
