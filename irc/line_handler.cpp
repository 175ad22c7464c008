#include "line_handler.h"

#include "clock.h"
#include "memory_budget.h"
#include "server_time.h"

#include <QCoreApplication>

#include <algorithm>

using namespace line_action;

namespace {

const QString CRLF = QStringLiteral("\r\n");
const char* const REGISTRATION_FAILED = QT_TRANSLATE_NOOP("LineHandler", "IRC接続エラーです。");
const char* const NICK_IN_USE = QT_TRANSLATE_NOOP(
    "LineHandler", "そのニックネームはいま使われています。\n別のニックネームを入力してください。");
const char* const NICK_UNUSABLE = QT_TRANSLATE_NOOP(
    "LineHandler",
    "そのニックネームはこのサーバでは使えません。\n別のニックネームを入力してください。");
const char* const DISCONNECTED = QT_TRANSLATE_NOOP("LineHandler", "サーバから切断されました: %1");
const char* const FLOODED =
    QT_TRANSLATE_NOOP("LineHandler", "データを大量に送りすぎたので切断されました。");
const char* const NOT_SENT = QT_TRANSLATE_NOOP("LineHandler", "送信できませんでした: %1");
const char* const CAME_IN = QT_TRANSLATE_NOOP("LineHandler", "%1 が入室しました");
const char* const WENT_OUT = QT_TRANSLATE_NOOP("LineHandler", "%1 が退室しました");

QString shown(const char* text)
{
    return QCoreApplication::translate("LineHandler", text);
}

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

bool in_stages(Stage stage, Stage first, Stage last)
{
    return stage >= first && stage <= last;
}

// As long as a line of the protocol: the server-message box keeps hundreds of them.
Log logged(const IrcLine& line)
{
    return {(line.prefix + u' ' + line.command + u' ' + line.middle + u' ' + line.trailing)
                .left(memory_budget::LOG_LINE_CHARS)};
}

// ERROR :Closing Link: me[host] (Excess Flood)
LoseConnection server_error(const IrcLine& line)
{
    return {line.trailing.contains(u"Excess Flood") ? shown(FLOODED)
                                                    : shown(DISCONNECTED).arg(line.trailing),
            false, true};
}

// :srv 433 * me :Nickname is already in use    /    :srv 465 me :You are banned
LoseConnection refusal(const IrcLine& line)
{
    if (line.command == u"433")
        return {shown(NICK_IN_USE) + QStringLiteral("\n\n") + server_text(line), true};
    if (line.command == u"432")
        return {shown(NICK_UNUSABLE) + QStringLiteral("\n\n") + server_text(line), true};
    return {shown(REGISTRATION_FAILED) + u'\n' + server_text(line)};
}

// :srv 376 me :End of MOTD command
// False when the server turned our registration away.
bool registration_line(const IrcLine& line, LineActions& actions)
{
    // 422 (no message of the day) ends registration on servers without one.
    const bool end_of_motd = line.command == u"376" || line.command == u"422";
    if (line.command == u"ERROR" || (line.command.startsWith(u'4') && !end_of_motd)) {
        actions.append(line.command == u"ERROR" ? server_error(line) : refusal(line));
        actions.append(DropArrival{});
        return false;
    }
    if (end_of_motd)
        actions.append(Registered{});
    return true;
}

// An error numeric whose parameters name our channel.
bool channel_error(const IrcLine& line, const LineContext& context)
{
    if (!is_error_numeric(line.command))
        return false;
    const QString channel = ascii_lower(context.channel);
    const QStringList params = middle_params(line);
    return std::any_of(params.begin(), params.end(),
                       [&](const QString& p) { return ascii_lower(p) == channel; });
}

// :srv 474 me #tekuri_x :Cannot join channel (+b)
// Until the server echoes our JOIN, an error naming the channel refuses it; after the echo
// we are in, whatever follows.
bool refuses_join(const IrcLine& line, const LineContext& context)
{
    return in_stages(context.stage, Stage::JoinSent, Stage::InChannel) && !context.join_echoed &&
           channel_error(line, context);
}

// Past the end of the MOTD the server can still turn us away: an ERROR, or an error answering
// our JOIN.
bool turns_away(const IrcLine& line, const LineContext& context)
{
    return (context.stage == Stage::Registered && line.command == u"ERROR") ||
           refuses_join(line, context);
}

// PING :token    /    PING token
// The token is the last parameter, trailing or not.
SendNow pong(const IrcLine& line)
{
    const QStringList middle = middle_params(line);
    QString token = line.trailing;
    if (token.isEmpty() && !middle.isEmpty())
        token = middle.last();
    return {"PONG " + token + CRLF};
}

// Servers compare nicknames without regard to ASCII case, and so does their echo of our JOIN.
bool is_own_nick(const QString& nick, const LineContext& context)
{
    return !nick.isEmpty() && ascii_lower(nick) == ascii_lower(context.nick);
}

// :old!u@h NICK :new    /    :old!u@h NICK new
QString nick_changed_to(const IrcLine& line)
{
    const QString middle = middle_params(line).value(0);
    return middle.isEmpty() ? line.trailing : middle;
}

// Only the joined channel may put pictures into the history; a private message or one to
// another target is ignored.
bool to_own_channel(const IrcLine& line, const LineContext& context)
{
    QString target = line.middle;
    while (target.endsWith(u' '))
        target.chop(1);
    return ascii_lower(target) == ascii_lower(context.channel);
}

} // namespace

LineHandler::LineHandler(SharedMap<int>& member_list, const Clock& clock)
    : m_roster(member_list), m_clock(clock), m_names(clock), m_caps(clock)
{
}

void LineHandler::reset()
{
    m_roster.end_of_names();
    m_names.reset();
    m_caps.reset();
}

void LineHandler::capabilities_asked()
{
    m_caps.asked();
}

LineActions LineHandler::check_patience(const LineContext& context)
{
    LineActions actions;
    m_caps.check_patience(context, actions);
    return actions;
}

LineActions LineHandler::handle(const IrcLine& line, const LineContext& context)
{
    LineActions actions;
    const Stage stage = context.stage;
    if (stage < Stage::JoinSent)
        actions.append(logged(line));
    if (in_stages(stage, Stage::Connecting, Stage::WaitingForMotdEnd) &&
        (m_caps.handle(line, context, actions) || !registration_line(line, actions)))
        return actions;
    if (turns_away(line, context)) {
        actions.append(line.command == u"ERROR" ? server_error(line) : refusal(line));
        actions.append(DropArrival{});
        return actions;
    }
    // Many servers hold registration until their PING is answered.
    if (in_stages(stage, Stage::Connecting, Stage::Registered) && line.command == u"PING")
        actions.append(pong(line));
    if (in_stages(stage, Stage::JoinSent, Stage::InChannel))
        joined_line(line, context, actions);
    if (stage == Stage::InChannel)
        channel_line(line, context, actions);
    return actions;
}

// :me!~me@host JOIN :#tekuri_x    (also NAMES, PING, ERROR while in the channel)
void LineHandler::joined_line(const IrcLine& line, const LineContext& context, LineActions& actions)
{
    if (line.command == u"PING") {
        actions.append(pong(line));
        request_names(context, actions);
        // Each PING asks again for the wanted nickname until the server lets it go.
        if (!context.wanted_nick.isEmpty())
            actions.append(SendNow{"NICK " + context.wanted_nick + CRLF});
    } else if (line.command == u"ERROR") {
        actions.append(server_error(line));
    } else if (line.command == u"353") {
        names_reply(line, actions);
    } else if (line.command == u"366") {
        end_of_names(context, actions);
    } else if (line.command == u"JOIN" && is_own_nick(line.nick, context)) {
        actions.append(LearnOwnPrefix{line.prefix});
    }
}

// :alice!~a@host PRIVMSG #tekuri_x :<chunk>    /    :bob!~b@host JOIN :#tekuri_x
void LineHandler::channel_line(const IrcLine& line, const LineContext& context,
                               LineActions& actions)
{
    if (line.command == u"JOIN") {
        announce(shown(CAME_IN).arg(line.nick), context, actions);
    } else if (line.command == u"PART" || line.command == u"QUIT") {
        announce(shown(WENT_OUT).arg(line.nick), context, actions);
    } else if (line.command == u"PRIVMSG" && to_own_channel(line, context)) {
        actions.append(Deliver{line.nick, line.trailing, server_time(line.tags)});
    } else if (line.command == u"NICK") {
        if (const QString new_nick = nick_changed_to(line);
            !line.nick.isEmpty() && !new_nick.isEmpty())
            actions.append(is_own_nick(line.nick, context) ? LineAction{OwnNickChanged{new_nick}}
                                                           : RenameSender{line.nick, new_nick});
    } else if (channel_error(line, context)) {
        // :srv 404 me #tekuri_x :Cannot send to channel
        actions.append(NotSent{minute_text(m_clock) + u' ' + shown(NOT_SENT).arg(line.trailing)});
    }
}

// :srv 353 me = #tekuri_x :@alice bob +carol
// The submenu waits for the end of the list: rebuilding it per line costs as much as the
// whole list each time.
void LineHandler::names_reply(const IrcLine& line, LineActions& actions)
{
    m_roster.names_reply(line.trailing);
    actions.append(ShowMemberCount{});
}

// :srv 366 me #tekuri_x :End of NAMES list
void LineHandler::end_of_names(const LineContext& context, LineActions& actions)
{
    m_roster.end_of_names();
    actions.append(ShowRoster{});
    if (m_names.answered())
        actions.append(names(context));
}

// The status line shows a few dozen characters: a nickname of thousands is cut, as laying it
// all out would cost milliseconds a line.
void LineHandler::announce(const QString& text, const LineContext& context, LineActions& actions)
{
    constexpr qsizetype STATUS_CHARS = 300;
    actions.append(ShowStatus{minute_text(m_clock) + u' ' + text.left(STATUS_CHARS)});
    request_names(context, actions);
}

void LineHandler::request_names(const LineContext& context, LineActions& actions)
{
    if (m_names.ask())
        actions.append(names(context));
}

SendNow LineHandler::names(const LineContext& context)
{
    m_roster.names_requested();
    return {"NAMES " + context.channel + CRLF};
}
