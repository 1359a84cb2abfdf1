#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Operations of the main window that other libraries bring (the data maintenance of the system
// panel), by a name both sides agree on, so the shell need not link every one of them.
class CommandRegistry {
public:
    using Operation = std::function<void()>;

    static bool add(const QString &name, Operation operation);
    static bool contains(const QString &name);
    // Runs the operation; false when none is registered under the name.
    static bool run(const QString &name);
    static QStringList names();
};

// In a .cpp file of a form library: TALVORI_REGISTER_COMMAND("b13", [] { ... })
#define TALVORI_REGISTER_COMMAND_JOIN2(a, b) a##b
#define TALVORI_REGISTER_COMMAND_JOIN(a, b) TALVORI_REGISTER_COMMAND_JOIN2(a, b)
#define TALVORI_REGISTER_COMMAND(name, operation)                                                  \
    namespace {                                                                                    \
    const bool TALVORI_REGISTER_COMMAND_JOIN(commandRegistered, __LINE__) =                        \
        CommandRegistry::add(QStringLiteral(name), operation);                                     \
    }
