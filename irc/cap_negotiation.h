#pragma once

#include "irc_line.h"
#include "line_action.h"

#include <QSet>

class Clock;
struct LineContext;

// The IRCv3 capability negotiation of one registration: the server's offer (CAP LS 302, on
// as many lines as it takes), our request of what the client uses, the server's answer, and
// the SASL PLAIN login that runs before CAP END when an account password was given. A server
// that knows no CAP (an error naming it, or its welcome coming first) registers as without.
class CapNegotiation
{
public:
    // How long an answer to CAP LS or CAP REQ is waited for before going on without.
    static constexpr qint64 PATIENCE_MS = 5000;

    explicit CapNegotiation(const Clock& clock);

    // Before the next attempt to connect.
    void reset();
    // CAP LS 302 went out: its answer is waited for from now.
    void asked();
    // Handles a line of the negotiation; false when the line is none of its business.
    bool handle(const IrcLine& line, const LineContext& context, LineActions& actions);
    // The server let an answer wait too long: the registration goes on without capabilities,
    // or stops where the login needed them.
    void check_patience(const LineContext& context, LineActions& actions);

private:
    enum class Phase
    {
        Idle,
        Listing,
        Requesting,
        Authenticating,
        Done,
    };

    void cap_line(const IrcLine& line, const LineContext& context, LineActions& actions);
    void offered(const QString& list, bool more, const LineContext& context, LineActions& actions);
    void acknowledged(const QString& list, const LineContext& context, LineActions& actions);
    void refused(const QString& server_said, const LineContext& context, LineActions& actions);
    void sasl_line(const IrcLine& line, LineActions& actions);
    void without_caps(const QString& server_said, const LineContext& context, LineActions& actions);
    void finish(LineActions& actions);
    void fail(const QString& text, LineActions& actions);
    void wait_from_now(Phase phase);

    const Clock& m_clock;
    Phase m_phase = Phase::Idle;
    qint64 m_since_ms = 0;
    // Offered names, and the mechanisms the offer of "sasl" named (empty: not said).
    QSet<QString> m_offered;
    QString m_sasl_mechanisms;
    QSet<QString> m_acknowledged;
};
