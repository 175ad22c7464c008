#include "line_handler.h"

#include "clock.h"
#include "connection.h"
#include "connection_window_link.h"
#include "main_window_link.h"
#include "roster.h"

#include <algorithm>

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString REGISTRATION_FAILED = QStringLiteral("IRC接続エラーです。\n");
const QString FLOODED = QStringLiteral("データを大量に送りすぎたので切断されました。");
const QString CAME_IN = QStringLiteral(" が入室しました");
const QString WENT_OUT = QStringLiteral(" が退室しました");

// IRC servers compare channel names without regard to ASCII letter case.
QString ascii_lower(const QString& text)
{
    QString lower = text;
    for (QChar& c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lower;
}

// Three digits from 400 to 499.
bool is_error_numeric(const QString& command)
{
    return command.size() == 3 && command.at(0) == u'4' && command.at(1).isDigit() &&
           command.at(2).isDigit();
}

// What the user reads when the server turns us away.
QString refusal(const IrcLine& line)
{
    return REGISTRATION_FAILED + line.middle + u' ' + line.trailing;
}

bool in_stages(Stage stat, Stage first, Stage last)
{
    return stat >= first && stat <= last;
}

} // namespace

LineHandler::LineHandler(Connection& connection, ConnectionWindowLink& window, Roster& roster,
                         const Clock& clock)
    : m_connection(connection), m_window(window), m_roster(roster), m_clock(clock), m_names(clock)
{
}

void LineHandler::reset()
{
    m_names.reset();
}

LineOutcome LineHandler::handle(const IrcLine& line)
{
    const Stage stat = m_connection.stat();
    if (stat < Stage::JoinSent)
        log(line);
    if (in_stages(stat, Stage::Connecting, Stage::WaitingForMotdEnd) &&
        check_registration(line) == LineOutcome::DropArrival)
        return LineOutcome::DropArrival;
    // Past the end of the MOTD the server can still turn us away: an ERROR, or an error
    // answering our JOIN.
    if ((stat == Stage::Registered && line.command == u"ERROR") || refuses_join(line)) {
        m_connection.tell_loss(refusal(line));
        return LineOutcome::DropArrival;
    }
    // Many servers hold registration until their PING is answered.
    if (in_stages(stat, Stage::Connecting, Stage::Registered) && line.command == u"PING")
        answer_ping(line);
    if (in_stages(stat, Stage::JoinSent, Stage::InChannel))
        joined_line(line);
    if (stat == Stage::InChannel)
        channel_line(line);
    return LineOutcome::Next;
}

void LineHandler::log(const IrcLine& line)
{
    m_window.append_log(line.prefix + u' ' + line.command + u' ' + line.middle + u' ' +
                        line.trailing);
}

// :srv 433 * me :Nickname already in use    /    :srv 376 me :End of MOTD command
LineOutcome LineHandler::check_registration(const IrcLine& line)
{
    // 422 (no message of the day) ends registration on servers without one.
    const bool end_of_motd = line.command == u"376" || line.command == u"422";
    if (line.command == u"ERROR" || (line.command.startsWith(u'4') && !end_of_motd)) {
        m_window.show_warning(refusal(line));
        m_connection.close_socket();
        m_window.enable_change(true);
        m_connection.clear_queue();
        m_window.stop_timer();
        return LineOutcome::DropArrival;
    }
    if (end_of_motd)
        m_connection.set_registered();
    return LineOutcome::Next;
}

// :srv 474 me #tekuri_x :Cannot join channel (+b)
// Before the main window opens any error answers our JOIN; in its first seconds, one naming
// the channel still does.
bool LineHandler::refuses_join(const IrcLine& line) const
{
    if (!is_error_numeric(line.command))
        return false;
    const Stage stat = m_connection.stat();
    if (stat == Stage::JoinSent)
        return true;
    if (stat != Stage::InChannel || !m_connection.joined_recently())
        return false;
    const QString channel = ascii_lower(m_window.channel_name());
    const QStringList params = line.middle.split(u' ', Qt::SkipEmptyParts);
    return std::any_of(params.begin(), params.end(),
                       [&](const QString& p) { return ascii_lower(p) == channel; });
}

// :me!~me@host JOIN :#tekuri_x    (also NAMES, PING, ERROR while in the channel)
void LineHandler::joined_line(const IrcLine& line)
{
    if (line.command == u"PING") {
        answer_ping(line);
        request_names();
    } else if (line.command == u"ERROR") {
        server_error(line);
    } else if (line.command == u"353") {
        names_reply(line);
    } else if (line.command == u"366") {
        end_of_names();
    } else if (line.command == u"JOIN" && is_own_nick(line.nick)) {
        m_connection.set_own_prefix(line.prefix);
    }
}

// :alice!~a@host PRIVMSG #tekuri_x :<chunk>    /    :bob!~b@host JOIN :#tekuri_x
void LineHandler::channel_line(const IrcLine& line)
{
    if (line.command == u"JOIN") {
        announce(line.nick, CAME_IN);
    } else if (line.command == u"PART" || line.command == u"QUIT") {
        announce(line.nick, WENT_OUT);
    } else if (line.command == u"PRIVMSG" && to_own_channel(line)) {
        if (MainWindowLink* main = m_connection.main_window())
            main->recv(line.nick, line.trailing);
    }
}

// PING :token
void LineHandler::answer_ping(const IrcLine& line)
{
    m_connection.DataSend("PONG " + line.trailing + CRLF, true);
}

// ERROR :Closing Link: me[host] (Excess Flood)
void LineHandler::server_error(const IrcLine& line)
{
    m_connection.tell_loss(
        line.trailing.contains(u"Excess Flood") ? FLOODED : line.middle + u' ' + line.trailing);
}

// :srv 353 me = #tekuri_x :@alice bob +carol
// The submenu waits for the end of the list: rebuilding it per line costs as much as the
// whole list each time.
void LineHandler::names_reply(const IrcLine& line)
{
    m_roster.names_reply(line.trailing);
    if (MainWindowLink* main = m_connection.main_window())
        main->show_member_count();
}

// :srv 366 me #tekuri_x :End of NAMES list
void LineHandler::end_of_names()
{
    m_roster.end_of_names();
    if (MainWindowLink* main = m_connection.main_window())
        main->sankasya_list();
    if (m_names.answered())
        send_names();
}

void LineHandler::announce(const QString& nick, const QString& what)
{
    if (MainWindowLink* main = m_connection.main_window())
        main->set_status(m_clock.now().toString(QStringLiteral("hh:mm ")) + nick + what);
    request_names();
}

void LineHandler::request_names()
{
    if (m_names.ask())
        send_names();
}

void LineHandler::send_names()
{
    m_roster.names_requested();
    m_connection.DataSend("NAMES " + m_window.channel_name() + CRLF, true);
}

// Servers compare nicknames without regard to ASCII case, and so does their echo of our JOIN.
bool LineHandler::is_own_nick(const QString& nick) const
{
    return !nick.isEmpty() && ascii_lower(nick) == ascii_lower(m_window.nick());
}

// Only the joined channel may put pictures into the history; a private message or one to
// another target is ignored.
bool LineHandler::to_own_channel(const IrcLine& line) const
{
    QString target = line.middle;
    while (target.endsWith(u' '))
        target.chop(1);
    return ascii_lower(target) == ascii_lower(m_window.channel_name());
}
