#pragma once

#include "CallerIdSource.h"

#include <memory>

struct CallerIdSettings;

// The caller-ID source the settings name, not started yet: "socket" or "modem". "none" gives
// nullptr (the operator types the numbers), and so does a name it does not know, after a log line.
std::unique_ptr<CallerIdSource> createCallerIdSource(const CallerIdSettings &settings);
