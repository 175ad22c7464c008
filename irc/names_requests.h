#pragma once

#include <QtGlobal>

class Clock;

// At most one NAMES request waits for its answer at a time. Servers hold every command of a
// client for about a second per NAMES it sent, so a request for each arrival of a crowd held
// the picture lines queued behind them for as many seconds. What is asked while one waits is
// asked once more after its answer, so the roster still ends up current.
class NamesRequests
{
public:
    // An answer that has not ended after this long is given up: a server may never end it.
    static constexpr qint64 PATIENCE_MS = 30000;

    explicit NamesRequests(const Clock& clock);

    // Someone came or went, or the server pinged: whether to send NAMES now.
    bool ask();
    // The end of a names answer: whether to send the request asked for meanwhile.
    bool answered();
    // A new connection: no request waits.
    void reset();

private:
    bool waiting() const;

    const Clock& m_clock;
    // When the waiting request was sent; -1 when none waits.
    qint64 m_sent_ms = -1;
    bool m_asked_again = false;
};
