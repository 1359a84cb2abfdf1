/*
 * Creates a widget through FormRegistry and drives it by method and property names looked up at
 * run time. A failed creation is reported once, in the constructor; afterwards open, call and
 * property quietly return empty results.
 */
#include "WindowByName.h"

#include "FormRegistry.h"

#include "AppState.h"
#include "Messages.h"

#include <QMetaObject>
#include <QWidget>

WindowByName::WindowByName(const QString &className, QWidget *owner)
    : className(className)
{
    QString error;
    window.reset(FormRegistry::create(className, &error));
    if (!window) {
        appMessages().error(error);
        return;
    }
    // setParent without flags would embed the window in its parent; Qt::Dialog keeps it top-level.
    // The parent also deletes its children, so this object must be destroyed before the owner's
    // window.
    if (owner)
        window->setParent(owner->window(), window->windowFlags() | Qt::Dialog);
}

// Defaulted here because unique_ptr needs the complete QWidget type to delete it.
WindowByName::~WindowByName() = default;

std::optional<int> WindowByName::open(const char *method, QGenericArgument a0, QGenericArgument a1,
                                      QGenericArgument a2, QGenericArgument a3, QGenericArgument a4,
                                      QGenericArgument a5, QGenericArgument a6)
{
    if (!window)
        return std::nullopt;
    int result = 0;
    // False when no invokable method matches the name and argument types. The direct connection
    // finishes the call first, so result is already set.
    if (!QMetaObject::invokeMethod(window.get(), method, Qt::DirectConnection, Q_RETURN_ARG(int, result), a0, a1,
                                   a2, a3, a4, a5, a6)) {
        cannotOpen(method);
        return std::nullopt;
    }
    return result;
}

bool WindowByName::call(const char *method, QGenericArgument a0, QGenericArgument a1, QGenericArgument a2,
                        QGenericArgument a3)
{
    if (!window)
        return false;
    if (!QMetaObject::invokeMethod(window.get(), method, Qt::DirectConnection, a0, a1, a2, a3)) {
        cannotOpen(method);
        return false;
    }
    return true;
}

QVariant WindowByName::property(const char *name) const
{
    // An unknown name also gives an invalid QVariant.
    return window ? window->property(name) : QVariant();
}

void WindowByName::cannotOpen(const char *method) const
{
    // The class exists but offers no such opening: two parts of the program disagree.
    appMessages().error(QStringLiteral("窗体类 %1 不能用 %2 打开").arg(className, QLatin1String(method)));
}
