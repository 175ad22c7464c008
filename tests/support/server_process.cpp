/*
 * Runs a server program as a child process and polls until it is ready, judged by text in its
 * output or by ports that accept a connection. Both ways of starting return an empty optional on
 * success and a message for the test otherwise. Starting, stopping and the destructor share one
 * QProcess, so an instance drives one program at a time.
 */
#include "server_process.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>

namespace {

constexpr int PROBE_TIMEOUT_MS = 100;
constexpr int KILL_TIMEOUT_MS = 5000;

bool accepts_connections(quint16 port)
{
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    return probe.waitForConnected(PROBE_TIMEOUT_MS);
}

} // namespace

quint16 free_loopback_port()
{
    // Listening without a port number lets the system pick a free one; the listener closes on
    // return, which leaves the port for the program to bind.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

ServerProcess::ServerProcess()
{
    // Error output is merged in, so start_saying finds its text on either stream and the failure
    // messages carry both.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

ServerProcess::~ServerProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(KILL_TIMEOUT_MS);
}

bool ServerProcess::stop(int timeout_ms)
{
    m_process.terminate();
    if (m_process.waitForFinished(timeout_ms))
        return true;
    // SIGTERM can be ignored, a kill cannot; the second wait collects the ended process.
    m_process.kill();
    m_process.waitForFinished(timeout_ms);
    return false;
}

std::optional<QString> ServerProcess::start_saying(const QString& program,
                                                   const QStringList& arguments,
                                                   const QByteArray& said, int timeout_ms)
{
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(timeout_ms))
        return QStringLiteral("cannot run %1: %2").arg(program, m_process.errorString());
    QByteArray output;
    const bool up = QTest::qWaitFor(
        [&] {
            // Output is gathered over the polls, so text split between two reads is still found.
            // An early exit ends the wait too, instead of using up the timeout.
            output += m_process.readAll();
            return m_process.state() != QProcess::Running || output.contains(said);
        },
        timeout_ms);
    // The wait also succeeds when the program exits, so its state decides.
    if (!up || m_process.state() != QProcess::Running)
        return QStringLiteral("%1 did not come up:\n%2")
            .arg(program, QString::fromLocal8Bit(output));
    return std::nullopt;
}

std::optional<QString> ServerProcess::start_listening(const QString& program,
                                                      const QStringList& arguments,
                                                      const QList<quint16>& ports, int timeout_ms)
{
    m_process.start(program, arguments);
    if (!m_process.waitForStarted(timeout_ms))
        return QStringLiteral("cannot run %1: %2").arg(program, m_process.errorString());
    const bool up = QTest::qWaitFor(
        [&] {
            // The first port that refuses ends a round; with no ports given, a running program
            // counts as up.
            return m_process.state() != QProcess::Running ||
                   std::all_of(ports.begin(), ports.end(), accepts_connections);
        },
        timeout_ms);
    if (!up || m_process.state() != QProcess::Running)
        return QStringLiteral("%1 did not come up:\n%2")
            .arg(program, QString::fromLocal8Bit(m_process.readAll()));
    return std::nullopt;
}
