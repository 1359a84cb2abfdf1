#pragma once

#include "ChangeFeed.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QTimer>

#include <optional>

// SQLite: the file's data version changes whenever another connection commits (never for the
// connection's own commits). Read a few times a second - a few microseconds each - it tells that
// something changed, not what.
class DataVersionSource final : public ChangeSource {
    Q_OBJECT

public:
    // Well inside the half second another desk's change may take to show.
    static constexpr int PollInterval = 200;

    explicit DataVersionSource(DbConnection &connection);

    void start() override;
    void stop() override;
    void checkNow() override { poll(); }
    void connectionOpened() override;
    void connectionClosing() override;
    bool listening() const override { return timer.isActive(); }

private:
    void poll();
    std::optional<qint64> readVersion();

    QTimer timer;
    std::optional<QSqlQuery> versionQuery; // prepared once per opening of the connection
    std::optional<qint64> lastVersion;
};

// PostgreSQL: the server's notifications. A writing unit of work sends its change on one channel
// inside its transaction, so the server delivers it exactly when (and if) the transaction
// commits; the driver watches the connection's socket from the event loop, costing nothing while
// nothing arrives.
class ServerNotificationSource final : public ChangeSource {
    Q_OBJECT

public:
    static inline const QString Channel = QStringLiteral("talvori_changes");

    explicit ServerNotificationSource(DbConnection &connection);

    void start() override;
    void stop() override;
    void connectionOpened() override;
    void connectionClosing() override;
    bool listening() const override;

private:
    bool subscribe();
    void received(const QString &name, QSqlDriver::NotificationSource origin, const QVariant &payload);

    bool active = false;
    bool subscribed = false;
    bool missedWhileClosed = false;
    QMetaObject::Connection driverConnection;
};
