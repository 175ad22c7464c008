#pragma once

#include "bench_client.h"
#include "picture_hand.h"

#include <QVector>

// One client of a busy channel as the program wires it, without widgets: a session on a real
// socket, and a hand drawing pictures on its canvas. It notes when each picture was sent and
// when each one was filed, its own included.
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

    const QString& nick() const { return m_client.nick; }
    BenchClient& client() { return m_client; }
    // Everyone the channel's roster holds, this client included.
    int members() const { return m_client.state.member_list.count(); }
    // Draws a picture of about points points and presses send.
    void send_picture(unsigned seed, int points);
    // Every queued line has gone out.
    bool queue_empty() { return m_client.connection().lstQueue().isEmpty(); }
    const QVector<Sent>& sent() const { return m_sent; }
    const QVector<Filing>& filings() const { return m_filings; }
    // The picture a filing stored.
    QString filed(const Filing& filing);

private:
    void note_filing();

    BenchClient m_client;
    PictureHand m_hand{m_client.state, m_client.session().capture()};
    QVector<Sent> m_sent;
    QVector<Filing> m_filings;
};
