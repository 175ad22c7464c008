#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

// A loopback port nobody listens on right now.
quint16 free_loopback_port();

// A test server program: started, waited for until it accepts connections on its loopback
// port, killed when the fixture ends.
class ServerProcess
{
public:
    ServerProcess();
    ~ServerProcess();

    // Starts program; nothing when it accepts connections on port within timeout_ms, else
    // why not (with what it printed).
    std::optional<QString> start_listening(const QString& program, const QStringList& arguments,
                                           quint16 port, int timeout_ms);
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};
