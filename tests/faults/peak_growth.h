#pragma once

#include "memory_in_use.h"

#include <QTimer>

#include <algorithm>

// The most the process's memory grew beyond what it held at the start, sampled every few
// milliseconds of the event loop, nested loops included, and whenever the test asks.
class PeakGrowth
{
public:
    static constexpr int SAMPLE_MS = 2;

    PeakGrowth() : m_before(memory_in_use())
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { sample(); });
        m_timer.start(SAMPLE_MS);
    }

    void sample() { m_peak = std::max(m_peak, memory_in_use() - m_before); }
    qint64 peak() const { return m_peak; }

private:
    qint64 m_before;
    qint64 m_peak = 0;
    QTimer m_timer;
};
