#pragma once

#include "FileChooser.h"

#include <QList>

// Test double: answers each dialog with the next scripted name (empty = cancelled) and keeps
// the settings each dialog was shown with.
class ScriptedFileChooser final : public FileChooser {
public:
    QStringList answers;
    QList<FileDialogSettings> opened;
    QList<FileDialogSettings> saved;

    QString openFileName(const FileDialogSettings &settings) override
    {
        opened.append(settings);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }

    QString saveFileName(const FileDialogSettings &settings) override
    {
        saved.append(settings);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
};
