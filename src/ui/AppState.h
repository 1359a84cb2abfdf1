#pragma once

#include <QString>

#include <functional>

class Clock;
class Messages;
class FileChooser;
class ProcessStarter;
class ModalRunner;
class PrintTarget;
class CallerIdSource;

// The logged-in user and the seams, shared by the whole program. The main window fills it after
// login; tests fill it directly.
struct AppState {
    QString UserId;      // VIP_MANAGER_ID as decimal text, written into every MANAGER_ID column
    QString UserType;    // contains "A" for an administrator
    QString UserName;
    QString UserLevelId;
    QString ExeDir;      // folder of the running program, without trailing separator

    Messages *messages = nullptr;
    Clock *clock = nullptr;
    FileChooser *fileChooser = nullptr;
    ProcessStarter *processStarter = nullptr;
    ModalRunner *modalRunner = nullptr;
    PrintTarget *printTarget = nullptr;
    CallerIdSource *callerId = nullptr; // none: caller numbers are typed by hand
    // Opens a working form in the main window as its navigation button does, the function gate
    // first (a refusal says so); queued, so the caller may be closing. Unset without a main window.
    std::function<void(const QString &className)> openWorkForm;
    // Runs a command of the main window by the name of its control, as pressing that control
    // does (the function gate first); for a working form's own button of a gated action. Unset
    // without a main window.
    std::function<void(const QString &control)> runCommand;

    bool isAdministrator() const { return UserType.contains(QLatin1Char('A')); }
};

AppState &appState();

// Shorthands for the two seams nearly every class needs; without installed seams they fall back
// to the log and the system clock.
Messages &appMessages();
const Clock &appClock();
