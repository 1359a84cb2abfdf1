/*
 * Keeps one table from class names to factories, which add fills and both create functions search.
 */
#include "FormRegistry.h"

#include <QHash>

namespace {

QHash<QString, FormRegistry::Factory> &factories()
{
    // Built on first use, because forms register themselves before main, possibly before this
    // file's own globals exist.
    static QHash<QString, FormRegistry::Factory> table;
    return table;
}

} // namespace

bool FormRegistry::add(const QString &className, Factory factory)
{
    factories().insert(className, std::move(factory));
    return true;
}

bool FormRegistry::contains(const QString &className)
{
    return factories().contains(className);
}

QWidget *FormRegistry::create(const QString &className)
{
    const auto found = factories().constFind(className);
    return found == factories().constEnd() ? nullptr : (*found)();
}

QWidget *FormRegistry::create(const QString &className, QString *error)
{
    QWidget *form = create(className);
    // A successful create leaves *error untouched, so callers test the returned pointer.
    if (!form && error)
        *error = QStringLiteral("窗体类 %1 不存在").arg(className);
    return form;
}

QStringList FormRegistry::classNames()
{
    QStringList names = factories().keys();
    // QHash has no stable order; sorting gives the same list every run.
    names.sort();
    return names;
}
