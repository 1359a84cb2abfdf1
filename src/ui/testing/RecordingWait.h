#pragma once

#include "WaitIndicator.h"

#include <QStringList>

// Test double: records when the wait indicator was shown and hidden, and whether it was showing
// when a message came (a message must never come while the user's input is blocked).
class RecordingWait final : public WaitIndicator {
public:
    QStringList steps;
    bool showing = false;

    void beginWait() override
    {
        steps.append(QStringLiteral("begin"));
        showing = true;
    }
    void endWait() override
    {
        steps.append(QStringLiteral("end"));
        showing = false;
    }
};
