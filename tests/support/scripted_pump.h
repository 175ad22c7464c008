#pragma once

#include "event_pump.h"

#include <deque>

// An EventPump whose "other events" are scripted by the test. A wait runs the scripted wait
// actions one by one, then the fallback, until its condition holds; a wait that nothing can
// end returns early and marks the pump stalled instead of hanging.
class ScriptedPump : public EventPump
{
public:
    using Action = std::function<void()>;

    // Runs during the next wait whose condition does not hold yet.
    void on_wait(Action action) { m_wait_actions.push_back(std::move(action)); }
    // Runs during every wait once the scripted wait actions are used up.
    void set_fallback(Action action) { m_fallback = std::move(action); }
    // Runs at the next run_pending.
    void on_pending(Action action) { m_pending.push_back(std::move(action)); }

    void run_pending() override
    {
        ++m_pending_runs;
        std::deque<Action> due;
        due.swap(m_pending);
        for (Action& action : due)
            action();
    }
    void wait_until(const std::function<bool()>& done) override
    {
        ++m_waits;
        while (!done()) {
            if (!m_wait_actions.empty()) {
                Action action = std::move(m_wait_actions.front());
                m_wait_actions.pop_front();
                action();
            } else if (m_fallback && !m_in_fallback) {
                m_in_fallback = true;
                m_fallback();
                m_in_fallback = false;
                if (!done())
                    return stall();
            } else {
                return stall();
            }
        }
    }

    // Whether a wait ended without its condition.
    bool stalled() const { return m_stalled; }
    int waits() const { return m_waits; }
    int pending_runs() const { return m_pending_runs; }

private:
    void stall() { m_stalled = true; }

    std::deque<Action> m_wait_actions;
    std::deque<Action> m_pending;
    Action m_fallback;
    bool m_in_fallback = false;
    bool m_stalled = false;
    int m_waits = 0;
    int m_pending_runs = 0;
};
