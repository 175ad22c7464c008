/*
 * Turns failures in a row into the time of the next attempt. A drop goes to lost, the caller then
 * polls due until it says true once, and the attempt ends in another lost or in joined.
 */
#include "reconnect_policy.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

double random_fraction()
{
    return QRandomGenerator::global()->generateDouble();
}

} // namespace

ReconnectPolicy::ReconnectPolicy(std::function<double()> jitter)
{
    set_jitter(std::move(jitter));
}

void ReconnectPolicy::set_jitter(std::function<double()> jitter)
{
    m_jitter = jitter ? std::move(jitter) : random_fraction;
}

int ReconnectPolicy::lost(qint64 now_ms)
{
    // Taken before the count goes up, so the first drop waits about 5 s, not 10.
    const qint64 wait = delay_ms();
    ++m_failures;
    m_attempting = false;
    m_due_ms = now_ms + wait;
    return int((wait + 999) / 1000);
}

bool ReconnectPolicy::due(qint64 now_ms)
{
    if (!m_due_ms || now_ms < *m_due_ms)
        return false;
    m_due_ms.reset();
    m_attempting = true;
    return true;
}

void ReconnectPolicy::joined()
{
    m_failures = 0;
    m_attempting = false;
}

void ReconnectPolicy::cancel()
{
    m_failures = 0;
    m_attempting = false;
    m_due_ms.reset();
}

qint64 ReconnectPolicy::delay_ms() const
{
    // Past 2^6 times the first delay the longest applies anyway; the shift stays small.
    const qint64 full = std::min(LONGEST_DELAY_MS, FIRST_DELAY_MS << std::min(m_failures, 6));
    const double fraction = std::clamp(m_jitter(), 0.0, 1.0);
    // After two failures full is 20000; a fraction of 0.5 takes off 1000, and lost returns the
    // 19000 ms as 19.
    return full - qint64(std::floor(fraction * double(full) / 10.0));
}
