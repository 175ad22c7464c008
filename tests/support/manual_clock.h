#pragma once

#include "clock.h"

// A clock that moves only when the test says so.
class ManualClock : public Clock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0)))
        : m_now(start)
    {
    }

    QDateTime now() const override { return m_now; }
    // Moves the clock forward.
    void advance(qint64 ms) { m_now = m_now.addMSecs(ms); }

private:
    QDateTime m_now;
};
