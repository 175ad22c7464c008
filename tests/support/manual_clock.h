#pragma once

#include "clock.h"

#include <QList>

// A clock that moves only when the test says so. Scripted readings are given one per call,
// the last one then stays.
class ManualClock : public Clock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2024, 5, 1), QTime(9, 30, 0)))
        : m_readings{start}
    {
    }

    QDateTime now() const override
    {
        return m_readings.size() > 1 ? m_readings.takeFirst() : m_readings.first();
    }
    // Moves the clock forward.
    void advance(qint64 ms) { set(m_readings.last().addMSecs(ms)); }
    void set(const QDateTime& time) { m_readings = {time}; }
    void set_readings(const QList<QDateTime>& readings) { m_readings = readings; }

private:
    mutable QList<QDateTime> m_readings;
};
