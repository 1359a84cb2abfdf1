#pragma once

#include "Clock.h"

// Test double: a clock that shows whatever time the test sets.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at = QDateTime(QDate(2026, 6, 15), QTime(12, 0)))
        : at(std::move(at)) {}
    QDateTime now() const override { return at; }
    void set(const QDateTime &when) { at = when; }

private:
    QDateTime at;
};
