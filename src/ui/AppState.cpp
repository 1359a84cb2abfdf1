#include "AppState.h"

#include "Clock.h"
#include "Messages.h"

#include <QtGlobal>

AppState &appState()
{
    static AppState state;
    return state;
}

namespace {

// Used where no window is available (command-line tools): the text goes to the log and every
// question is answered with the cautious "No".
class LoggingMessages final : public Messages {
public:
    MessageButton show(const MessageBox &box) override
    {
        qWarning("%s: %s", qPrintable(box.caption), qPrintable(box.text));
        if (box.buttons & int(MessageButton::No))
            return MessageButton::No;
        return MessageButton::Ok;
    }
};

} // namespace

Messages &appMessages()
{
    static LoggingMessages loggingMessages;
    return appState().messages ? *appState().messages : loggingMessages;
}

const Clock &appClock()
{
    static SystemClock systemClock;
    return appState().clock ? *appState().clock : systemClock;
}
