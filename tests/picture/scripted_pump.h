#pragma once

#include "event_pump.h"

#include <functional>

// An event pump that counts its calls and runs what the test scripts as the waiting events.
class ScriptedPump : public EventPump
{
public:
    int runs = 0;
    std::function<void()> pending;

    void run_pending() override
    {
        ++runs;
        if (pending)
            pending();
    }
    // Nothing here waits; one pass keeps a wrong use from hanging the test.
    void wait_until(const std::function<bool()>& done) override
    {
        if (!done())
            run_pending();
    }
};
