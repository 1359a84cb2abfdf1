#pragma once

#include <QGenericArgument>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QWidget;

// A window of another part of the program, created by its registered class name, for callers
// that must not depend on that part being built: a name that is not registered (yet) is told to
// the user through the messages seam instead of opening anything.
//
// Such a window offers an opening method (Q_INVOKABLE) that fills it, runs it modally through
// the modal runner and returns the dialog's result; what it chose is read back as properties.
class WindowByName {
public:
    // owner: the widget it opens over; the window shown becomes a dialog child of owner's window
    // (never of an embedded form, which the main window may free); may be null.
    WindowByName(const QString &className, QWidget *owner);
    ~WindowByName();
    WindowByName(const WindowByName &) = delete;
    WindowByName &operator=(const WindowByName &) = delete;

    explicit operator bool() const { return bool(window); }
    QWidget *get() const { return window.get(); }

    // Runs the window's opening method with the arguments given (Q_ARG); its result, or
    // std::nullopt after telling the user that the window cannot be opened this way.
    std::optional<int> open(const char *method, QGenericArgument a0 = QGenericArgument(),
                            QGenericArgument a1 = QGenericArgument(), QGenericArgument a2 = QGenericArgument(),
                            QGenericArgument a3 = QGenericArgument(), QGenericArgument a4 = QGenericArgument(),
                            QGenericArgument a5 = QGenericArgument(), QGenericArgument a6 = QGenericArgument());
    // The same for an opening method that returns nothing.
    bool call(const char *method, QGenericArgument a0 = QGenericArgument(), QGenericArgument a1 = QGenericArgument(),
              QGenericArgument a2 = QGenericArgument(), QGenericArgument a3 = QGenericArgument());

    QVariant property(const char *name) const;

private:
    void cannotOpen(const char *method) const;

    QString className;
    std::unique_ptr<QWidget> window;
};
