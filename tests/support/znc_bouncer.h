#pragma once

#include "server_process.h"

#include <QString>
#include <QTemporaryDir>

// A real ZNC on 127.0.0.1 and a free port, from start() until destruction: one user with a
// password and one network, the IRC server on 127.0.0.1 at irc_port, on whose channel ZNC
// stays while no client is attached. Its channel buffer is kept after playback, so every
// client connecting gets the channel's last lines again, with their times where it asked for
// server-time.
class ZncBouncer
{
public:
    static constexpr const char* USER = "tekuri";
    static constexpr const char* NETWORK = "test";
    static constexpr const char* PASSWORD = "zncsecret";

    // ZNC's nick on the network, and the channel it keeps.
    ZncBouncer(quint16 irc_port, const QString& nick, const QString& channel);
    ZncBouncer(const ZncBouncer&) = delete;
    ZncBouncer& operator=(const ZncBouncer&) = delete;

    // Whether the znc program is installed; tests skip without it.
    static bool available();
    // Starts ZNC and waits until it accepts clients; false with failure() set.
    bool start();
    quint16 port() const { return m_port; }
    // The server password a client logs in to the network with: "user/network:password".
    static QString server_password();
    // Why start() failed, with ZNC's output.
    const QString& failure() const { return m_failure; }

private:
    QString config() const;
    bool fail(const QString& why);

    quint16 m_irc_port;
    QString m_nick;
    QString m_channel;
    QTemporaryDir m_dir;
    ServerProcess m_process;
    quint16 m_port = 0;
    QString m_failure;
};
