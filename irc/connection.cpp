#include "connection.h"

#include "clock.h"
#include "connect_input.h"
#include "connection_window_link.h"
#include "event_pump.h"
#include "ini_file.h"
#include "line_room.h"
#include "line_socket.h"
#include "main_window_link.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

const QString CRLF = QStringLiteral("\r\n");
const char* const CANNOT_CONNECT = QT_TRANSLATE_NOOP(
    "Connection", "IRCサーバに接続できません。\nサーバ名またはポート番号を見直してください。");
const char* const CLOSED_BY_SERVER = QT_TRANSLATE_NOOP("Connection", "サーバが接続を閉じました。");
const char* const NO_ANSWER =
    QT_TRANSLATE_NOOP("Connection", "30秒待ってもサーバから応答がありません。");
const char* const DISCONNECTED_HERE = QT_TRANSLATE_NOOP("Connection", "切断しました。");
const char* const ALL_SENT = QT_TRANSLATE_NOOP("Connection", "データ送信完了");
const char* const SENDING = QT_TRANSLATE_NOOP("Connection", "データ送信中...　(残り %1)");
const char* const CONNECTING = QT_TRANSLATE_NOOP("Connection", "接続中: ");
const char* const TLS_FAILURE = QT_TRANSLATE_NOOP("Connection", "SSL/TLS接続に失敗しました: ");

QString shown(const char* text)
{
    return QCoreApplication::translate("Connection", text);
}
// A server that never completes the connection, or never ends our registration, is given up.
constexpr qint64 CONNECT_TIMEOUT_MS = 30000;

// A parameter with blanks, or starting with ":", goes as the trailing one.
QString last_parameter(const QString& text)
{
    return text.contains(u' ') || text.startsWith(u':') ? u':' + text : text;
}

// One line of the server messages, however many lines the text has.
QString one_line(const QString& text)
{
    QString line = text;
    line.replace(u'\n', u' ');
    return line.simplified();
}

} // namespace

Connection::Connection(LineSocket& socket, const Clock& clock, EventPump& pump,
                       ConnectionWindowLink& window, const IniFile& settings,
                       SharedMap<int>& member_list)
    : m_socket(socket), m_clock(clock), m_pump(pump), m_window(window), m_settings(settings),
      m_handler(member_list, clock), m_trust(settings)
{
    connect(&socket, &LineSocket::connected, this, &Connection::Winsock1_Connect);
    connect(&socket, &LineSocket::closed, this, &Connection::Winsock1_Close);
    connect(&socket, &LineSocket::error, this, &Connection::Winsock1_Error);
    connect(&socket, &LineSocket::dataArrival, this, &Connection::Winsock1_DataArrival);
    connect(&socket, &LineSocket::sendComplete, this, &Connection::Winsock1_SendComplete);
    connect(&socket, &LineSocket::certificateReceived, this, &Connection::Winsock1_Certificate);
}

void Connection::set_main_window(MainWindowLink* main_window)
{
    m_main = main_window;
}

void Connection::start_connect(const QString& host, const QString& port_text, bool tls,
                               const Login& login)
{
    m_rejoin = false;
    m_login = login;
    begin_connect(host, port_text, tls);
}

void Connection::begin_connect(const QString& host, const QString& port_text, bool tls)
{
    m_stat = Stage::Connecting;
    m_flagconnect = false;
    m_loss = Loss::None;
    m_loss_told = false;
    m_connect_started_ms = m_clock.elapsed_ms();
    m_window.append_log(shown(CONNECTING) + host + u':' + port_text);
    m_splitter.reset();
    m_handler.reset();
    m_own_prefix.clear();
    m_stand_in.clear();
    m_caps.clear();
    m_held.clear();
    m_held_bytes = 0;
    m_held_overflowed = false;
    m_idle.heard(m_clock.elapsed_ms());
    m_tls = tls;
    const std::optional<int> port = connect_input::port_number(port_text);
    if (connect_input::host_given(host) && port) {
        m_host = host;
        m_port = *port;
        if (tls)
            m_socket.ConnectEncrypted(host, *port);
        else
            m_socket.Connect(host, *port);
    } else {
        // Like the socket's own failure, this must come after the click has disabled the
        // inputs, or the inputs would stay disabled.
        QMetaObject::invokeMethod(
            this, [this] { Winsock1_Error(0, shown(CANNOT_CONNECT)); }, Qt::QueuedConnection);
    }
    m_wait_time = 0;
}

void Connection::DataSend(const QString& str, bool early)
{
    if (early) {
        send_and_wait(str);
        return;
    }
    // A new picture: what the server refused of the last one is old news.
    if (m_queue.isEmpty())
        m_not_sent.clear();
    m_queue.append(str);
    show_queue();
}

int Connection::line_room() const
{
    const QString prefix =
        m_own_prefix.isEmpty() ? relayed_line::assumed_prefix(nick()) : m_own_prefix;
    return relayed_line::payload_room(prefix, m_window.channel_name());
}

void Connection::set_own_prefix(const QString& prefix)
{
    m_own_prefix = prefix;
}

void Connection::tick()
{
    if (m_asking)
        return;
    if (m_stat >= Stage::Connecting && m_stat <= Stage::WaitingForMotdEnd &&
        m_clock.elapsed_ms() - m_connect_started_ms >= CONNECT_TIMEOUT_MS) {
        tell_drop(shown(CANNOT_CONNECT) + QStringLiteral("\n\n") + shown(NO_ANSWER));
        return;
    }
    // A tick during an awaited send would send a second line before the first is through.
    if (!m_flagconnect || m_sends_awaited > 0 || !patience_kept())
        return;
    switch (m_stat) {
    case Stage::Connecting:
        open_registration();
        break;
    case Stage::NickSent:
        send_registration_line("USER " + nick() + " 0 * :tekuri" + CRLF, Stage::WaitingForMotdEnd);
        break;
    case Stage::Registered:
        send_registration_line("JOIN " + m_window.channel_name() + CRLF, Stage::JoinSent);
        break;
    case Stage::JoinSent:
        open_main_window();
        break;
    case Stage::InChannel:
        if (!watch_idle())
            queue_step();
        break;
    case Stage::NeverConnected:
    case Stage::WaitingForMotdEnd:
        break;
    }
}

void Connection::disconnect_server()
{
    return_to_window();
    log_with_time(shown(DISCONNECTED_HERE));
}

void Connection::set_registered()
{
    m_stat = Stage::Registered;
}

void Connection::close_socket()
{
    lose_link(Loss::ClosedHere, QString());
    m_flagconnect = false;
    m_socket.Close();
}

void Connection::return_to_window()
{
    m_window.stop_timer();
    close_socket();
    m_window.enable_change(true);
    m_window.set_window_visible(true);
    if (m_main)
        m_main->hide_main();
}

void Connection::Winsock1_Connect()
{
    m_flagconnect = true;
}

// The lines the server sent before closing go first: its ERROR says why. A queued line's send
// that is awaited, or lines being handled, tell the close once they are done.
void Connection::Winsock1_Close()
{
    lose_link(Loss::Failed, shown(CLOSED_BY_SERVER));
    m_flagconnect = false;
    // A drop mended by connecting again needs the timer for the attempt.
    if (!mends_drops())
        m_window.stop_timer();
    if (m_queue_send_awaited || m_reading)
        return;
    read_lines();
    tell_drop(shown(CLOSED_BY_SERVER));
}

void Connection::Winsock1_Error(int, const QString& description)
{
    lose_link(Loss::Failed, description);
    const bool was_connected = m_flagconnect;
    m_flagconnect = false;
    if (!m_queue_send_awaited)
        tell_drop(was_connected ? description : refusal(description));
}

// The socket's description says why; an unusable name or port needs no more words.
QString Connection::refusal(const QString& description) const
{
    if (description == shown(CANNOT_CONNECT))
        return shown(CANNOT_CONNECT);
    return shown(CANNOT_CONNECT) + QStringLiteral("\n\n") +
           (m_tls ? shown(TLS_FAILURE) : QString()) + description;
}

void Connection::Winsock1_SendComplete()
{
    m_send_done = true;
}

// The server password goes first; servers that know CAP hold the registration until CAP END,
// the others ignore or refuse CAP and register on NICK and USER as always.
void Connection::open_registration()
{
    if (!m_login.server_password.isEmpty() &&
        send_and_wait("PASS " + last_parameter(m_login.server_password) + CRLF) !=
            SendEnd::Complete)
        return;
    // The offer may come in before the send is reported complete.
    m_handler.capabilities_asked();
    if (send_and_wait(QStringLiteral("CAP LS 302") + CRLF) != SendEnd::Complete)
        return;
    send_registration_line("NICK " + nick() + CRLF, Stage::NickSent);
}

// False when a capability answer that never came ended the connection.
bool Connection::patience_kept()
{
    if (m_stat < Stage::Connecting || m_stat > Stage::WaitingForMotdEnd)
        return true;
    carry_out(m_handler.check_patience(line_context()));
    return m_flagconnect;
}

void Connection::send_registration_line(const QString& line, Stage next)
{
    const Stage before = m_stat;
    send_and_wait(line);
    // The server may answer before the send is reported complete; its stage change stays.
    if (m_stat == before)
        m_stat = next;
}

void Connection::open_main_window()
{
    m_settings.ini_write(QStringLiteral("SAVE"),
                         m_window.save_checked() ? QStringLiteral("1") : QStringLiteral("0"));
    m_window.set_window_visible(false);
    if (m_main)
        m_main->show_main();
    m_wait_time = m_window.selected_interval();
    m_stat = Stage::InChannel;
    handle_held();
}

void Connection::queue_step()
{
    if (m_queue.isEmpty())
        return;
    if (m_last_send && now_seconds() - *m_last_send < m_wait_time)
        return;
    m_queue_send_awaited = true;
    const SendEnd end = send_and_wait(m_queue.first());
    m_queue_send_awaited = false;
    switch (end) {
    case SendEnd::Failed:
        read_lines();
        tell_drop(m_failure_description);
        return;
    case SendEnd::ClosedHere:
        return;
    case SendEnd::Complete:
        break;
    }
    m_last_send = now_seconds();
    m_queue.removeFirst();
    show_queue();
}

// Sending while lines wait; once all are out, done, unless the server refused one of them.
void Connection::show_queue()
{
    if (!m_main)
        return;
    if (!m_queue.isEmpty())
        m_main->set_status(shown(SENDING).arg(m_queue.size()));
    else
        m_main->set_status(m_not_sent.isEmpty() ? shown(ALL_SENT) : m_not_sent);
}

void Connection::note_not_sent(const QString& status)
{
    m_not_sent = status;
    if (!m_main)
        return;
    m_main->line_refused();
    m_main->set_status(status);
}

Connection::SendEnd Connection::send_and_wait(const QString& line)
{
    m_send_done = false;
    if (const std::optional<QString> refusal = m_socket.SendData(line)) {
        m_failure_description = *refusal;
        return SendEnd::Failed;
    }
    ++m_sends_awaited;
    m_pump.wait_until([this] { return m_send_done || m_loss != Loss::None; });
    --m_sends_awaited;
    if (m_send_done)
        return SendEnd::Complete;
    if (m_loss == Loss::ClosedHere)
        return SendEnd::ClosedHere;
    m_failure_description = m_loss_description;
    return SendEnd::Failed;
}

// Everything stops before the box opens: its event loop would run the timer and the socket.
void Connection::tell_loss(const QString& text, bool ask_for_nick)
{
    if (m_loss_told)
        return;
    m_loss_told = true;
    return_to_window();
    log_with_time(text);
    m_window.show_warning(text);
    if (ask_for_nick)
        m_window.ask_for_nick();
}

void Connection::log_with_time(const QString& text)
{
    m_window.append_log(second_text(m_clock) + u' ' + one_line(text));
}

void Connection::lose_link(Loss loss, const QString& description)
{
    if (m_loss != Loss::None)
        return;
    m_loss = loss;
    m_loss_description = description;
}

qint64 Connection::now_seconds() const
{
    return m_clock.elapsed_ms() / 1000;
}
