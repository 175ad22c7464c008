#pragma once

#include <QDateTime>

#include <chrono>

// Source of the local date and time, so that tests can set the clock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds on a clock that only moves forward: intervals measured with it do not jump
    // when the date and time are set.
    virtual qint64 elapsed_ms() const = 0;
    // now() as milliseconds since the epoch (UTC).
    virtual qint64 epoch_ms() const { return now().toMSecsSinceEpoch(); }
};

class SystemClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    // Without the local time zone, which glibc looks up afresh at each conversion.
    qint64 epoch_ms() const override { return QDateTime::currentMSecsSinceEpoch(); }
    qint64 elapsed_ms() const override
    {
        const auto since_boot = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(since_boot).count();
    }
};

// The time as the status line and the captions show it, "hh:mm".
inline QString minute_text(const Clock& clock)
{
    return clock.now().toString(QStringLiteral("hh:mm"));
}

// The time as the server-message log shows it, "hh:mm:ss".
inline QString second_text(const Clock& clock)
{
    return clock.now().toString(QStringLiteral("hh:mm:ss"));
}
