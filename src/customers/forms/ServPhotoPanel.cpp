/*
 * Runs a strip of photo buttons above a picture area that can be folded away. LoadPhotos opens the
 * query for one customer, and the browse, store and delete handlers then work on that query. A
 * picked file is first previewed and remembered in chosenFile; confirming it stores the photo
 * together with an audit entry in one transaction. After storing or deleting, the query is opened
 * again, so the picture area follows the database.
 */
#include "ServPhotoPanel.h"

#include "CustomerFormParts.h"

#include "AppState.h"
#include "AuditLog.h"
#include "Messages.h"
#include "QtFileChooser.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace CustomerForms;

// The predicate is kept and called at click time, so it answers for the list as it stands then,
// not as it was at construction.
TServPhotoPanel::TServPhotoPanel(std::function<bool()> marked, QWidget *parent)
    : QWidget(parent)
    , rowMarked(std::move(marked))
{
    setObjectName(QStringLiteral("pnlPhoto"));
    buttonRow = new QWidget(this);
    buttonRow->setFixedHeight(ButtonRowHeight);
    auto *row = new QHBoxLayout(buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    addButton(QStringLiteral("spbMin"), QStringLiteral("切换窗口"), &TServPhotoPanel::spbMinClick);
    addButton(QStringLiteral("spbAddPic"), QStringLiteral("加载相片"), &TServPhotoPanel::spbAddPicClick);
    addButton(QStringLiteral("spbCancelImage"), QStringLiteral("取消加载"), &TServPhotoPanel::spbCancelImageClick);
    addButton(QStringLiteral("spbDelPic"), QStringLiteral("删除相片"), &TServPhotoPanel::spbDelPicClick);
    addButton(QStringLiteral("spbOkImage"), QStringLiteral("确定"), &TServPhotoPanel::spbOkImageClick);
    addButton(QStringLiteral("spbPrePic"), QStringLiteral("上一页"), &TServPhotoPanel::spbPrePicClick);
    addButton(QStringLiteral("spbNextPic"), QStringLiteral("下一页"), &TServPhotoPanel::spbNextPicClick);
    row->addStretch(1);
    // Picture only: it opens the picture area.
    QPushButton *spbMax = addButton(QStringLiteral("spbMax"), QString(), &TServPhotoPanel::spbMaxClick);
    spbMax->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    spbMax->setToolTip(QStringLiteral("显示相片"));
    spbMax->setAccessibleName(QStringLiteral("显示相片"));

    imgServ = new TPhotoView(this);
    // Must agree with the initial expanded == false: setExpanded(false) returns early in that
    // state and would not hide the area.
    imgServ->setVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(buttonRow);
    layout->addWidget(imgServ, 1);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

TServPhotoPanel::~TServPhotoPanel() = default;

// Needs buttonRow and its QHBoxLayout to exist already, because the cast relies on that layout
// type. Buttons appear from left to right in the order of the calls.
QPushButton *TServPhotoPanel::addButton(const QString &name, const QString &caption, void (TServPhotoPanel::*slot)())
{
    QPushButton *b = button(buttonRow, name, caption);
    b->setFixedHeight(ButtonRowHeight);
    static_cast<QHBoxLayout *>(buttonRow->layout())->addWidget(b);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
}

// The early return keeps expandedChanged to real changes: loading a picture into an already open
// panel emits nothing. Collapsed, the panel has a fixed height; expanded, it competes for the free
// height.
void TServPhotoPanel::setExpanded(bool on)
{
    if (expanded == on)
        return;
    expanded = on;
    imgServ->setVisible(on);
    setSizePolicy(QSizePolicy::Preferred, on ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    emit expandedChanged(on);
}

// The old query is dropped first, so a failed open leaves no photos of the previous customer
// behind.
void TServPhotoPanel::LoadPhotos(int servId)
{
    photos.reset();
    if (servId == 0) {
        imgServ->showText(QString());
        return;
    }
    TServImageObj images;
    photos = images.OpenPhotos(servId);
    if (photos && photos->isEmpty())
        imgServ->showText(TPhotoView::NoPhotoText);
    // A query that did not open is handed on as a null pointer.
    images.ShowPriorPhoto(photos ? &*photos : nullptr, *imgServ);
}

// Without a query the store and delete handlers stop at their guards until LoadPhotos opens
// another.
void TServPhotoPanel::ForgetPhotos()
{
    photos.reset();
}

void TServPhotoPanel::spbMinClick()
{
    setExpanded(false);
}

void TServPhotoPanel::spbMaxClick()
{
    setExpanded(true);
}

void TServPhotoPanel::spbAddPicClick()
{
    setExpanded(true);
    const QString file = TServImageObj::ChoosePhotoFile(appFileChooser());
    // Cancelling the file dialog leaves an earlier choice and its preview as they were.
    if (file.isEmpty())
        return;
    chosenFile = file;
    imgServ->showFile(file);
}

void TServPhotoPanel::spbCancelImageClick()
{
    imgServ->showText(QString());
    chosenFile.clear();
}

void TServPhotoPanel::spbOkImageClick()
{
    if (!rowMarked() || chosenFile.isEmpty() || !photos)
        return;
    // Copied before LoadPhotos below resets the query it comes from.
    const int servId = photos->servId();
    TServImageObj images;
    const std::optional<TServPhoto> photo = images.LoadPhotoFile(servId, chosenFile);
    // An unreadable file gives no photo, and then no transaction is started. The audit entry is
    // written inside the transaction, so a failed entry also takes the new photo back.
    const bool stored = photo && inTransaction([&] {
        return images.AddPhoto(*photo)
            && AuditLog::Write(QStringLiteral("新增"), QStringLiteral("SERV_PHOTO.SERV_ID=%1").arg(servId),
                               QStringLiteral("客户相片：") + photo->TYPE);
    });
    // Runs after a failure too; chosenFile is still set in that case, so the same file can be
    // confirmed again.
    LoadPhotos(servId);
    if (!stored)
        return;
    chosenFile.clear(); // a second click must not store it twice
    appMessages().plain(QStringLiteral("加载相片成功!"));
}

void TServPhotoPanel::spbDelPicClick()
{
    // Only the stored photo on screen is deleted, never one hidden behind a preview.
    if (!rowMarked() || !photos || photos->currentRowId() == 0 || imgServ->shownRowId() != photos->currentRowId())
        return;
    if (appMessages().show({QStringLiteral("确定删除相片吗?"), QStringLiteral("警告"), MessageIcon::Warning,
                            MessageButton::Yes | MessageButton::No})
        != MessageButton::Yes)
        return;
    const int servId = photos->servId();
    TServImageObj images;
    // Taken before DeletePhoto receives the query, so the audit entry names the row that was on
    // screen at the click.
    const int rowId = photos->currentRowId();
    if (!inTransaction([&] {
            return images.DeletePhoto(*photos)
                && AuditLog::Write(QStringLiteral("删除"),
                                   QStringLiteral("SERV_PHOTO.ROW_ID=%1 SERV_PHOTO.SERV_ID=%2").arg(rowId).arg(servId),
                                   QStringLiteral("客户相片"));
        }))
        return;
    LoadPhotos(servId);
}

void TServPhotoPanel::spbPrePicClick()
{
    // The helper object is temporary; the position among the photos is carried by the query passed
    // to it.
    TServImageObj().ShowPriorPhoto(photos ? &*photos : nullptr, *imgServ);
}

void TServPhotoPanel::spbNextPicClick()
{
    TServImageObj().ShowNextPhoto(photos ? &*photos : nullptr, *imgServ);
}
