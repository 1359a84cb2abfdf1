#include "Settings.h"
#include "UnitDataConnPool.h"

#include "AppState.h"
#include "CallerIdSources.h"
#include "Messages.h"
#include "Clock.h"
#include "FormRegistry.h"
#include "ModalRunner.h"
#include "PrintTarget.h"
#include "QtFileChooser.h"
#include "QtMessages.h"
#include "QtProcessStarter.h"
#include "UnitMain.h"
#include "frmwaitUnit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLabel>
#include <QLibraryInfo>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTextStream>
#include <QTranslator>

namespace {

// Chinese must never fall back to Japanese glyph shapes, so the families are named outright.
void setApplicationFont()
{
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans"),
                      QStringLiteral("DejaVu Sans")});
    QApplication::setFont(font);
}

// Qt's own buttons read 是/否/确定/取消.
void loadQtTranslations(QTranslator &translator)
{
    if (translator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&translator);
    else
        qWarning("Qt's Chinese translations (qtbase_zh_CN) are missing; install qt6-translations-l10n");
}

} // namespace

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
    QCommandLineOption startForm(QStringLiteral("form"),
                                 QStringLiteral("After login open the working form CLASSNAME instead of the "
                                                "room board."),
                                 QStringLiteral("CLASSNAME"));
    parser.addOption(dataDir);
    parser.addOption(startForm);
    parser.process(app);
    if (parser.isSet(dataDir))
        TalvoriSettings::overrideDataDirectory(parser.value(dataDir));
    if (parser.isSet(startForm) && !FormRegistry::contains(parser.value(startForm))) {
        QTextStream(stderr) << "talvori: no working form named " << parser.value(startForm)
                            << "; registered: " << FormRegistry::classNames().join(QLatin1Char(' ')) << '\n';
        return 2;
    }

    setApplicationFont();
    QTranslator qtTranslator;
    loadQtTranslations(qtTranslator);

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
    const int result = app.exec();
    setFrmwait(nullptr);
    return result;
}
