/*
 * Turns the command line into an AppState and a ServerSettings, then hands over to one TfrmRestore
 * until it closes. The order matters: the data directory override must be in place before the
 * settings are read, and the message service before the first error can be shown.
 */
#include "RestoreUnit.h"

#include "Settings.h"

#include "AppLook.h"
#include "AppState.h"
#include "Messages.h"
#include "ModalRunner.h"
#include "QtFileChooser.h"
#include "QtMessages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTranslator>

// Revora: restores the whole database from a full backup. The main program starts it with its
// data directory and ends itself, so that the database is free.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Revora"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Talvori restore program"));
    parser.addHelpOption();
    QCommandLineOption dataDir(QStringLiteral("data-dir"),
                               QStringLiteral("Use the data directory DIR (default: the configured one): its database on SQLite, its lock on both engines."),
                               QStringLiteral("DIR"));
    QCommandLineOption user(QStringLiteral("user"),
                            QStringLiteral("The staff number of who started the restore, for the audit log."),
                            QStringLiteral("ID"));
    parser.addOption(dataDir);
    parser.addOption(user);
    // Ends the process itself on --help or an unknown option, so nothing below runs then.
    parser.process(app);
    if (parser.isSet(dataDir))
        TalvoriSettings::overrideDataDirectory(parser.value(dataDir));

    installApplicationFont();
    QTranslator qtTranslator;
    installQtTranslations(qtTranslator);

    // AppState gets only pointers to these three, so they live in main and, being declared before
    // the window, outlast it.
    QtMessages messageBoxes;
    QtFileChooser fileDialogs;
    ExecModalRunner modalRunner;
    AppState &state = appState();
    state.messages = &messageBoxes;
    state.fileChooser = &fileDialogs;
    state.modalRunner = &modalRunner;
    state.ExeDir = QApplication::applicationDirPath();
    // Empty when --user was not given.
    state.UserId = parser.value(user);

    // The database of the settings talvori uses (the data directory's override included).
    QString settingsError;
    const ServerSettings server = TalvoriSettings::serverSettings(&settingsError);
    // Without usable settings no window opens, and the process ends with exit code 1.
    if (!settingsError.isEmpty()) {
        appMessages().error(settingsError);
        return 1;
    }
    TfrmRestore frmRestore(server);
    frmRestore.show();
    return app.exec();
}
