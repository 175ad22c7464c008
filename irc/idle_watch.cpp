/*
 * Judges silence purely from the times passed in; once Lost, due() keeps answering Lost until
 * heard() clears the ping.
 */
#include "idle_watch.h"

void IdleWatch::heard(qint64 now_ms)
{
    m_heard_ms = now_ms;
    m_pinged_ms.reset();
}

IdleWatch::Due IdleWatch::due(qint64 now_ms)
{
    if (m_pinged_ms)
        return now_ms - *m_pinged_ms >= ANSWER_MS ? Due::Lost : Due::Nothing;
    if (now_ms - m_heard_ms < IDLE_MS)
        return Due::Nothing;
    m_pinged_ms = now_ms;
    return Due::Ping;
}
