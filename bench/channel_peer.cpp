/*
 * Sends pictures through the connection's queue and times what gets filed. The socket side and the
 * outlet are both given take(), which passes each message to reception and notes a filing when the
 * stored count grows. That new count is the filing's number, by which filed() looks the picture
 * up.
 */
#include "channel_peer.h"

#include "picture_string.h"
#include "proc_stats.h"

ChannelPeer::ChannelPeer(const QString& nick)
{
    m_client.window.nick_text = nick;
    m_client.main.on_recv = [this](const QString& from, const QString& str) { take(from, str); };
}

void ChannelPeer::send_picture(unsigned seed, int points)
{
    const QStringList& queue = m_client.connection().lstQueue();
    // Lines still waiting from an earlier picture lie below this index and stay out of the new
    // record.
    const qsizetype before = queue.size();
    m_hand.draw(seed, points);
    const double pressed = proc_stats::now_seconds();
    m_hand.send();
    // What travels: each queued line's payload; a receiver keeps every piece with its
    // separator, the end marker aside.
    QString picture;
    for (qsizetype i = before; i < queue.size(); ++i) {
        const QString& line = queue.at(i);
        // Cuts after the first " :" and drops the two characters of the line end, so "PRIVMSG #c
        // :abc" with CR LF gives "abc".
        const QString payload = line.mid(line.indexOf(QStringLiteral(" :")) + 2).chopped(2);
        if (payload != picture::END_MARKER)
            picture += payload + picture::CHUNK_SEPARATOR;
    }
    m_sent.append({pressed, int(queue.size() - before), picture});
}

QString ChannelPeer::filed(const Filing& filing)
{
    return m_history.state.pic_store.value(filing.number);
}

void ChannelPeer::take(const QString& nick, const QString& str)
{
    const int count = m_history.state.pic_store.count();
    m_history.reception.recv(nick, str);
    if (m_history.state.pic_store.count() > count)
        m_filings.append({nick, m_history.state.pic_store.count(), proc_stats::now_seconds()});
}
