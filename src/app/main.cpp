#include "Settings.h"
#include "UnitDataConnPool.h"

#include "AppLook.h"
#include "AppState.h"
#include "CallerIdSources.h"
#include "Messages.h"
#include "Clock.h"
#include "DataDirectoryLock.h"
#include "PrivateFiles.h"
#include "FormRegistry.h"
#include "Messages.h"
#include "ModalRunner.h"
#include "PrintTarget.h"
#include "QtFileChooser.h"
#include "QtMessages.h"
#include "QtProcessStarter.h"
#include "UnitMain.h"
#include "frmwaitUnit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTextStream>
#include <QTranslator>

#include <memory>

namespace {

// --help and --version must answer on a terminal without a screen, where a QApplication
// could not start.
bool asksOnlyForText(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView arg(argv[i]);
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all" || arg == "-v"
            || arg == "--version")
            return true;
    }
    return false;
}

// Whether Qt has a screen to open the window on. Without one a QApplication aborts, so the
// options are read without it, and a wrong one is told as such.
bool hasDisplay(int argc, char *argv[])
{
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    }
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView arg(argv[i]);
        if (arg == "-platform" || arg == "--platform" || arg.startsWith("-platform=") || arg.startsWith("--platform="))
            return true;
    }
    return false;
}

QString databaseInUse()
{
    const ServerSettings server = TalvoriSettings::serverSettings();
    if (server.engine == DatabaseEngine::Sqlite)
        return QStringLiteral("Database: SQLite, data directory %1\n"
                              "  (database/dataDirectory in the settings file; --data-dir overrides it for one run)")
            .arg(QFileInfo(server.dataDirectory).absoluteFilePath());
    const auto orDefault = [](const QString &value, const char *variable, const QString &fallback) {
        if (!value.isEmpty())
            return value;
        const QString fromEnvironment = qEnvironmentVariable(variable);
        return fromEnvironment.isEmpty() ? fallback : fromEnvironment;
    };
    return QStringLiteral("Database: PostgreSQL, database %1 on %2, port %3, user %4\n"
                          "  ([database] in the settings file; what it leaves out comes from PGHOST, PGPORT, "
                          "PGUSER)")
        .arg(server.database, orDefault(server.host, "PGHOST", QStringLiteral("the local socket")),
             orDefault(server.port > 0 ? QString::number(server.port) : QString(), "PGPORT", QStringLiteral("5432")),
             orDefault(server.user, "PGUSER", QStringLiteral("your login name")));
}

QString helpDescription()
{
    return QStringLiteral("Talvori front desk: reservations, bills, customers and reports of a restaurant.\n\n"
                          "Settings file: %1\n%2")
        .arg(TalvoriSettings::filePath(), databaseInUse());
}

} // namespace

int main(int argc, char *argv[])
{
    const bool display = hasDisplay(argc, argv);
    const std::unique_ptr<QCoreApplication> app = asksOnlyForText(argc, argv) || !display
        ? std::make_unique<QCoreApplication>(argc, argv)
        : std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Talvori"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALVORI_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(helpDescription());
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption dataDir(QStringLiteral("data-dir"),
                               QStringLiteral("Use DIR as the database data directory for this run."),
                               QStringLiteral("DIR"));
    QCommandLineOption startForm(QStringLiteral("form"),
                                 QStringLiteral("After login open the working form CLASSNAME instead of the "
                                                "room board."),
                                 QStringLiteral("CLASSNAME"));
    parser.addOption(dataDir);
    parser.addOption(startForm);
    parser.process(*app);
    if (!display) {
        QTextStream(stderr) << "talvori: no screen to show its window on (DISPLAY is not set). Start it on the "
                               "desktop, or without a screen under Xvfb: Xvfb :9 & DISPLAY=:9 talvori\n";
        return 1;
    }
    if (parser.isSet(dataDir))
        TalvoriSettings::overrideDataDirectory(parser.value(dataDir));
    if (parser.isSet(startForm) && !FormRegistry::contains(parser.value(startForm))) {
        QTextStream(stderr) << "talvori: no working form named " << parser.value(startForm)
                            << "; registered: " << FormRegistry::classNames().join(QLatin1Char(' ')) << '\n';
        return 2;
    }

    installApplicationFont();
    QTranslator qtTranslator;
    installQtTranslations(qtTranslator);

    QtMessages messageBoxes;
    SystemClock clock;
    QtFileChooser fileDialogs;
    QtProcessStarter processes;
    ExecModalRunner modalRunner;
    QtPrintTarget printTarget(PrintSettings{.preview = TalvoriSettings::printPreview(),
                                            .pdfDirectory = TalvoriSettings::printPdfDirectory()});
    AppState &state = appState();
    state.messages = &messageBoxes;
    state.clock = &clock;
    state.fileChooser = &fileDialogs;
    state.processStarter = &processes;
    state.modalRunner = &modalRunner;
    state.printTarget = &printTarget;
    state.ExeDir = QApplication::applicationDirPath();

    QString settingsError;
    const ServerSettings server = TalvoriSettings::serverSettings(&settingsError);
    if (!settingsError.isEmpty()) {
        appMessages().error(settingsError);
        return 1;
    }
    // Held shared for the whole run, so the restore program never replaces the database under
    // this program (any number of front desks share it); released last, after the connection.
    const QString dataDirectory = TalvoriSettings::dataDirectory();
    DataDirectoryLock directoryLock(dataDirectory);
    QString lockError;
    switch (directoryLock.lock(DataDirectoryLock::Mode::Shared, std::chrono::seconds(10), &lockError)) {
    case DataDirectoryLock::Result::Locked:
        // No restore can run now: what a killed backup, export or restore left goes.
        PrivateFiles::RemoveLeftovers(DatabaseServer(server));
        break;
    case DataDirectoryLock::Result::Held:
        appMessages().warn(QStringLiteral("数据正在还原，请在还原结束后再启动程序。"), QStringLiteral("提醒"));
        return 1;
    case DataDirectoryLock::Result::Unavailable:
        // The directory cannot be used at all; the start-up check that follows says so.
        qWarning("%s", qPrintable(lockError));
        break;
    }

    // The start-up order: data module, main window, wait window, then the event loop.
    TDataConnPool dataModule(server);
    TfrmMain mainWindow;
    if (parser.isSet(startForm))
        mainWindow.setStartForm(parser.value(startForm));
    Tfrmwait waitWindow;
    setFrmwait(&waitWindow);

    // Caller numbers for the booking form, when the settings name a source; its state is shown
    // in the status bar (a missing modem once, not a box per poll).
    std::unique_ptr<CallerIdSource> callerId = createCallerIdSource(TalvoriSettings::callerId());
    const auto dropCallerId = qScopeGuard([] { appState().callerId = nullptr; });
    if (callerId) {
        auto *callerIdState = new QLabel(mainWindow.statusBar());
        callerIdState->setObjectName(QStringLiteral("StatusBarCallerId"));
        callerIdState->setAccessibleName(QStringLiteral("来电显示"));
        mainWindow.statusBar()->addPermanentWidget(callerIdState);
        QObject::connect(callerId.get(), &CallerIdSource::statusChanged, callerIdState, &QLabel::setText);
        callerId->start();
        state.callerId = callerId.get();
    }

    // Logging in comes first; nobody logged in (or no database) ends the program here.
    if (!mainWindow.FormShow())
        return 0;
    const int result = QCoreApplication::exec();
    setFrmwait(nullptr);
    return result;
}
