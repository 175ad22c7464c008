#pragma once

#include "server_process.h"
#include "test_certificates.h"

#include <QString>
#include <QTemporaryDir>

struct InspircdOptions
{
    // Load conn_waitpong: registration waits until the client answers the server's PING.
    bool wait_pong = false;
    // Also listen for TLS clients, on tls_port(), with this certificate.
    std::optional<ServerTls> tls = {};
    // Load the IRCv3 modules: CAP, server-time, echo-message and message ids.
    bool ircv3 = false;
    // Take a services server (AthemeServices) on services_port() and send SASL logins to it.
    bool services = false;
};

// A real InspIRCd on 127.0.0.1 and a free port, running from start() until destruction.
class InspircdServer
{
public:
    static constexpr const char* NAME = "irc.insp.local";
    // The services server that may link, and the password both sides give.
    static constexpr const char* SERVICES_NAME = "services.test.local";
    static constexpr const char* LINK_PASSWORD = "tekurilink";

    explicit InspircdServer(InspircdOptions options = {});
    InspircdServer(const InspircdServer&) = delete;
    InspircdServer& operator=(const InspircdServer&) = delete;

    // Whether the inspircd program is installed; tests skip without it.
    static bool available();
    // Starts the server and waits until it accepts connections; false with failure() set.
    // After stop() it starts again on the same port.
    bool start();
    // Shuts the server down as its operator would (SIGTERM): it tells every client
    // "ERROR :Closing link" before it closes the connections.
    bool stop();
    quint16 port() const { return m_port; }
    // The port for TLS clients; 0 without TLS.
    quint16 tls_port() const { return m_tls_port; }
    // The port the services server links on; 0 without services.
    quint16 services_port() const { return m_services_port; }
    // Why start() failed, with the server's output.
    const QString& failure() const { return m_failure; }

private:
    QString config() const;
    QList<quint16> ports() const;
    bool fail(const QString& why);

    InspircdOptions m_options;
    QTemporaryDir m_dir;
    ServerProcess m_process;
    quint16 m_port = 0;
    quint16 m_tls_port = 0;
    quint16 m_services_port = 0;
    QString m_failure;
};
