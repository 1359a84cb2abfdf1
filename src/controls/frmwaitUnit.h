#pragma once

#include "WaitIndicator.h"

#include <QWidget>

class QLabel;
class QFrame;

// The small "please wait" window shown around long work on the user-interface thread. While
// input is disabled, every keyboard and mouse input of the application is dropped; painting and
// timers go on, so the windows stay drawn whenever the work lets the event loop run.
class Tfrmwait : public QWidget, public WaitIndicator {
    Q_OBJECT

public:
    static inline const QString DefaultText = QStringLiteral("正在处理，请稍候......");

    explicit Tfrmwait(QWidget *parent = nullptr);
    ~Tfrmwait() override;

    // Shows the window (not modal) with the text, or the default text when it is empty, and
    // paints it at once: the caller keeps the event loop busy right afterwards.
    void ShowWait(const QString &text = QString());
    // false drops all user input of the application until true (or the window closes).
    void SetInputEnabled(bool enabled);

    // The calling order of every caller: show with the default text and block input; unblock and
    // close.
    void beginWait() override;
    void endWait() override;

    bool inputEnabled() const { return enabled; }
    bool inputBlocked() const;
    QString caption() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QFrame *Panel1;
    QLabel *caption_;
    bool enabled = true;
};

// The wait window of this run (created hidden at start-up), or nullptr.
Tfrmwait *frmwait();
void setFrmwait(Tfrmwait *window);
