#pragma once

#include "Messages.h"

class QWidget;

// The real message boxes, modal over the active window.
class QtMessages final : public Messages {
public:
    MessageButton show(const MessageBox &box) override;
};
