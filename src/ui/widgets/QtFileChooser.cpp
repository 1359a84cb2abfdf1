/*
 * Opening and saving share one dialog routine, which returns the chosen file name, or an empty
 * string when nothing was chosen.
 */
#include "QtFileChooser.h"

#include "AppState.h"
#include "ModalRunner.h"

#include <QApplication>
#include <QFileDialog>

namespace {

QString runDialog(const FileDialogSettings &settings, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(QApplication::activeWindow(), settings.title, settings.directory, settings.filter);
    dialog.setAcceptMode(mode);
    // Opening needs a file that exists; saving may name a new one.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(settings.defaultSuffix);
    // Qt's option is the negative one, hence the "!".
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !settings.confirmOverwrite);
    // A replaced runner may report Accepted with nothing selected, and constFirst needs a
    // non-empty list.
    if (appModalRunner().run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString QtFileChooser::openFileName(const FileDialogSettings &settings)
{
    return runDialog(settings, QFileDialog::AcceptOpen);
}

QString QtFileChooser::saveFileName(const FileDialogSettings &settings)
{
    return runDialog(settings, QFileDialog::AcceptSave);
}

FileChooser &appFileChooser()
{
    static QtFileChooser dialogs;
    return appState().fileChooser ? *appState().fileChooser : dialogs;
}
