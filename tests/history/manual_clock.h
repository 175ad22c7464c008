#pragma once

#include "clock.h"

#include <QList>

// A clock that tests set: it gives its readings one per call and then keeps the last.
class ManualClock : public Clock
{
public:
    explicit ManualClock(const QDateTime& time) : m_readings{time} {}

    void set(const QDateTime& time) { m_readings = {time}; }
    void set_readings(const QList<QDateTime>& readings) { m_readings = readings; }

    QDateTime now() const override
    {
        return m_readings.size() > 1 ? m_readings.takeFirst() : m_readings.first();
    }

private:
    mutable QList<QDateTime> m_readings;
};
