#pragma once

#include "DeskChange.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <memory>

class DbConnection;

// How one connection learns that other desks committed changes; the engine's part of the feed
// (Dialect::changeSource). It reports through arrived(), on the connection's thread.
class ChangeSource : public QObject {
    Q_OBJECT

public:
    explicit ChangeSource(DbConnection &connection) : conn(connection) {}

    virtual void start() = 0;
    virtual void stop() = 0;
    // Looks now rather than at the next chance.
    virtual void checkNow() {}
    // The connection was opened again: what was missed meanwhile is not known.
    virtual void connectionOpened() {}
    // The connection is about to close; whatever the source holds on it goes.
    virtual void connectionClosing() {}
    // Whether it is listening (subscribed, polling) now.
    virtual bool listening() const = 0;

signals:
    void arrived(const DeskChange &change);

protected:
    DbConnection &conn;
};

// The changes other desks commit, for the windows of this desk that show what they changed: the
// room board, the front-desk list, the ordering and the checkout windows. One per connection;
// the connection listens once, however many windows follow, and only while any does. A desk's
// own commits are not reported back to it (it refreshes after its own actions).
//
// Changes that arrive together (the several announcements of one commit, or of several commits
// read at once) are delivered as one, after the event loop has handled what is pending.
class ChangeFeed : public QObject {
    Q_OBJECT

public:
    explicit ChangeFeed(DbConnection &connection);
    ~ChangeFeed() override;

    // Calls slot(const DeskChange &) with every change while receiver lives (or until
    // unfollow).
    template <class Slot>
    QMetaObject::Connection follow(QObject *receiver, Slot &&slot)
    {
        addFollower(receiver);
        return connect(this, &ChangeFeed::changed, receiver, std::forward<Slot>(slot));
    }
    void unfollow(QObject *receiver);

    bool listening() const;
    int followerCount() const { return int(followers.size()); }
    // Looks for changes now (tests; SQLite otherwise looks a few times a second).
    void checkNow();

    // From the connection.
    void connectionOpened();
    void connectionClosing();

signals:
    void changed(const DeskChange &change);

private:
    void addFollower(QObject *receiver);
    void removeFollower(QObject *receiver);
    void collect(const DeskChange &change);
    void deliver();

    DbConnection &conn;
    std::unique_ptr<ChangeSource> source;
    QSet<QObject *> followers;
    DeskChange pending;
    bool deliveryQueued = false;
};

// The feed of the program's connection.
ChangeFeed &deskChanges();

// Tells the other desks what the running unit of work changed (sent when it commits, dropped when
// it rolls back; sent at once outside a unit of work). Record operations that write call it.
void announceChange(const DeskChange &change);
