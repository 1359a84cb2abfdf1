#pragma once

#include "Messages.h"

#include <QList>

// Test double: records every box and answers from a script (OK, or Yes for questions, when the
// script is empty).
class RecordingMessages final : public Messages {
public:
    QList<MessageBox> shown;
    QList<MessageButton> answers;

    MessageButton show(const MessageBox &box) override
    {
        shown.append(box);
        if (!answers.isEmpty())
            return answers.takeFirst();
        return (box.buttons & int(MessageButton::Yes)) ? MessageButton::Yes : MessageButton::Ok;
    }

    QStringList texts() const
    {
        QStringList list;
        for (const MessageBox &box : shown)
            list.append(box.text);
        return list;
    }

    void clear() { shown.clear(); answers.clear(); }
};
