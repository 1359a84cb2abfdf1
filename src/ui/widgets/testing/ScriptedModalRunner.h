#pragma once

#include "ModalRunner.h"

#include <QDialog>
#include <QList>

#include <functional>

// Test double: instead of waiting for a person, each run calls the next scripted step with the
// dialog (which the step may fill in and click through) and returns what the step returns.
// Without a step the dialog is rejected.
class ScriptedModalRunner final : public ModalRunner {
public:
    using Step = std::function<int(QDialog &)>;

    QList<Step> steps;
    int runs = 0;

protected:
    int runModal(QDialog &dialog) override
    {
        ++runs;
        dialog.show();
        const int result = steps.isEmpty() ? int(QDialog::Rejected) : steps.takeFirst()(dialog);
        dialog.hide();
        return result;
    }
};
