#include "HeldMessages.h"

#include "AppState.h"

HeldMessages::HeldMessages()
    : replaced(appState().messages)
    , installed(true)
{
    appState().messages = this;
}

HeldMessages::~HeldMessages()
{
    release();
}

MessageButton HeldMessages::show(const MessageBox &box)
{
    boxes.append(box);
    if (box.buttons & int(MessageButton::No))
        return MessageButton::No;
    if (box.buttons & int(MessageButton::Cancel))
        return MessageButton::Cancel;
    return MessageButton::Ok;
}

void HeldMessages::release()
{
    if (!installed)
        return;
    installed = false;
    // Only undone when nobody installed other messages over these meanwhile.
    if (appState().messages == this)
        appState().messages = replaced;
    const QList<MessageBox> toShow = std::exchange(boxes, {});
    for (const MessageBox &box : toShow)
        appMessages().show(box);
}
