#include "RestoreUnit.h"

#include "Settings.h"

#include "AppLook.h"
#include "AppState.h"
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
                               QStringLiteral("Restore the database of the data directory DIR (default: the configured one)."),
                               QStringLiteral("DIR"));
    parser.addOption(dataDir);
    parser.process(app);
    if (parser.isSet(dataDir))
        TalvoriSettings::overrideDataDirectory(parser.value(dataDir));

    installApplicationFont();
    QTranslator qtTranslator;
    installQtTranslations(qtTranslator);

    QtMessages messageBoxes;
    QtFileChooser fileDialogs;
    ExecModalRunner modalRunner;
    AppState &state = appState();
    state.messages = &messageBoxes;
    state.fileChooser = &fileDialogs;
    state.modalRunner = &modalRunner;
    state.ExeDir = QApplication::applicationDirPath();

    TfrmRestore frmRestore(TalvoriSettings::dataDirectory());
    frmRestore.show();
    return app.exec();
}
