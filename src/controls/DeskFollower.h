#pragma once

#include "DeskChange.h"

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// Keeps a window up to date with what other desks commit (the change feed of the program's
// connection): calls refresh with each change that concerns() says the window shows - the
// several changes of a moment as one. Never inside a refresh of its own, and never while the
// window is hidden or another window runs modally over it: the change then waits, and the
// refresh runs once the window is shown or free again. The window's timers stay as they are; a
// refresh it runs itself does not tell the follower anything.
class DeskFollower : public QObject {
    Q_OBJECT

public:
    using Concerns = std::function<bool(const DeskChange &)>;
    using Refresh = std::function<void(const DeskChange &)>;

    DeskFollower(QWidget *window, Concerns concerns, Refresh refresh);
    ~DeskFollower() override;

    // A change that concerns the window waits for it.
    bool waiting() const { return !held.isEmpty(); }
    // How many times it refreshed the window.
    int refreshes() const { return count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void changed(const DeskChange &change);
    void refreshWhenFree();
    bool free() const;

    QWidget *window;
    Concerns concerns;
    Refresh refresh;
    DeskChange held;
    QTimer retry; // while a modal window holds it: message boxes end without telling
    bool running = false;
    int count = 0;
};
