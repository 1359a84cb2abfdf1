#pragma once

#include "DatabaseServer.h"
#include "FileChooser.h"

#include <QWidget>

#include <chrono>
#include <memory>

class QPushButton;
class WaitIndicator;

// The restore program's one window "数据全还原": 确定 restores the whole database from a backup
// file the user picks, then ends the program; 退出 ends it without touching the database.
class TfrmRestore : public QWidget {
    Q_OBJECT

public:
    enum class Outcome { Restored, Failed, Cancelled };

    // Restores into the database of this server; its data directory holds the lock that keeps
    // this PC's talvori out.
    explicit TfrmRestore(ServerSettings server, QWidget *parent = nullptr);
    ~TfrmRestore() override;

    // Picks the file, takes the data directory for itself (a running talvori holds it; waits a
    // little for one that is ending), checks the file and restores it, with the wait window shown
    // meanwhile and the outcome's message after it. Cancelling the dialog restores nothing.
    Outcome RestoreDatabase();

    // How long the restore waits for talvori to let go of the data directory.
    void setLockWait(std::chrono::milliseconds wait) { lockWait = wait; }
    // Shown around the restore instead of the program's own wait window (tests).
    void setWaitIndicator(WaitIndicator *indicator) { waitOverride = indicator; }

    FileDialogSettings DlgOpen;

public slots:
    void BitBtn1Click();
    void BitBtn2Click();

private:
    ServerSettings settings;
    std::chrono::milliseconds lockWait{10000};
    WaitIndicator *waitOverride = nullptr;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
};
