/*
 * Asks for a backup file, shuts talvori out of the data directory and has DatabaseBackup replace
 * the database, then tells the outcome in one message. BitBtn1Click runs RestoreDatabase and acts
 * only on its Outcome; the messages are shown in RestoreDatabase itself. Its steps depend on their
 * order: the file is chosen before anything is locked, and both the lock and the wait window are
 * gone before the result of a restore is reported.
 */
#include "RestoreUnit.h"

#include "DataDirectoryLock.h"
#include "DatabaseBackup.h"
#include "DatabaseServer.h"

#include "AppState.h"
#include "Messages.h"
#include "QtFileChooser.h"
#include "WaitIndicator.h"
#include "frmwaitUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Shown only when the data directory could not be locked; a restore that fails later names its own
// reason instead.
const QString Failed = QStringLiteral("数据还原失败,请先关闭应用程序！");

void remind(const QString &text)
{
    appMessages().show({text, QStringLiteral("提醒"), MessageIcon::Question, int(MessageButton::Ok)});
}

} // namespace

TfrmRestore::TfrmRestore(ServerSettings server, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowContextHelpButtonHint
                          | Qt::WindowCloseButtonHint)
    , settings(std::move(server))
{
    setObjectName(QStringLiteral("frmRestore"));
    setWindowTitle(QStringLiteral("数据全还原"));
    setFixedSize(362, 194);
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xd4, 0xd0, 0xc8));
    setPalette(grey);

    DlgOpen.title = QStringLiteral("数据全还原");
    DlgOpen.defaultSuffix = QStringLiteral("dat");
    DlgOpen.filter = QStringLiteral("dat文件 (*.dat)");

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 18);
    const QString where = settings.engine == DatabaseEngine::Sqlite
        ? QStringLiteral("数据目录：%1").arg(settings.dataDirectory)
        : QStringLiteral("数据库：%1").arg(DatabaseServer(settings).describe(DatabaseServer::MainDatabase));
    auto *note = new QLabel(QStringLiteral("用备份文件还原全部数据，当前数据将被替换。\n%1").arg(where), this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    column->addWidget(note, 1);

    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    for (QPushButton *button : {BitBtn1, BitBtn2}) {
        button->setAccessibleName(button->text());
        button->setMinimumSize(90, 30);
    }
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addSpacing(30);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    column->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmRestore::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmRestore::BitBtn2Click);
}

TfrmRestore::~TfrmRestore() = default;

void TfrmRestore::BitBtn1Click()
{
    // One restore per run: after it (either way) the program ends; the user starts talvori anew.
    if (RestoreDatabase() != Outcome::Cancelled)
        close();
}

void TfrmRestore::BitBtn2Click()
{
    // This is the only window, and Qt by default leaves the event loop once the last one closes,
    // so this ends the program.
    close();
}

TfrmRestore::Outcome TfrmRestore::RestoreDatabase()
{
    // Trimming makes a name of blanks count as a cancelled dialog.
    const QString file = appFileChooser().openFileName(DlgOpen).trimmed();
    if (file.isEmpty())
        return Outcome::Cancelled;

    // The program's own wait window lives only for the time of the restore.
    std::unique_ptr<Tfrmwait> ownWait;
    // An indicator set from outside is only borrowed. The program's own is held by ownWait,
    // declared before the WaitScope and so destroyed after it, which keeps the pointer valid for
    // the scope's whole life.
    WaitIndicator *indicator = waitOverride;
    if (!indicator) {
        ownWait = std::make_unique<Tfrmwait>();
        ownWait->setWindowTitle(QStringLiteral("消息窗"));
        indicator = ownWait.get();
    }
    WaitScope waiting(indicator);

    DataDirectoryLock lock(settings.dataDirectory);
    QString why;
    // Waits up to lockWait, 10000 ms unless set otherwise, for a running talvori to let go. The
    // reason goes to the log, while the user gets the general text.
    if (lock.lock(DataDirectoryLock::Mode::Exclusive, lockWait, &why) != DataDirectoryLock::Result::Locked) {
        qWarning("restore: %s", qPrintable(why));
        waiting.end();
        remind(Failed);
        return Outcome::Failed;
    }
    QString note;
    const bool restored = DatabaseBackup::RestoreFromFile(DatabaseServer(settings), file, &why, &note);
    // Both are released before the message, or the directory would stay locked and the wait window
    // open until the user answers it.
    lock.unlock();
    waiting.end();
    if (!restored) {
        // The reason first: the program is closed by now, so closing it is no help.
        remind(QStringLiteral("数据还原失败：%1\n\n原有数据没有改动。").arg(why));
        return Outcome::Failed;
    }
    // A note can come with a successful restore; it is appended below the fixed text.
    remind(note.isEmpty() ? QStringLiteral("数据还原成功,请重新登录应用程序！")
                          : QStringLiteral("数据还原成功,请重新登录应用程序！\n\n") + note);
    return Outcome::Restored;
}
