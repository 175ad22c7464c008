#pragma once

#include "bench_client.h"
#include "headless_history.h"
#include "picture_hand.h"
#include "queue_outlet.h"

#include <QVector>

// One client of a busy channel as the program wires it, without widgets: the connection on
// a real socket, the history, and a hand drawing pictures whose lines go to the send queue.
// It notes when each picture was sent and when each one was filed.
class ChannelPeer
{
public:
    struct Sent
    {
        double seconds;  // proc_stats::now_seconds() at the send button
        int lines;       // lines queued for the picture
        QString picture; // as a receiver stores it
    };
    struct Filing
    {
        QString nick;
        int number; // in the history
        double seconds;
    };

    explicit ChannelPeer(const QString& nick);

    const QString& nick() const { return m_client.window.nick_text; }
    BenchClient& client() { return m_client; }
    // Everyone the channel's roster holds, this client included.
    int members() const { return m_history.state.member_list.count(); }
    // Draws a picture of about points points and presses send.
    void send_picture(unsigned seed, int points);
    // Every queued line has gone out.
    bool queue_empty() { return m_client.connection().lstQueue().isEmpty(); }
    const QVector<Sent>& sent() const { return m_sent; }
    const QVector<Filing>& filings() const { return m_filings; }
    // The picture a filing stored.
    QString filed(const Filing& filing);

private:
    void take(const QString& nick, const QString& str);

    HeadlessHistory m_history;
    BenchClient m_client{m_history.state.member_list};
    QueueOutlet m_outlet{m_client,
                         [this](const QString& nick, const QString& str) { take(nick, str); }};
    PictureHand m_hand{m_history.state, m_outlet};
    QVector<Sent> m_sent;
    QVector<Filing> m_filings;
};
