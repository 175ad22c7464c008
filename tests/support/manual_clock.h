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
    qint64 elapsed_ms() const override
    {
        const qint64 reading = m_elapsed_ms;
        m_elapsed_ms += m_ms_per_reading;
        return reading;
    }
    // Time goes on: the date and time and the elapsed milliseconds move forward.
    void advance(qint64 ms)
    {
        set(m_readings.last().addMSecs(ms));
        m_elapsed_ms += ms;
    }
    // Setting the date and time, forward or back, as a user may; elapsed time does not move.
    void set(const QDateTime& time) { m_readings = {time}; }
    void set_readings(const QList<QDateTime>& readings) { m_readings = readings; }
    // Every reading of the elapsed time moves it on by ms afterwards, as if the work between
    // two readings took that long.
    void advance_at_each_reading(qint64 ms) { m_ms_per_reading = ms; }

private:
    mutable QList<QDateTime> m_readings;
    mutable qint64 m_elapsed_ms = 0;
    qint64 m_ms_per_reading = 0;
};
