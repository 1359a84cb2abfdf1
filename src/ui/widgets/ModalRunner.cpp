/*
 * Runs dialogs with exec() unless AppState holds another runner, which is looked up at each call.
 */
#include "ModalRunner.h"

#include "AppState.h"

#include <QDialog>

int ExecModalRunner::run(QDialog &dialog)
{
    return dialog.exec();
}

ModalRunner &appModalRunner()
{
    static ExecModalRunner execRunner;
    return appState().modalRunner ? *appState().modalRunner : execRunner;
}
