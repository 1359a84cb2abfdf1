#pragma once

#include "FileChooser.h"

// The real file dialogs, over the active window.
class QtFileChooser final : public FileChooser {
public:
    QString openFileName(const FileDialogSettings &settings) override;
    QString saveFileName(const FileDialogSettings &settings) override;
};

// The file chooser of this run: the one installed in AppState, or the real dialogs.
FileChooser &appFileChooser();
