/*
 * Holds back repeated requests by send time and one flag, however many are asked meanwhile.
 */
#include "names_requests.h"

#include "clock.h"

NamesRequests::NamesRequests(const Clock& clock) : m_clock(clock) {}

bool NamesRequests::ask()
{
    if (waiting()) {
        m_asked_again = true;
        return false;
    }
    m_sent_ms = m_clock.elapsed_ms();
    m_asked_again = false;
    return true;
}

bool NamesRequests::answered()
{
    m_sent_ms = -1;
    // The time is cleared first, or ask() would still see a request waiting.
    return m_asked_again && ask();
}

void NamesRequests::reset()
{
    m_sent_ms = -1;
    m_asked_again = false;
}

bool NamesRequests::waiting() const
{
    return m_sent_ms >= 0 && m_clock.elapsed_ms() - m_sent_ms < PATIENCE_MS;
}
