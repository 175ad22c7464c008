/*
 * Joins the connection, the picture history and the drawing canvas, and passes what they report to
 * two replaceable views. Channel text enters through recv and goes to file_line, where the
 * reception takes it in and the keeping is told of a picture that was filed. Own lines take the
 * same path, at queueing or at the server's echo, depending on echo-message. tick drives the
 * connection, or starts the reconnect attempt that has come due after a drop. The connection reads
 * the connect inputs back through the overrides, so m_request must stay intact between attempts.
 */
#include "chat_session.h"

#include "clock.h"
#include "picture_reuse.h"
#include "picture_string.h"
#include "replay.h"

#include <QCoreApplication>

#include <utility>

namespace {

const QString CHANNEL_HEAD = QStringLiteral("#tekuri_");
// Marked for translation but kept as source text: shown() looks the wording up at each call, since
// a translator can be installed only after these constants exist.
const char* const DROPPED = QT_TRANSLATE_NOOP("ChatSession", "接続が切れました。");
const char* const ATTEMPT_FAILED = QT_TRANSLATE_NOOP("ChatSession", "再接続できませんでした。");
const char* const RECONNECT_IN = QT_TRANSLATE_NOOP("ChatSession", "再接続します (%1 秒後)");
// Starts with an ideographic space because it is appended directly to the RECONNECT_IN sentence.
const char* const PICTURES_DISCARDED =
    QT_TRANSLATE_NOOP("ChatSession", "　受信途中の絵は破棄しました。");
const char* const RECONNECTING = QT_TRANSLATE_NOOP("ChatSession", "再接続中…");
const char* const REJOINED = QT_TRANSLATE_NOOP("ChatSession", "再接続しました");
const char* const DELIVERED = QT_TRANSLATE_NOOP("ChatSession", "絵がチャンネルに届きました");
const QString ECHO_MESSAGE = QStringLiteral("echo-message");

QString shown(const char* text)
{
    return QCoreApplication::translate("ChatSession", text);
}

// Whom the session tells before the windows exist: nobody, and no certificate is trusted.
class NoConnectionView : public ConnectionView
{
public:
    void show_warning(const QString&) override {}
    void enable_change(bool) override {}
    void set_window_visible(bool) override {}
    void append_log(const QString&) override {}
    void stop_timer() override {}
    void ask_for_nick() override {}
    bool trust_certificate(const QString&) override { return false; }
    bool send_password_in_clear(const QString&) override { return false; }
};

class NoChannelView : public ChannelView
{
public:
    void show_main() override {}
    void hide_main() override {}
    void identity_changed() override {}
    void set_status(const QString&) override {}
    void sankasya_list() override {}
    void show_member_count() override {}
    void view_changed(int) override {}
    void scroll_changed() override {}
    void picture_arrived() override {}
};

NoConnectionView no_connection_view;
NoChannelView no_channel_view;

} // namespace

// Members are built in the order the header declares them, so m_views and m_saver exist before the
// members that take them. The view pointers come last: no member's constructor may call a callback
// that reaches set_status. The save switch is passed as a lambda so that its present value is
// read, not the one at construction.
ChatSession::ChatSession(ModMain& state, LineSocket& socket, const Clock& clock, EventPump& pump,
                         const FilePlaces& places)
    : m_state(state), m_clock(clock), m_settings(places.settings),
      m_saver(places.pictures, clock,
              places.pictures_made_on_save ? history::PictureSaver::BaseFolder::MadeOnSave
                                           : history::PictureSaver::BaseFolder::Existing),
      m_views(state), m_keeping(state, m_views, clock, places.settings,
                                [this](const QString& text) { set_status(text); }),
      m_reception(
          state, m_views, m_saver, clock, [this] { return m_save; },
          [this](const QString& text) { set_status(text); }),
      m_text_stamp(state, m_canvas, *this, pump), m_capture(state, m_canvas, *this, m_text_stamp),
      m_connection(socket, clock, pump, *this, m_settings, state.member_list),
      m_connection_view(&no_connection_view), m_channel_view(&no_channel_view)
{
    m_connection.set_main_window(this);
    m_reception.is_held = [this](const QString& nick, const QDateTime& at, const QString& picture) {
        return m_keeping.holds(nick, at, picture);
    };
    // These look m_channel_view up when called, so a view set later is reached without wiring them
    // again.
    m_views.on_scroll_changed = [this] { m_channel_view->scroll_changed(); };
    m_views.on_view_changed = [this](int view) { m_channel_view->view_changed(view); };
}

void ChatSession::set_connection_view(ConnectionView& view)
{
    m_connection_view = &view;
    // The connection is given the view separately for certificates; both pointers must change
    // together, and the view must outlive their use.
    m_connection.set_certificate_question(&view);
}

void ChatSession::set_channel_view(ChannelView& view)
{
    m_channel_view = &view;
}

void ChatSession::connect(const ConnectRequest& request)
{
    // Stored before connecting starts, because nick(), channel_word() and the other overrides
    // answer from it.
    m_request = request;
    m_connection.start_connect(request.host, request.port, request.tls, request.login);
}

void ChatSession::tick()
{
    // An attempt that is due takes the place of the connection's own step in this tick.
    if (m_reconnect.due(m_clock.elapsed_ms()))
        rejoin();
    else
        m_connection.tick();
}

void ChatSession::rejoin()
{
    // Told first, so that whatever reconnect() reports appears after it.
    tell_reconnect(shown(RECONNECTING));
    m_connection.reconnect();
}

// On the status line and, with the seconds, in the server messages.
void ChatSession::tell_reconnect(const QString& text)
{
    set_status(minute_text(m_clock) + u' ' + text);
    append_log(second_text(m_clock) + u' ' + text);
}

void ChatSession::set_save(bool on)
{
    m_save = on;
}

void ChatSession::cancel()
{
    m_connection.return_to_window();
}

void ChatSession::disconnect()
{
    m_connection.disconnect_server();
}

void ChatSession::end()
{
    m_connection.close_socket();
    m_keeping.flush();
}

void ChatSession::flush_history()
{
    m_keeping.flush();
}

void ChatSession::clear_history()
{
    m_keeping.clear();
}

int ChatSession::queued_lines() const
{
    return int(m_connection.lstQueue().size());
}

void ChatSession::recv(const QString& nick, const QString& str)
{
    // With echo-message the own line is skipped here and filed when the server sends it back;
    // filing it now as well would show the picture twice.
    if (nick != own_nick() || !echoes())
        file_line(nick, str, QDateTime());
}

void ChatSession::recv(const QString& nick, const QString& str, const QDateTime& sent_at)
{
    const bool filed = file_line(nick, str, sent_at);
    if (nick == own_nick() && echoes())
        own_line_echoed(str, filed);
}

bool ChatSession::echoes() const
{
    return m_connection.caps().contains(ECHO_MESSAGE);
}

// Without the server's time the picture is filed under the clock's.
bool ChatSession::file_line(const QString& nick, const QString& str, const QDateTime& sent_at)
{
    if (!m_reception.recv(nick, str, sent_at))
        return false;
    // newest() is the picture just filed only while nothing else has been filed, so this follows
    // recv directly.
    m_keeping.filed(m_views.newest(),
                    sent_at.isValid() ? sent_at.toMSecsSinceEpoch() : m_clock.epoch_ms());
    if (nick != own_nick())
        m_channel_view->picture_arrived();
    return true;
}

// Only the server's echo shows a picture reached the channel; one with a refused line did not
// reach it whole, and its refusal stays on the status line.
void ChatSession::own_line_echoed(const QString& str, bool filed)
{
    // An erased picture takes its refused lines with it, so the next one starts with a clean
    // record.
    if (str == picture::ERASE_MARKER)
        m_own_refused = false;
    // The exchange runs only when filed is true. After a refusal, echoed lines that file nothing
    // leave the flag set; the line that files the picture resets it without a message, and the
    // next picture can be reported again.
    if (filed && !std::exchange(m_own_refused, false))
        set_status(minute_text(m_clock) + u' ' + shown(DELIVERED));
}

void ChatSession::line_refused()
{
    m_own_refused = true;
}

void ChatSession::rename_sender(const QString& old_nick, const QString& new_nick)
{
    m_reception.rename(old_nick, new_nick);
}

QString ChatSession::own_nick() const
{
    return m_connection.nick();
}

QString ChatSession::channel_name() const
{
    // The word "abc" gives "#tekuri_abc".
    return CHANNEL_HEAD + m_request.channel_word;
}

void ChatSession::start_drawing()
{
    // Canvas and draw_data are emptied together, as one shows what the other describes. Unlike
    // erase() on the capture, this sends nothing.
    m_canvas.clear();
    m_state.draw_data.clear();
}

bool ChatSession::draw_over(int view)
{
    if (!m_views.has_picture(view))
        return false;
    // Held in a string of its own before anything is sent: own lines being queued can come back
    // through recv and change the history.
    const QString stored = m_views.picture(m_views.picture_at(view));
    m_capture.erase();
    // Cut anew to the present payload budget and sent directly, not through draw_data, so a later
    // send adds just the new strokes and the end marker.
    for (const QString& payload : history::regroup_picture(stored, payload_budget()))
        send_chunk(payload);
    try {
        // The lines are already out at this point. On a missing colour the canvas keeps what was
        // drawn so far, and the result is still true.
        draw(m_canvas, stored, m_state.pen_colors);
    } catch (const ReplayError&) {
        m_reception.report_failure();
    }
    return true;
}

void ChatSession::show_warning(const QString& text)
{
    m_connection_view->show_warning(text);
}

void ChatSession::enable_change(bool ena)
{
    m_connection_view->enable_change(ena);
}

void ChatSession::set_window_visible(bool visible)
{
    m_connection_view->set_window_visible(visible);
}

void ChatSession::append_log(const QString& line)
{
    m_connection_view->append_log(line);
}

void ChatSession::stop_timer()
{
    m_connection_view->stop_timer();
}

void ChatSession::ask_for_nick()
{
    m_connection_view->ask_for_nick();
}

bool ChatSession::save_checked() const
{
    return m_save;
}

int ChatSession::selected_interval() const
{
    return m_request.interval;
}

QString ChatSession::nick() const
{
    return m_request.nick;
}

QString ChatSession::channel_head() const
{
    return CHANNEL_HEAD;
}

QString ChatSession::channel_word() const
{
    return m_request.channel_word;
}

bool ChatSession::reconnects() const
{
    return m_request.reconnect;
}

// A picture half received can never end: its rest went with the connection.
void ChatSession::reconnect_after(const QString&)
{
    // Chosen before lost() is told of this drop, so that attempting() still tells a failed attempt
    // from a first loss.
    const QString what = m_reconnect.attempting() ? shown(ATTEMPT_FAILED) : shown(DROPPED);
    const int seconds = m_reconnect.lost(m_clock.elapsed_ms());
    // Discarded in a statement of its own, so it happens whatever the message says; the count only
    // decides whether the extra sentence is added.
    const bool discarded = m_reception.discard_pending() > 0;
    tell_reconnect(what + shown(RECONNECT_IN).arg(seconds) +
                   (discarded ? shown(PICTURES_DISCARDED) : QString()));
}

void ChatSession::set_status(const QString& text)
{
    m_channel_view->set_status(text);
}

void ChatSession::sankasya_list()
{
    m_channel_view->sankasya_list();
}

void ChatSession::show_member_count()
{
    m_channel_view->show_member_count();
}

// The window shows first: its first showing writes the status line the store's news goes in.
void ChatSession::show_main()
{
    // Back after a drop: the window stayed open on the same channel and history.
    if (m_reconnect.attempting()) {
        // Ends the attempt, so a later drop reads as a new loss. Returning below skips join(), as
        // the channel's history is already in use.
        m_reconnect.joined();
        m_channel_view->identity_changed();
        tell_reconnect(shown(REJOINED));
        return;
    }
    m_channel_view->show_main();
    m_keeping.join(channel_name());
}

// The window goes whenever the channel is given up: nothing is reconnected any more.
void ChatSession::hide_main()
{
    // Without this, a pending attempt would come due in tick() and rejoin a channel that was given
    // up.
    m_reconnect.cancel();
    m_channel_view->hide_main();
}

void ChatSession::identity_changed()
{
    m_channel_view->identity_changed();
}

void ChatSession::DataSend(const QString& line)
{
    m_connection.DataSend(line, false);
}

int ChatSession::line_room() const
{
    return m_connection.line_room();
}
