#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

// When to connect again after a drop: 5 s, then twice as long each failed attempt, up to
// 5 minutes, each wait shortened by up to a tenth so that clients dropped together do not
// come back together. It answers what is due at a time; the caller's tick asks.
class ReconnectPolicy
{
public:
    static constexpr qint64 FIRST_DELAY_MS = 5000;
    static constexpr qint64 LONGEST_DELAY_MS = 300000;

    // jitter gives a fraction in [0, 1): the share of a tenth of the wait taken off.
    explicit ReconnectPolicy(std::function<double()> jitter = {});

    void set_jitter(std::function<double()> jitter);
    // The connection dropped, or an attempt failed, at now_ms: the next attempt is scheduled
    // and its wait, in whole seconds rounded up, returned.
    int lost(qint64 now_ms);
    // Whether an attempt is due at now_ms; once true, the attempt is under way.
    bool due(qint64 now_ms);
    // Whether the attempt asked for by due() is under way.
    bool attempting() const { return m_attempting; }
    // Back in the channel: the next drop waits the first delay again.
    void joined();
    // The user gave up: nothing is due any more.
    void cancel();

private:
    qint64 delay_ms() const;

    std::function<double()> m_jitter;
    int m_failures = 0;
    std::optional<qint64> m_due_ms;
    bool m_attempting = false;
};
