#include "DeskFollower.h"

#include "ChangeFeed.h"
#include "ModalRunner.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

DeskFollower::DeskFollower(QWidget *window, Concerns concerns, Refresh refresh)
    : QObject(window)
    , window(window)
    , concerns(std::move(concerns))
    , refresh(std::move(refresh))
{
    retry.setInterval(250);
    retry.setSingleShot(true);
    connect(&retry, &QTimer::timeout, this, &DeskFollower::refreshWhenFree);
    window->installEventFilter(this);
    deskChanges().follow(this, [this](const DeskChange &change) { changed(change); });
}

DeskFollower::~DeskFollower() = default;

void DeskFollower::changed(const DeskChange &change)
{
    if (!concerns(change))
        return;
    held.merge(change);
    refreshWhenFree();
}

bool DeskFollower::free() const
{
    if (running || !window->isVisible())
        return false;
    // The innermost modal window is this one's own (or there is none): nothing waits on top.
    const QList<QWidget *> modals = runningModalWindows();
    if (!modals.isEmpty() && modals.last() != window->window())
        return false;
    QWidget *active = QApplication::activeModalWidget();
    return active == nullptr || active == window->window();
}

void DeskFollower::refreshWhenFree()
{
    if (held.isEmpty())
        return;
    if (!free()) {
        // Shown again: the Show event comes. Under a modal window: look again shortly.
        if (window->isVisible() && !running)
            retry.start();
        return;
    }
    const DeskChange change = std::exchange(held, DeskChange());
    running = true;
    refresh(change);
    running = false;
    ++count;
    // What came during the refresh (it may have shown a box) is another round.
    if (!held.isEmpty())
        QTimer::singleShot(0, this, &DeskFollower::refreshWhenFree);
}

bool DeskFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window && (event->type() == QEvent::Show || event->type() == QEvent::WindowUnblocked))
        QTimer::singleShot(0, this, &DeskFollower::refreshWhenFree);
    return QObject::eventFilter(watched, event);
}
