#include "channel_peer.h"

#include "picture_string.h"
#include "proc_stats.h"

ChannelPeer::ChannelPeer(const QString& nick) : m_client(nick)
{
    m_client.channel.on_arrival = [this] { note_filing(); };
}

void ChannelPeer::send_picture(unsigned seed, int points)
{
    const QStringList& queue = m_client.connection().lstQueue();
    const qsizetype before = queue.size();
    const int filed = m_client.session().views().newest();
    m_hand.draw(seed, points);
    const double pressed = proc_stats::now_seconds();
    m_hand.send();
    // The own picture is filed from its echo as the send button goes.
    if (m_client.session().views().newest() > filed)
        note_filing();
    // What travels: each queued line's payload; a receiver keeps every piece with its
    // separator, the end marker aside.
    QString picture;
    for (qsizetype i = before; i < queue.size(); ++i) {
        const QString& line = queue.at(i);
        const QString payload = line.mid(line.indexOf(QStringLiteral(" :")) + 2).chopped(2);
        if (payload != picture::END_MARKER)
            picture += payload + picture::CHUNK_SEPARATOR;
    }
    m_sent.append({pressed, int(queue.size() - before), picture});
}

QString ChannelPeer::filed(const Filing& filing)
{
    return m_client.state.pic_store.value(filing.number);
}

void ChannelPeer::note_filing()
{
    const int number = m_client.session().views().newest();
    m_filings.append({m_client.state.pic_sender.value(number), number, proc_stats::now_seconds()});
}
