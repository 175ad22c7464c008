// The connection's part in reading server lines and doing what their handling asks for.
#include "connection.h"

#include "clock.h"
#include "connection_window_link.h"
#include "event_pump.h"
#include "line_socket.h"
#include "main_window_link.h"
#include "memory_budget.h"
#include "sasl_plain.h"

#include <QCoreApplication>

#include <utility>
#include <variant>

namespace {

const char* const HELD_OVERFLOW = QT_TRANSLATE_NOOP(
    "Connection", "入室前に届いたチャンネルのメッセージが多すぎるので、残りは捨てました");

template <class... Handlers> struct overloaded : Handlers...
{
    using Handlers::operator()...;
};
// Not every compiler deduces the handlers of an aggregate by itself.
template <class... Handlers> overloaded(Handlers...) -> overloaded<Handlers...>;

// Takes what the socket holds while the splitter has room. What does not fit stays in the
// socket, and TCP holds the server back, until handled lines make room.
void take_received(LineSocket& socket, LineSplitter& splitter)
{
    while (splitter.has_room()) {
        const QByteArray bytes = socket.GetData();
        if (bytes.isEmpty())
            return;
        splitter.feed(bytes);
    }
}

} // namespace

void Connection::Winsock1_DataArrival()
{
    m_idle.heard(m_clock.elapsed_ms());
    read_lines();
    if (m_loss == Loss::Failed && !m_queue_send_awaited && !m_reading)
        tell_drop(m_loss_description);
}

// Lines are taken from the received bytes one at a time, as they are handled: under a burst
// the backlog waits as bytes, not as decoded text. Events run once per EVENTS_EVERY_MS of
// handling and once when the lines run out: a screen shows no more frames than that, and a
// paint per filing would cost more than the filing.
void Connection::read_lines()
{
    take_received(m_socket, m_splitter);
    // Lines that arrive while earlier ones are handled wait behind them.
    if (m_reading)
        return;
    m_reading = true;
    qint64 events_ran_ms = m_clock.elapsed_ms();
    // Whether lines were handled since the events last ran.
    bool unseen = false;
    while (true) {
        std::optional<QString> line = m_splitter.take_line();
        if (!line && unseen) {
            run_events(events_ran_ms);
            unseen = false;
            line = m_splitter.take_line();
        }
        if (!line)
            break;
        const IrcLine cut = cut_line(*line);
        if (!hold_back(cut, line->size()) && !carry_out(m_handler.handle(cut, line_context()))) {
            m_splitter.drop_lines();
            break;
        }
        unseen = true;
        if (m_clock.elapsed_ms() - events_ran_ms >= EVENTS_EVERY_MS) {
            run_events(events_ran_ms);
            unseen = false;
        }
        // Bytes that came in while the line was handled or the events ran raise no second
        // DataArrival, nor do those left in the socket for want of room.
        take_received(m_socket, m_splitter);
    }
    m_reading = false;
}

// A bouncer sends our channel's JOIN and its replay right after the welcome, before we ask,
// each line with its time: those lines wait until we are in the channel. Past their cap the
// rest is dropped, told once.
bool Connection::hold_back(const IrcLine& line, qsizetype bytes)
{
    const bool early =
        m_stat == Stage::Registered || (m_stat == Stage::JoinSent && line.command != u"JOIN");
    if (!early || (line.command != u"PRIVMSG" && line.command != u"JOIN") ||
        !line.tags.contains(QStringLiteral("time")))
        return false;
    bytes *= qsizetype(sizeof(QChar));
    if (m_held_bytes + bytes > memory_budget::HELD_LINES) {
        if (!std::exchange(m_held_overflowed, true))
            log_with_time(QCoreApplication::translate("Connection", HELD_OVERFLOW));
        return true;
    }
    m_held.append(line);
    m_held_bytes += bytes;
    return true;
}

void Connection::handle_held()
{
    const QList<IrcLine> held = std::exchange(m_held, {});
    m_held_bytes = 0;
    for (const IrcLine& line : held) {
        if (!carry_out(m_handler.handle(line, line_context())))
            return;
    }
}

// The events, then what they let in: the lines may have run out only for want of room.
void Connection::run_events(qint64& ran_ms)
{
    m_pump.run_pending();
    ran_ms = m_clock.elapsed_ms();
    take_received(m_socket, m_splitter);
}

// Read anew for every line: the one before may have moved the stage.
LineContext Connection::line_context() const
{
    return {m_stat,
            !m_own_prefix.isEmpty(),
            nick(),
            m_window.channel_name(),
            m_stand_in.isEmpty() ? QString() : m_window.nick(),
            m_caps,
            m_login.logs_in()};
}

// The account is the nickname the user asked for unless another was given. False when the
// user kept the password back.
bool Connection::send_login()
{
    if (!password_may_go())
        return false;
    const QString account = m_login.account.isEmpty() ? m_window.nick() : m_login.account;
    for (const QString& line : sasl_plain::lines(account, m_login.account_password)) {
        if (send_and_wait(line) != SendEnd::Complete)
            break;
    }
    return true;
}

// In the handler's order; an early send and a warning box run events meanwhile. False when
// the rest of the arrival is dropped, unless the loss was mended on the spot.
bool Connection::carry_out(const LineActions& actions)
{
    using namespace line_action;
    bool dropped = false;
    bool mended = false;
    const auto visitor = overloaded{
        [this](const SendNow& a) { send_and_wait(a.line); },
        [this](const Log& a) { m_window.append_log(a.text); },
        [this](const Deliver& a) {
            if (m_main)
                m_main->recv(a.nick, a.text, a.sent_at);
        },
        [this](const RenameSender& a) {
            if (m_main)
                m_main->rename_sender(a.old_nick, a.new_nick);
        },
        [this](const ShowStatus& a) {
            if (m_main)
                m_main->set_status(a.text);
        },
        [this](const ShowMemberCount&) {
            if (m_main)
                m_main->show_member_count();
        },
        [this](const ShowRoster&) {
            if (m_main)
                m_main->sankasya_list();
        },
        [this](const Registered&) { set_registered(); },
        [this](const LearnOwnPrefix& a) { set_own_prefix(a.prefix); },
        [this, &mended](const LoseConnection& a) { mended = lose(a); },
        [this](const OwnNickChanged& a) { own_nick_changed(a.nick); },
        [this](const NotSent& a) { note_not_sent(a.status); },
        [&dropped, &mended](const DropArrival&) { dropped = !mended; },
        [this](const CapsAcknowledged& a) { m_caps = a.caps; },
        [this, &dropped](const SendSaslPlain&) { dropped = !send_login(); },
    };
    for (const LineAction& action : actions) {
        std::visit(visitor, action);
        if (dropped)
            return false;
    }
    return true;
}
