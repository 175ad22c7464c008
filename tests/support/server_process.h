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

    // Starts program; nothing when it accepts connections on every one of its loopback ports
    // within timeout_ms, else why not (with what it printed).
    std::optional<QString> start_listening(const QString& program, const QStringList& arguments,
                                           const QList<quint16>& ports, int timeout_ms);
    // Starts program; nothing once it has printed said within timeout_ms, else why not.
    std::optional<QString> start_saying(const QString& program, const QStringList& arguments,
                                        const QByteArray& said, int timeout_ms);
    // Stops the program as its operator would (SIGTERM), killing it when it will not end
    // within timeout_ms; false when it had to be killed.
    bool stop(int timeout_ms);
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
};
