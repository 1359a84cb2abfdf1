/*
 * Builds the customer windows' common widgets, wraps a unit of work in a transaction, and supplies
 * their dialog base, photo area and pop-up menu. In the photo area, stored photos and files on
 * disk both go through show, which picks a decoder from the type and either sets the picture or
 * falls back to showText. Picture and text share one label, so one replaces the other. The row
 * number is kept apart from the label, and the callers of show set it afterwards.
 */
#include "CustomerFormParts.h"

#include "AppState.h"
#include "Messages.h"
#include "ModalRunner.h"
#include "UnitDataConnPool.h"

#include <QCursor>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>

namespace CustomerForms {

QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(caption);
    // Qt makes buttons inside a dialog auto-default, so without this Enter in a field could press
    // one.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLineEdit *edit(QWidget *parent, const QString &name, const QString &label, int maxLength, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(label);
    // With 0 the edit keeps Qt's own limit of 32767 characters.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setReadOnly(readOnly);
    return e;
}

QDateEdit *dateEdit(QWidget *parent, const QString &name, const QString &label)
{
    return dateEdit(new QDateEdit(parent), name, label);
}

QDateEdit *dateEdit(QDateEdit *d, const QString &name, const QString &label)
{
    d->setObjectName(name);
    d->setAccessibleName(label);
    d->setDisplayFormat(QStringLiteral("yyyy年-MM月-dd日"));
    d->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    d->setCalendarPopup(false);
    return d;
}

QLabel *label(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

std::optional<TChosenService> chooseCustomer(QWidget *parent)
{
    TfrmChooseServ picker(parent ? parent->window() : nullptr);
    if (picker.ChooseService() != QDialog::Accepted)
        return std::nullopt;
    return picker.GetChosenService();
}

bool inTransaction(const std::function<bool()> &steps)
{
    TransactionGuard guard;
    if (!guard.active()) {
        // Beginning has no statement of its own whose box would say why it failed.
        appMessages().error(mainConnection().lastError());
        return false;
    }
    // A failed step shows no box here, unlike a failed begin or commit. Leaving without commit
    // lets the guard's end of scope undo the work.
    if (!steps())
        return false;
    if (guard.commit())
        return true;
    appMessages().error(mainConnection().lastError());
    return false;
}

} // namespace CustomerForms

// ---------------------------------------------------------------------------------------------

TCustomerWindow::TCustomerWindow(QWidget *parent)
    : QDialog(parent)
{
    setSizeGripEnabled(false);
}

int TCustomerWindow::showModally()
{
    const int result = appModalRunner().run(*this);
    // Makes result() agree with the returned value, however the runner obtained it.
    setResult(result);
    return result;
}

void TCustomerWindow::keyPressEvent(QKeyEvent *event)
{
    // Embedded in the main window, Escape must not hide the form and leave an empty work area.
    if (!isWindow()) {
        // Skips QDialog's handler, which would also press a default button on Enter. QWidget's
        // handler ignores the key, so it travels on to the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

TPhotoView::TPhotoView(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("imgServ"));
    setAccessibleName(QStringLiteral("相片"));
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setWordWrap(true);
    m_picture->setMargin(8);
    setWidget(m_picture);
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Base);
}

void TPhotoView::showPhoto(const TServPhoto &photo)
{
    show(photo.PHOTO, photo.TYPE);
    // Must follow show: when the photo can't be drawn, show ends in showText, which resets the
    // number to 0.
    m_rowId = photo.ROW_ID;
}

void TPhotoView::showFile(const QString &fileName)
{
    QFile file(fileName);
    QByteArray bytes;
    // The size is tested before reading, so an oversized file is never loaded. It leaves bytes
    // empty, as an unreadable one does, and show then puts a text in place of the picture.
    if (file.size() <= TServImageObj::MaxPhotoBytes && file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    show(bytes, TServImageObj::TypeOfFile(fileName));
    // Needed because show leaves the number alone when it draws a picture, and the previous stored
    // photo's would remain.
    m_rowId = 0;
}

void TPhotoView::showText(const QString &text)
{
    m_picture->setPixmap(QPixmap());
    m_picture->setText(text);
    // A text wraps to the visible width; a picture keeps its own size and scrolls.
    setWidgetResizable(true);
    m_rowId = 0;
}

void TPhotoView::show(const QByteArray &bytes, const QString &type)
{
    // Stays null for metafiles and types not shown, which leads to the text below.
    const char *format = nullptr;
    switch (TServImageObj::KindOfType(type)) {
    case PhotoKind::Bitmap: format = "BMP"; break;
    case PhotoKind::Icon: format = "ICO"; break;
    case PhotoKind::Jpeg: format = "JPG"; break;
    case PhotoKind::Png: format = "PNG"; break;
    case PhotoKind::Metafile:
    case PhotoKind::NotShown: break;
    }
    if (!format) {
        showText(QStringLiteral("无法显示此格式的图片（类型：%1）。相片仍保存在客户档案中。").arg(type));
        return;
    }
    const QImage image = QImage::fromData(bytes, format);
    // Empty bytes also give a null image.
    if (image.isNull()) {
        showText(QStringLiteral("无法显示这张图片：文件内容不是可识别的 %1 图片。").arg(QString::fromLatin1(format)));
        return;
    }
    // Comes before setPixmap because setting a label's text drops its picture.
    m_picture->setText(QString());
    m_picture->setPixmap(QPixmap::fromImage(image));
    setWidgetResizable(false);
    // With resizing off, the scroll area no longer sizes the label, so it must fit itself. A 100 x
    // 80 picture with the margin of 8 on each side makes a label of 116 x 96.
    m_picture->adjustSize();
}

bool TPhotoView::hasPicture() const
{
    return !m_picture->pixmap().isNull();
}

QSize TPhotoView::pictureSize() const
{
    return m_picture->pixmap().size();
}

QString TPhotoView::shownText() const
{
    return m_picture->text();
}

// ---------------------------------------------------------------------------------------------

TQtStatsMenu::TQtStatsMenu(QWidget *parent)
    : m_menu(new QMenu(parent))
{
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
}

// Deletes no menu: it is a Qt child of the parent given to the constructor and goes with that
// widget.
TQtStatsMenu::~TQtStatsMenu() = default;

void TQtStatsMenu::clear()
{
    m_menu->clear();
}

void TQtStatsMenu::addItem(const QString &text)
{
    m_menu->addAction(text);
}

void TQtStatsMenu::popupAtMouse()
{
    // Returns at once without waiting for a choice, unlike exec.
    m_menu->popup(QCursor::pos());
}
