#pragma once

#include "Messages.h"

#include <QList>

// Holds back the message boxes of a unit of work while it writes: installed as the program's
// messages for its lifetime, it keeps every box instead of showing it, and shows them through the
// messages it replaced when it is released (at the latest when it goes). Declared before the
// transaction guard, it outlives the transaction, so the box of a failing statement is shown
// only after the write lock has been given back.
//
// A held box cannot be answered: a question asked while held gets the cautious answer (No or
// Cancel, else OK). Units of work ask their questions before they begin.
class HeldMessages final : public Messages {
public:
    HeldMessages();
    ~HeldMessages() override;
    HeldMessages(const HeldMessages &) = delete;
    HeldMessages &operator=(const HeldMessages &) = delete;

    MessageButton show(const MessageBox &box) override;

    // Puts the replaced messages back and shows what was held, in order. Idempotent.
    void release();
    const QList<MessageBox> &held() const { return boxes; }

private:
    Messages *replaced = nullptr;
    bool installed = false;
    QList<MessageBox> boxes;
};
