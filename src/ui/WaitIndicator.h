#pragma once

// What long work on the user-interface thread shows meanwhile (the wait window): begin shows it
// and blocks the user's input, end gives the input back and hides it.
class WaitIndicator {
public:
    virtual ~WaitIndicator() = default;
    virtual void beginWait() = 0;
    virtual void endWait() = 0;
};

// Shows the indicator (when there is one) for its lifetime. Call end() before the work's message:
// the user must be able to answer it.
class WaitScope {
public:
    explicit WaitScope(WaitIndicator *indicator)
        : shown(indicator)
    {
        if (shown)
            shown->beginWait();
    }
    ~WaitScope() { end(); }
    WaitScope(const WaitScope &) = delete;
    WaitScope &operator=(const WaitScope &) = delete;

    void end()
    {
        if (shown)
            shown->endWait();
        shown = nullptr;
    }

private:
    WaitIndicator *shown;
};
