#pragma once

#include <QList>

class QDialog;
class QWidget;

// Runs a modal dialog and returns its result (QDialog::Accepted / Rejected).
//
// While a modal window runs, the code that opened it waits on the stack, and so does the form it
// belongs to. Every run is therefore listed (runningModalWindows) so that the main window never
// frees or replaces its working form under it; and a dialog given an embedded form as its parent
// runs owned by that form's window instead, so that it is never both on its opener's stack and a
// child that a freed form would free again.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    int run(QDialog &dialog);

protected:
    // How this runner shows the dialog and waits for it.
    virtual int runModal(QDialog &dialog) = 0;
};

class ExecModalRunner final : public ModalRunner {
protected:
    int runModal(QDialog &dialog) override;
};

// The modal runner of this run: the one installed in AppState, or exec().
ModalRunner &appModalRunner();

// Lists a modal window that does not run through a ModalRunner (a message box) for its lifetime.
class ModalWindowScope {
public:
    explicit ModalWindowScope(QWidget *window);
    ~ModalWindowScope();
    ModalWindowScope(const ModalWindowScope &) = delete;
    ModalWindowScope &operator=(const ModalWindowScope &) = delete;

private:
    QWidget *window;
};

// The modal windows running now, the innermost last.
QList<QWidget *> runningModalWindows();
