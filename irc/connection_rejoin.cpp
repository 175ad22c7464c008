// The connection's part in surviving a drop: connecting again by itself, a stand-in nickname
// while the server still holds ours, and noticing a connection that went silent.
#include "connection.h"

#include "clock.h"
#include "connection_window_link.h"
#include "main_window_link.h"

#include <QCoreApplication>

namespace {

const QString CRLF = QStringLiteral("\r\n");
const char* const SILENT = QT_TRANSLATE_NOOP(
    "Connection", "サーバから3分間応答がないので、接続が切れたものとみなしました。");
const char* const STAND_IN =
    QT_TRANSLATE_NOOP("Connection", "ニックネーム %1 がまだサーバに残っているので、%2 で入ります");
const char* const NICK_NOW = QT_TRANSLATE_NOOP("Connection", "ニックネームが %1 になりました");

QString shown(const char* text)
{
    return QCoreApplication::translate("Connection", text);
}

// How many "_" a stand-in may end with.
constexpr int STAND_INS = 2;

} // namespace

void Connection::reconnect()
{
    begin_connect(m_host, QString::number(m_port), m_tls);
    m_rejoin = true;
}

QString Connection::nick() const
{
    return m_stand_in.isEmpty() ? m_window.nick() : m_stand_in;
}

// In the channel, or on the way back into it, when the window connects again by itself.
bool Connection::mends_drops() const
{
    return (m_stat == Stage::InChannel || m_rejoin) && m_window.reconnects();
}

void Connection::tell_drop(const QString& text)
{
    if (!mends_drops()) {
        tell_loss(text);
        return;
    }
    if (m_loss_told)
        return;
    m_loss_told = true;
    close_socket();
    log_with_time(text);
    m_window.reconnect_after(text);
}

// True when the loss was mended on the spot: the server holds our nickname after a drop,
// and a stand-in is tried.
bool Connection::lose(const line_action::LoseConnection& loss)
{
    if (loss.ask_for_nick && m_rejoin && stand_in_nick())
        return true;
    if (loss.mendable)
        tell_drop(loss.reason);
    else
        tell_loss(loss.reason, loss.ask_for_nick);
    return false;
}

bool Connection::stand_in_nick()
{
    const QString wanted = m_window.nick();
    const QString next = nick() + u'_';
    if (next.size() > wanted.size() + STAND_INS)
        return false;
    m_stand_in = next;
    if (m_main)
        m_main->set_status(shown(STAND_IN).arg(wanted, next));
    send_and_wait("NICK " + next + CRLF);
    return true;
}

// The server granted the wanted nickname back, or gave us another.
void Connection::own_nick_changed(const QString& nick)
{
    const QString old_nick = this->nick();
    m_stand_in = nick == m_window.nick() ? QString() : nick;
    if (!m_main)
        return;
    // Our own picture under way goes on under the new nickname.
    m_main->rename_sender(old_nick, nick);
    m_main->identity_changed();
    m_main->set_status(shown(NICK_NOW).arg(nick));
}

// True when the tick went to the watch: a PING sent, or the silence told as a drop.
bool Connection::watch_idle()
{
    switch (m_idle.due(m_clock.elapsed_ms())) {
    case IdleWatch::Due::Nothing:
        return false;
    case IdleWatch::Due::Ping:
        if (send_and_wait("PING :" + m_host + CRLF) == SendEnd::Failed)
            tell_drop(m_failure_description);
        return true;
    case IdleWatch::Due::Lost:
        tell_drop(shown(SILENT));
        return true;
    }
    return false;
}
