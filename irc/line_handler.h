#pragma once

#include "cap_negotiation.h"
#include "irc_line.h"
#include "line_action.h"
#include "names_requests.h"
#include "roster.h"
#include "stage.h"

#include <QSet>

class Clock;

// What the handling of a line depends on besides the handler's own state, read as the line
// comes up.
struct LineContext
{
    Stage stage = Stage::NeverConnected;
    // The server has echoed our JOIN: from then on an error naming the channel answers one
    // of our lines to it, not the JOIN.
    bool join_echoed = false;
    // The nickname in use.
    QString nick;
    QString channel;
    // The nickname the user asked for, when the one in use is a stand-in; empty otherwise.
    QString wanted_nick = {};
    // The IRCv3 capabilities the server acknowledged for this connection.
    QSet<QString> caps = {};
    // An account password was given: the registration logs in with SASL or stops.
    bool logs_in = false;
};

// Decides what one server line asks for according to the registration stage. It keeps the
// roster and which names answer is awaited; everything else it asks of its owner.
class LineHandler
{
public:
    LineHandler(SharedMap<int>& member_list, const Clock& clock);

    // What the line asks for, in order.
    LineActions handle(const IrcLine& line, const LineContext& context);
    // Before the next attempt to connect: no names answer is awaited, the next names list
    // starts a new roster, no capability is negotiated yet.
    void reset();
    // CAP LS 302 went out.
    void capabilities_asked();
    // The registration tick: what a capability answer that never came asks for.
    LineActions check_patience(const LineContext& context);

private:
    void joined_line(const IrcLine& line, const LineContext& context, LineActions& actions);
    void channel_line(const IrcLine& line, const LineContext& context, LineActions& actions);
    void names_reply(const IrcLine& line, LineActions& actions);
    void end_of_names(const LineContext& context, LineActions& actions);
    void announce(const QString& text, const LineContext& context, LineActions& actions);
    void request_names(const LineContext& context, LineActions& actions);
    line_action::SendNow names(const LineContext& context);

    Roster m_roster;
    const Clock& m_clock;
    NamesRequests m_names;
    CapNegotiation m_caps;
};
