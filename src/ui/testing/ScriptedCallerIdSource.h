#pragma once

#include "CallerIdSource.h"

#include <QStringList>

// Test double: hands out the scripted texts one per poll, unchecked, as a faulty line box might.
class ScriptedCallerIdSource final : public CallerIdSource {
public:
    QStringList texts;
    int polls = 0;

    QString takePending() override
    {
        ++polls;
        return texts.isEmpty() ? QString() : texts.takeFirst();
    }
};
