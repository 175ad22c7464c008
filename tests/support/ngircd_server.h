#pragma once

#include "server_process.h"
#include "test_certificates.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A second server this one links with into one network.
struct LinkPeer
{
    QString name;
    // The peer's port to connect to; 0 to wait for the peer to connect here.
    int port = 0;
};

struct NgircdOptions
{
    int max_nick_length = 15;
    // With a message of the day registration ends in 376, without it in 422.
    bool motd = true;
    // The server sends a PING before 001 and waits for its PONG.
    bool require_auth_ping = false;
    // Must contain a dot; linked servers need different names.
    QString name = QStringLiteral("irc.test.local");
    std::optional<LinkPeer> link = {};
    // Shown as every client's host in place of its address; empty for the address.
    QString cloak_host = {};
    // Also listen for TLS clients, on tls_port(), with this certificate.
    std::optional<ServerTls> tls = {};
};

// A real ngircd on 127.0.0.1 and a free port, running from start() until destruction.
class NgircdServer
{
public:
    explicit NgircdServer(NgircdOptions options = {});
    NgircdServer(const NgircdServer&) = delete;
    NgircdServer& operator=(const NgircdServer&) = delete;

    // Whether the ngircd program is installed; tests skip without it.
    static bool available();
    // Starts the server and waits until it accepts connections; false with failure() set.
    // After stop() it starts again on the same ports.
    bool start();
    // Shuts the server down (SIGTERM); false when it had to be killed.
    bool stop();
    // Waits until the link is up: the server counts two servers in its network.
    bool wait_linked(int timeout_ms = 5000);
    // The port clients and the linked peer connect to.
    quint16 port() const { return m_port; }
    // The port for TLS clients; 0 without TLS.
    quint16 tls_port() const { return m_tls_port; }
    // The server's name, the prefix of its own lines.
    const QString& name() const { return m_options.name; }
    // Why start() failed, with the server's output.
    const QString& failure() const { return m_failure; }

private:
    QString config() const;
    QList<quint16> ports() const;
    bool fail(const QString& why);

    NgircdOptions m_options;
    QTemporaryDir m_dir;
    ServerProcess m_process;
    quint16 m_port = 0;
    quint16 m_tls_port = 0;
    QString m_failure;
};

// Two ngircd servers linked into one network on loopback: the hub waits for the leaf.
class NgircdNetwork
{
public:
    // Starts both and waits until they are linked; false with failure() set.
    bool start();
    NgircdServer& hub() { return *m_hub; }
    NgircdServer& leaf() { return *m_leaf; }
    const QString& failure() const { return m_failure; }

private:
    std::unique_ptr<NgircdServer> m_hub;
    std::unique_ptr<NgircdServer> m_leaf;
    QString m_failure;
};
