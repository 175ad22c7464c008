#pragma once

#include "server_process.h"

#include <QString>
#include <QTemporaryDir>

// A real ircd-irc2 (the original IRC server, which knows no CAP) on 127.0.0.1 and a free
// port, running from start() until destruction. Debian's package cannot be installed beside
// ngircd and InspIRCd, so `./dev` unpacks it into the user's cache folder; the server reads
// its configuration only from /etc/ircd, which a mount namespace of its own (root only)
// shows from a temporary folder.
class Irc2Server
{
public:
    Irc2Server() = default;
    Irc2Server(const Irc2Server&) = delete;
    Irc2Server& operator=(const Irc2Server&) = delete;

    // Whether the unpacked server is there and can be run; tests skip without it.
    static bool available();
    // Starts the server and waits until it accepts connections; false with failure() set.
    bool start();
    quint16 port() const { return m_port; }
    // Why start() failed, with the server's output.
    const QString& failure() const { return m_failure; }

private:
    bool fail(const QString& why);

    QTemporaryDir m_dir;
    ServerProcess m_process;
    quint16 m_port = 0;
    QString m_failure;
};
