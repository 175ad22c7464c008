#pragma once

#include "irc_line.h"
#include "line_splitter.h"

#include <QStringList>
#include <QTcpSocket>

#include <functional>

// A match for wait_for: a channel or private message from nick.
inline std::function<bool(const IrcLine&)> privmsg_from(const QString& nick)
{
    return [nick](const IrcLine& line) { return line.command == u"PRIVMSG" && line.nick == nick; };
}

// A minimal IRC client for tests: every wait is bounded and lets events run, and a PING
// from the server is answered whenever lines are read.
class RawIrcClient
{
public:
    static constexpr int TIMEOUT_MS = 5000;

    // Connects to 127.0.0.1 on the port.
    bool connect(quint16 port, int timeout_ms = TIMEOUT_MS);
    // Sends NICK and USER; true once the message of the day ends (376 or 422).
    bool register_nick(const QString& nick, int timeout_ms = TIMEOUT_MS);
    // Sends JOIN; true once the names list ends (366).
    bool join(const QString& channel, int timeout_ms = TIMEOUT_MS);
    // Sends the text in code page 932 with CR LF added.
    void send_line(const QString& text);
    // The first line after the one the previous wait_for returned that matches, or an
    // empty text on time-out.
    QString wait_for(const std::function<bool(const IrcLine&)>& match, int timeout_ms = TIMEOUT_MS);
    // Every line received, in order.
    const QStringList& lines() const { return m_lines; }

private:
    void read();

    QTcpSocket m_socket;
    LineSplitter m_splitter;
    QStringList m_lines;
    qsizetype m_next = 0;
};
