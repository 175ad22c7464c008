#include "connection.h"

#include "clock.h"
#include "connect_input.h"
#include "connection_window_link.h"
#include "event_pump.h"
#include "ini_file.h"
#include "line_room.h"
#include "line_socket.h"
#include "main_window_link.h"

#include <QMetaObject>

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QString CANNOT_CONNECT =
    QStringLiteral("IRCサーバに接続できません。\nサーバ名またはポート番号を見直してください。");
const QString CLOSED_BY_SERVER = QStringLiteral("サーバが接続を閉じました。");
const QString ALL_SENT = QStringLiteral("データ送信完了");
const QString SENDING = QStringLiteral("データ送信中...　(残り %1)");
const QString CONNECTING = QStringLiteral("接続中: ");
const QString TLS_FAILURE = QStringLiteral("SSL/TLS接続に失敗しました: ");
// A server that never completes the connection, or never ends our registration, is given up.
constexpr qint64 CONNECT_TIMEOUT_MS = 30000;
// How long after the JOIN an error naming the channel still counts as its refusal.
constexpr qint64 JOIN_ANSWER_MS = 10000;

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

void Connection::start_connect(const QString& host, const QString& port_text, bool tls)
{
    m_stat = Stage::Connecting;
    m_flagconnect = false;
    m_loss = Loss::None;
    m_loss_told = false;
    m_connect_started_ms = m_clock.elapsed_ms();
    m_window.append_log(CONNECTING + host + u':' + port_text);
    m_splitter.reset();
    m_handler.reset();
    m_own_prefix.clear();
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
            this, [this] { Winsock1_Error(0, CANNOT_CONNECT); }, Qt::QueuedConnection);
    }
    m_wait_time = 0;
}

void Connection::DataSend(const QString& str, bool early)
{
    if (early)
        send_and_wait(str);
    else
        m_queue.append(str);
}

bool Connection::joined_recently() const
{
    return m_clock.elapsed_ms() - m_join_sent_ms < JOIN_ANSWER_MS;
}

int Connection::line_room() const
{
    const QString prefix =
        m_own_prefix.isEmpty() ? relayed_line::assumed_prefix(m_window.nick()) : m_own_prefix;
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
        tell_loss(CANNOT_CONNECT);
        return;
    }
    // A tick during an awaited send would send a second line before the first is through.
    if (!m_flagconnect || m_sends_awaited > 0)
        return;
    switch (m_stat) {
    case Stage::Connecting:
        send_registration_line("NICK " + m_window.nick() + CRLF, Stage::NickSent);
        break;
    case Stage::NickSent:
        send_registration_line("USER " + m_window.nick() + " 0 * :tekuri" + CRLF,
                               Stage::WaitingForMotdEnd);
        break;
    case Stage::Registered:
        m_join_sent_ms = m_clock.elapsed_ms();
        send_registration_line("JOIN " + m_window.channel_name() + CRLF, Stage::JoinSent);
        break;
    case Stage::JoinSent:
        open_main_window();
        break;
    case Stage::InChannel:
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

void Connection::clear_queue()
{
    m_queue.clear();
}

void Connection::return_to_window()
{
    close_socket();
    m_window.enable_change(true);
    m_window.set_window_visible(true);
    if (m_main)
        m_main->hide_main();
    m_window.stop_timer();
}

void Connection::Winsock1_Connect()
{
    m_flagconnect = true;
}

// The lines the server sent before closing go first: its ERROR says why. A queued line's send
// that is awaited, or lines being handled, tell the close once they are done.
void Connection::Winsock1_Close()
{
    lose_link(Loss::Failed, CLOSED_BY_SERVER);
    m_flagconnect = false;
    m_window.stop_timer();
    if (m_queue_send_awaited || m_reading)
        return;
    read_lines();
    tell_loss(CLOSED_BY_SERVER);
}

void Connection::Winsock1_Error(int, const QString& description)
{
    lose_link(Loss::Failed, description);
    const bool was_connected = m_flagconnect;
    m_flagconnect = false;
    if (!m_queue_send_awaited)
        tell_loss(was_connected ? description : refusal(description));
}

// An encrypted connection fails for more reasons than a wrong name or port: the socket's
// description says which. An unusable name or port is no such failure.
QString Connection::refusal(const QString& description) const
{
    if (!m_tls || description == CANNOT_CONNECT)
        return CANNOT_CONNECT;
    return CANNOT_CONNECT + QStringLiteral("\n\n") + TLS_FAILURE + description;
}

void Connection::Winsock1_SendComplete()
{
    m_send_done = true;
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
        tell_loss(m_failure_description);
        return;
    case SendEnd::ClosedHere:
        return;
    case SendEnd::Complete:
        break;
    }
    m_last_send = now_seconds();
    m_queue.removeFirst();
    if (m_main)
        m_main->set_status(m_queue.isEmpty() ? ALL_SENT : SENDING.arg(m_queue.size()));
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

void Connection::tell_loss(const QString& text)
{
    if (m_loss_told)
        return;
    m_loss_told = true;
    m_window.show_warning(text);
    return_to_window();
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
