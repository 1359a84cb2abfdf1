#pragma once

class QDialog;

// Runs a modal dialog and returns its result (QDialog::Accepted / Rejected).
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    virtual int run(QDialog &dialog) = 0;
};

class ExecModalRunner final : public ModalRunner {
public:
    int run(QDialog &dialog) override;
};

// The modal runner of this run: the one installed in AppState, or exec().
ModalRunner &appModalRunner();
