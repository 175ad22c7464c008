#pragma once

#include "server_process.h"
#include "test_certificates.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <vector>

// Another server this one links with into one network.
struct LinkPeer
{
    QString name;
    // The peer's port to connect to; 0 to wait for the peer to connect here.
    int port = 0;
    // Both sides of one link give the same password.
    QString password;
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
    QList<LinkPeer> links = {};
    // Shown as every client's host in place of its address; empty for the address.
    QString cloak_host = {};
    // The password every client must send (PASS) to register; none when empty.
    QString password = {};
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
    // Ends the server at once (SIGKILL), as a crash would; start() brings it back.
    void kill();
    // Waits until the server counts that many servers in its network, itself included.
    bool wait_for_servers(int count, int timeout_ms);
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

// A line of ngircd servers linked on loopback: server 0 - server 1 - ... - server N-1, each
// connecting to the one before it.
class NgircdNetwork
{
public:
    explicit NgircdNetwork(int servers = 2);
    // Starts every server and waits until each counts all of them; false with failure() set.
    bool start();
    // Waits again, after a server was stopped and started.
    bool wait_linked(int timeout_ms = 30000);
    // In line order, 0 to size() - 1; made by start().
    NgircdServer& server(int i) { return *m_servers.at(i); }
    int size() const { return int(m_servers.size()); }
    const QString& failure() const { return m_failure; }

private:
    std::vector<std::unique_ptr<NgircdServer>> m_servers;
    QString m_failure;
};
