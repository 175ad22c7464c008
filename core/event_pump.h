#pragma once

#include <functional>

// Lets pending events run in the middle of a handler; tests script what happens then.
class EventPump
{
public:
    virtual ~EventPump() = default;
    // Runs the events that are already waiting.
    virtual void run_pending() = 0;
    // Runs events until done() holds.
    virtual void wait_until(const std::function<bool()>& done) = 0;
};

// The production pump over the application's event loop.
class QtEventPump : public EventPump
{
public:
    void run_pending() override;
    void wait_until(const std::function<bool()>& done) override;
};
