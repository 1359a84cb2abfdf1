#pragma once

#include "TestDatabase.h"

#include <QDeadlineTimer>
#include <QProcess>

// The other front desk, in a process of its own (tests/desks/other_desk.cpp) on the test's database, with
// the test's clock: run() hands it one unit of work and returns its answer ("done ...",
// "failed ...").
class OtherDesk {
public:
    OtherDesk(TestDatabase &db, const QDateTime &now)
    {
        desk.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString database = TestDatabase::onPostgres() ? QStringLiteral("postgresql:") + db.databaseFile() : db.path();
        desk.start(QStringLiteral(TALVORI_OTHER_DESK), {database, now.toString(Qt::ISODate)});
        started = nextLine(30000) == "ready";
    }
    ~OtherDesk()
    {
        desk.closeWriteChannel();
        if (!desk.waitForFinished(10000))
            desk.kill();
    }
    OtherDesk(const OtherDesk &) = delete;
    OtherDesk &operator=(const OtherDesk &) = delete;

    bool ready() const { return started; }

    QString run(const QString &command)
    {
        desk.write(command.toUtf8() + '\n');
        return QString::fromUtf8(nextLine(30000));
    }
    // The number a "done N" answer carries; 0 for any other answer.
    int runForNumber(const QString &command)
    {
        const QString reply = run(command);
        return reply.startsWith(QLatin1String("done ")) ? reply.mid(5).toInt() : 0;
    }

private:
    // Without the event loop: the answer comes once the other process has committed.
    QByteArray nextLine(int timeout)
    {
        QDeadlineTimer deadline(timeout);
        while (!desk.canReadLine()) {
            if (!desk.waitForReadyRead(int(deadline.remainingTime())))
                return QByteArray();
        }
        return desk.readLine().trimmed();
    }

    QProcess desk;
    bool started = false;
};
