#pragma once

#include "irc_line.h"
#include "names_requests.h"

class Clock;
class Connection;
class ConnectionWindowLink;
class Roster;

enum class LineOutcome
{
    Next,
    // Registration failed: the rest of the arrival is dropped.
    DropArrival,
};

// Acts on one server line according to the registration stage.
class LineHandler
{
public:
    LineHandler(Connection& connection, ConnectionWindowLink& window, Roster& roster,
                const Clock& clock);

    // Logs, checks or acts on the line as the current stage asks.
    LineOutcome handle(const IrcLine& line);
    // A new connection: no names answer is awaited.
    void reset();

private:
    void log(const IrcLine& line);
    LineOutcome check_registration(const IrcLine& line);
    void joined_line(const IrcLine& line);
    void channel_line(const IrcLine& line);
    void answer_ping(const IrcLine& line);
    void server_error(const IrcLine& line);
    void names_reply(const IrcLine& line);
    void end_of_names();
    void announce(const QString& nick, const QString& what);
    void request_names();
    void send_names();
    bool to_own_channel(const IrcLine& line) const;
    bool is_own_nick(const QString& nick) const;
    bool refuses_join(const IrcLine& line) const;

    Connection& m_connection;
    ConnectionWindowLink& m_window;
    Roster& m_roster;
    const Clock& m_clock;
    NamesRequests m_names;
};
