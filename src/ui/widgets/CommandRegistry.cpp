/*
 * Keeps one table from names to operations, filled by add and searched by run.
 */
#include "CommandRegistry.h"

#include <QHash>

namespace {

QHash<QString, CommandRegistry::Operation> &operations()
{
    // Built on first use, since registrations run during static initialization, in no fixed order
    // between source files.
    static QHash<QString, CommandRegistry::Operation> table;
    return table;
}

} // namespace

bool CommandRegistry::add(const QString &name, Operation operation)
{
    // A second add under the same name replaces the first.
    operations().insert(name, std::move(operation));
    return true;
}

bool CommandRegistry::contains(const QString &name)
{
    return operations().contains(name);
}

bool CommandRegistry::run(const QString &name)
{
    const auto found = operations().constFind(name);
    if (found == operations().constEnd())
        return false;
    (*found)();
    return true;
}

QStringList CommandRegistry::names()
{
    QStringList all = operations().keys();
    all.sort();
    return all;
}
