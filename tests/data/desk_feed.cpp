// Not a test: the other front desk of tst_feed, in a process of its own.
//
//   desk_feed DATABASE follow     prints "ready", then each change other desks commit, as its
//                                 payload, one per line; ends when its input closes
//   desk_feed DATABASE announce   prints "ready"; for each line it reads (a payload), commits a
//                                 write to FEED_TEST announcing that change and prints "done"
//
// DATABASE: an SQLite data directory, or postgresql:NAME.
#include "ChangeFeed.h"
#include "UnitDataConnPool.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QSqlQuery>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

void say(const QString &line)
{
    printf("%s\n", qPrintable(line));
    fflush(stdout);
}

bool commitAnnouncing(DbConnection &connection, const DeskChange &change)
{
    TransactionGuard guard(connection);
    QSqlQuery write(connection.database());
    if (!guard.active() || !write.exec(QStringLiteral("INSERT INTO FEED_TEST (N) VALUES (1)")))
        return false;
    connection.announce(change);
    return guard.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || (args[2] != QLatin1String("follow") && args[2] != QLatin1String("announce"))) {
        fprintf(stderr, "usage: desk_feed DATABASE follow|announce\n");
        return 2;
    }
    TDataConnPool dataModule(serverSettingsNamedBy(args[1]));
    DbConnection &connection = dataModule.ADOConnMain();
    if (!connection.open()) {
        fprintf(stderr, "cannot open %s: %s\n", argv[1], qPrintable(connection.lastError()));
        return 2;
    }

    if (args[2] == QLatin1String("announce")) {
        say(QStringLiteral("ready"));
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!commitAnnouncing(connection, DeskChange::fromPayload(QString::fromStdString(line))))
                return 1;
            say(QStringLiteral("done"));
        }
        return 0;
    }

    QObject follower;
    connection.changeFeed().follow(&follower, [](const DeskChange &change) { say(change.payload()); });
    // The event loop runs the feed; the end of the input ends the program.
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (fgets(buffer, sizeof buffer, stdin) == nullptr)
            app.quit();
    });
    say(QStringLiteral("ready"));
    return app.exec();
}
