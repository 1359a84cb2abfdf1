#include "DataBaseClassUnit.h"
#include "Settings.h"
#include "UnitDataConnPool.h"

#include "AppState.h"
#include "QtMessages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvori"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Talvori front desk"));
    parser.addHelpOption();
    QCommandLineOption dataDir(QStringLiteral("data-dir"),
                               QStringLiteral("Use DIR as the database data directory for this run."),
                               QStringLiteral("DIR"));
    parser.addOption(dataDir);
    parser.process(app);
    if (parser.isSet(dataDir))
        TalvoriSettings::overrideDataDirectory(parser.value(dataDir));

    QtMessages messageBoxes;
    appState().messages = &messageBoxes;
    appState().ExeDir = QApplication::applicationDirPath();

    TDataConnPool dataModule(TalvoriSettings::dataDirectory());
    if (!ProvisionDatabase(dataModule, TalvoriSettings::initialAdminPassword()))
        return 1;
    QTextStream(stdout) << "Talvori: database ready at "
                        << dataModule.server().databasePath(DatabaseServer::MainDatabase) << '\n';
    return 0;
}
