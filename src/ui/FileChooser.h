#pragma once

#include <QString>

// What an open or save dialog is set up with (the main window keeps one of each, DlgOpen and
// DlgSave, for the maintenance operations).
struct FileDialogSettings {
    QString title;
    QString filter;            // Qt form: "dat文件 (*.dat)"
    QString defaultSuffix;     // added when the user types a name without one: "dat"
    QString directory;
    bool confirmOverwrite = false;
};

// Every open/save file name the user picks comes through here, so a test can script the answer.
// An empty text means the user cancelled.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual QString openFileName(const FileDialogSettings &settings) = 0;
    virtual QString saveFileName(const FileDialogSettings &settings) = 0;
};
