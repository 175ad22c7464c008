/*
 * Speaks the client side of IRC over a plain TCP socket. Requests go out through send_line;
 * replies are found by wait_for, which calls read again and again until a line satisfies the
 * caller's test. read passes the socket's bytes through the splitter into a growing list of lines,
 * and m_next marks where the next search starts.
 */
#include "raw_irc_client.h"

#include "cp932.h"

#include <QHostAddress>
#include <QTest>

bool RawIrcClient::connect(quint16 port, int timeout_ms)
{
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    return QTest::qWaitFor([this] { return m_socket.state() == QAbstractSocket::ConnectedState; },
                           timeout_ms);
}

bool RawIrcClient::register_nick(const QString& nick, int timeout_ms)
{
    send_line(QStringLiteral("NICK ") + nick);
    send_line(QStringLiteral("USER %1 0 * :%1").arg(nick));
    const QString end = wait_for(
        [](const IrcLine& line) {
            // A 4xx reply ends the wait at once, so a refusal such as 433 does not use up the
            // time-out. 422 also starts with 4 but counts as success below.
            return line.command == u"376" || line.command.startsWith(u'4') ||
                   line.command == u"ERROR";
        },
        timeout_ms);
    const QString command = cut_line(end).command;
    return command == u"376" || command == u"422";
}

bool RawIrcClient::join(const QString& channel, int timeout_ms)
{
    send_line(QStringLiteral("JOIN ") + channel);
    const QString end = wait_for(
        [](const IrcLine& line) { return line.command == u"366" || line.command.startsWith(u'4'); },
        timeout_ms);
    return cut_line(end).command == u"366";
}

void RawIrcClient::send_line(const QString& text)
{
    m_socket.write(cp932::encode(text + QStringLiteral("\r\n")));
    m_socket.flush();
}

QString RawIrcClient::wait_for(const std::function<bool(const IrcLine&)>& match, int timeout_ms)
{
    QString found;
    const bool matched = QTest::qWaitFor(
        [&] {
            read();
            for (qsizetype i = m_next; i < m_lines.size(); ++i) {
                if (match(cut_line(m_lines.at(i)))) {
                    found = m_lines.at(i);
                    // Lines before the match are passed over for good: a match at index 5 makes
                    // the next wait start at 6. A time-out leaves m_next alone.
                    m_next = i + 1;
                    return true;
                }
            }
            return false;
        },
        timeout_ms);
    return matched ? found : QString();
}

void RawIrcClient::read()
{
    m_splitter.feed(m_socket.readAll());
    while (const std::optional<QString> text = m_splitter.take_line()) {
        m_lines.append(*text);
        const IrcLine line = cut_line(*text);
        if (line.command == u"PING")
            send_line(QStringLiteral("PONG :") +
                      (line.trailing.isEmpty() ? line.middle.trimmed() : line.trailing));
    }
}
