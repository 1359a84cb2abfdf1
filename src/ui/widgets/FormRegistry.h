#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The working forms by class name: each form registers itself, the main window creates the
// one it is asked for ("TfrmRoomListNew") and embeds it.
class FormRegistry {
public:
    using Factory = std::function<QWidget *()>;

    static bool add(const QString &className, Factory factory);
    static bool contains(const QString &className);
    // A new form with no parent, or nullptr when the class name is not registered.
    static QWidget *create(const QString &className);
    // The same; when the class is not registered, *error says so in the user's words.
    static QWidget *create(const QString &className, QString *error);
    static QStringList classNames();
};

// In a form's .cpp file: TALVORI_REGISTER_FORM(TfrmRoomListNew)
#define TALVORI_REGISTER_FORM(FormClass)                                                           \
    namespace {                                                                                    \
    const bool FormClass##Registered =                                                             \
        FormRegistry::add(QStringLiteral(#FormClass), [] { return static_cast<QWidget *>(new FormClass()); }); \
    }
