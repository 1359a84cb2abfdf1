#include "ChangeSources.h"
#include "StatementCache.h"

#include "Dialect.h"
#include "UnitDataConnPool.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>

DataVersionSource::DataVersionSource(DbConnection &connection)
    : ChangeSource(connection)
{
    timer.setInterval(PollInterval);
    timer.setTimerType(Qt::CoarseTimer);
    connect(&timer, &QTimer::timeout, this, &DataVersionSource::poll);
}

void DataVersionSource::start()
{
    lastVersion = readVersion();
    timer.start();
}

void DataVersionSource::stop()
{
    timer.stop();
    versionQuery.reset();
    lastVersion.reset();
}

void DataVersionSource::connectionOpened()
{
    if (!timer.isActive())
        return;
    // The version counts per connection: a new one starts afresh, and whatever others committed
    // while it was closed is not known.
    lastVersion = readVersion();
    emit arrived(DeskChange::anything());
}

void DataVersionSource::connectionClosing()
{
    versionQuery.reset();
    lastVersion.reset();
}

std::optional<qint64> DataVersionSource::readVersion()
{
    // Inside a unit of work the version would be that of its own snapshot; the next poll after it
    // sees what others did meanwhile.
    if (!conn.connected() || conn.inTransaction())
        return std::nullopt;
    if (!versionQuery) {
        versionQuery.emplace(conn.database());
        if (!versionQuery->prepare(QStringLiteral("PRAGMA data_version"))) {
            versionQuery.reset();
            return std::nullopt;
        }
    }
    std::optional<qint64> version;
    if (versionQuery->exec() && versionQuery->next())
        version = versionQuery->value(0).toLongLong();
    // A statement left open would hold a read snapshot, and with it the log, for every other desk.
    versionQuery->finish();
    return version;
}

void DataVersionSource::poll()
{
    const std::optional<qint64> version = readVersion();
    if (!version)
        return;
    const bool changed = lastVersion && *lastVersion != *version;
    lastVersion = version;
    if (changed)
        emit arrived(DeskChange::anything());
}

ServerNotificationSource::ServerNotificationSource(DbConnection &connection)
    : ChangeSource(connection)
{
}

void ServerNotificationSource::start()
{
    active = true;
    subscribe();
}

void ServerNotificationSource::stop()
{
    active = false;
    missedWhileClosed = false;
    if (subscribed && conn.connected()) {
        QSqlDatabase db = conn.database();
        db.driver()->unsubscribeFromNotification(Channel);
    }
    QObject::disconnect(driverConnection);
    subscribed = false;
}

bool ServerNotificationSource::listening() const
{
    return subscribed;
}

bool ServerNotificationSource::subscribe()
{
    if (!active || subscribed || !conn.connected())
        return subscribed;
    // LISTEN inside a unit of work would take effect only when it commits, and never if it rolls
    // back: try again once it is over.
    if (conn.inTransaction()) {
        QTimer::singleShot(50, this, [this] { subscribe(); });
        return false;
    }
    QSqlDatabase db = conn.database();
    QSqlDriver *driver = db.driver();
    if (!driver->subscribeToNotification(Channel)) {
        qWarning("cannot follow other desks' changes: %s", qPrintable(driver->lastError().text()));
        return false;
    }
    QObject::disconnect(driverConnection);
    driverConnection = connect(driver, &QSqlDriver::notification, this, &ServerNotificationSource::received);
    subscribed = true;
    return true;
}

void ServerNotificationSource::connectionOpened()
{
    if (subscribe() && missedWhileClosed) {
        missedWhileClosed = false;
        emit arrived(DeskChange::anything()); // whatever was committed meanwhile is not known
    }
}

void ServerNotificationSource::connectionClosing()
{
    // Closing ends the server session and with it the subscription; the driver forgets it too.
    QObject::disconnect(driverConnection);
    missedWhileClosed = missedWhileClosed || subscribed;
    subscribed = false;
}

void ServerNotificationSource::received(const QString &name, QSqlDriver::NotificationSource origin,
                                        const QVariant &payload)
{
    // The desk's own commits: it has refreshed after them already.
    if (name != Channel || origin == QSqlDriver::SelfSource)
        return;
    emit arrived(DeskChange::fromPayload(payload.toString()));
}

std::unique_ptr<ChangeSource> SqliteDialect::changeSource(DbConnection &connection) const
{
    return std::make_unique<DataVersionSource>(connection);
}

std::unique_ptr<ChangeSource> PostgresDialect::changeSource(DbConnection &connection) const
{
    return std::make_unique<ServerNotificationSource>(connection);
}

bool PostgresDialect::announceChange(DbConnection &connection, const DeskChange &change, QString *error) const
{
    StatementLease notified;
    QString why;
    if (connection.statements()->run(QStringLiteral("SELECT pg_notify(:channel, :payload)"),
                                     {{QStringLiteral("channel"), ServerNotificationSource::Channel},
                                      {QStringLiteral("payload"), change.payload()}},
                                     {}, notified, &why))
        return true;
    if (error)
        *error = why;
    return false;
}
