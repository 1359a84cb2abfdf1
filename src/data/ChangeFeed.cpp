/*
 * Gathers the changes a connection's source reports into one pending change and hands it to the
 * followers in a single signal from the event loop. The first follower added starts the source and
 * the last one removed stops it. collect() merges, deliver() sends, and deliveryQueued between
 * them keeps at most one delivery waiting.
 */
#include "ChangeFeed.h"

#include "Dialect.h"
#include "UnitDataConnPool.h"

#include <QTimer>

ChangeFeed::ChangeFeed(DbConnection &connection)
    : conn(connection)
    , source(connection.dialect().changeSource(connection))
{
    connect(source.get(), &ChangeSource::arrived, this, &ChangeFeed::collect);
}

ChangeFeed::~ChangeFeed()
{
    source->stop();
}

void ChangeFeed::addFollower(QObject *receiver)
{
    if (followers.contains(receiver))
        return;
    followers.insert(receiver);
    // A receiver destroyed without unfollow() leaves the set this way; its pointer then serves as
    // a key and is not dereferenced.
    connect(receiver, &QObject::destroyed, this, [this, receiver] { removeFollower(receiver); });
    if (followers.size() == 1)
        source->start();
}

void ChangeFeed::unfollow(QObject *receiver)
{
    disconnect(this, &ChangeFeed::changed, receiver, nullptr);
    disconnect(receiver, &QObject::destroyed, this, nullptr);
    removeFollower(receiver);
}

void ChangeFeed::removeFollower(QObject *receiver)
{
    if (!followers.remove(receiver))
        return;
    if (followers.isEmpty()) {
        // Nobody shows anything of it: no polling, no subscription.
        source->stop();
        // A delivery still queued finds nothing here and returns.
        pending = DeskChange();
    }
}

bool ChangeFeed::listening() const
{
    return source->listening();
}

void ChangeFeed::checkNow()
{
    if (!followers.isEmpty())
        source->checkNow();
}

void ChangeFeed::connectionOpened()
{
    if (!followers.isEmpty())
        source->connectionOpened();
}

void ChangeFeed::connectionClosing()
{
    source->connectionClosing();
}

void ChangeFeed::collect(const DeskChange &change)
{
    if (followers.isEmpty())
        return;
    pending.merge(change);
    if (deliveryQueued)
        return;
    deliveryQueued = true;
    QTimer::singleShot(0, this, &ChangeFeed::deliver);
}

void ChangeFeed::deliver()
{
    deliveryQueued = false;
    if (pending.isEmpty())
        return;
    // Emptied before the signal, so a change arriving while the slots run goes into the next
    // delivery.
    const DeskChange change = std::exchange(pending, DeskChange());
    emit changed(change);
}

ChangeFeed &deskChanges()
{
    return mainConnection().changeFeed();
}

void announceChange(const DeskChange &change)
{
    mainConnection().announce(change);
}
