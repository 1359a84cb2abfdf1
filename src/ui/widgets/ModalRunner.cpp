#include "ModalRunner.h"

#include "AppState.h"

#include <QDialog>
#include <QPointer>

namespace {

QList<QPointer<QWidget>> &running()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

} // namespace

int ModalRunner::run(QDialog &dialog)
{
    // An embedded form can be freed by the main window; the window it sits in outlives the run.
    if (QWidget *owner = dialog.parentWidget(); owner && !owner->isWindow())
        dialog.setParent(owner->window(), dialog.windowFlags());
    const ModalWindowScope scope(&dialog);
    return runModal(dialog);
}

int ExecModalRunner::runModal(QDialog &dialog)
{
    return dialog.exec();
}

ModalRunner &appModalRunner()
{
    static ExecModalRunner execRunner;
    return appState().modalRunner ? *appState().modalRunner : execRunner;
}

ModalWindowScope::ModalWindowScope(QWidget *window)
    : window(window)
{
    running().append(window);
}

ModalWindowScope::~ModalWindowScope()
{
    running().removeIf([this](const QPointer<QWidget> &entry) { return entry.isNull() || entry == window; });
}

QList<QWidget *> runningModalWindows()
{
    QList<QWidget *> windows;
    for (const QPointer<QWidget> &entry : running())
        if (entry)
            windows.append(entry);
    return windows;
}
