// The connection's part in reading server lines and doing what their handling asks for.
#include "connection.h"

#include "clock.h"
#include "connection_window_link.h"
#include "event_pump.h"
#include "line_socket.h"
#include "main_window_link.h"

#include <variant>

namespace {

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
        if (!carry_out(m_handler.handle(cut_line(*line), line_context()))) {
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
    return {m_stat, !m_own_prefix.isEmpty(), nick(), m_window.channel_name(),
            m_stand_in.isEmpty() ? QString() : m_window.nick()};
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
                m_main->recv(a.nick, a.text);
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
    };
    for (const LineAction& action : actions) {
        std::visit(visitor, action);
        if (dropped)
            return false;
    }
    return true;
}
