#include "QtMessages.h"

#include "ModalRunner.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQtButtons(MessageButtons buttons)
{
    QMessageBox::StandardButtons result;
    // The buttons are bit flags tested one by one, so Yes and No together give a box with both.
    if (buttons & int(MessageButton::Ok)) result |= QMessageBox::Ok;
    if (buttons & int(MessageButton::Cancel)) result |= QMessageBox::Cancel;
    if (buttons & int(MessageButton::Yes)) result |= QMessageBox::Yes;
    if (buttons & int(MessageButton::No)) result |= QMessageBox::No;
    // With none of the four flags set, the box still gets an OK button.
    return result ? result : QMessageBox::StandardButtons(QMessageBox::Ok);
}

MessageButton fromQtButton(int button)
{
    switch (button) {
    case QMessageBox::Ok: return MessageButton::Ok;
    case QMessageBox::Cancel: return MessageButton::Cancel;
    case QMessageBox::Yes: return MessageButton::Yes;
    case QMessageBox::No: return MessageButton::No;
    // A result outside the four buttons becomes None.
    default: return MessageButton::None;
    }
}

} // namespace

MessageButton QtMessages::show(const MessageBox &box)
{
    QMessageBox dialog(toQtIcon(box.icon), box.caption, box.text, toQtButtons(box.buttons),
                       QApplication::activeWindow());
    const ModalWindowScope running(&dialog);
    if (!box.details.isEmpty())
        dialog.setDetailedText(box.details);
    return fromQtButton(dialog.exec());
}
