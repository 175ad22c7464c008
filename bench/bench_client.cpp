/*
 * Joins a channel on a local server with the real connection logic. start_join() connects and
 * starts the timer that drives Timer1_Timer(); join() then lets events run until the connection's
 * stage shows the channel or the window holds a warning.
 */
#include "bench_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {
constexpr int TICK_MS = 500;
}

// m_own_member_list is declared before m_connection, so it exists by the time the connection is
// built on it.
BenchClient::BenchClient() : BenchClient(m_own_member_list) {}

BenchClient::BenchClient(SharedMap<int>& member_list)
    : m_connection(m_socket, m_clock, m_pump, window, m_settings, member_list)
{
    m_connection.set_main_window(&main);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { m_connection.Timer1_Timer(); });
}

bool BenchClient::join(quint16 port)
{
    start_join(port);
    return run_until(
               [this] {
                   return m_connection.stat() == Stage::InChannel || !window.warnings.isEmpty();
               },
               TIMEOUT_MS) &&
           window.warnings.isEmpty();
}

void BenchClient::start_join(quint16 port)
{
    m_connection.start_connect(QStringLiteral("127.0.0.1"), QString::number(port));
    m_timer.start(TICK_MS);
}

bool BenchClient::joined() const
{
    return m_connection.stat() == Stage::InChannel && window.warnings.isEmpty();
}

bool BenchClient::run_until(const std::function<bool()>& done, int timeout_ms)
{
    const QDeadlineTimer deadline(timeout_ms);
    // Wakes the wait below when nothing else happens before the deadline.
    QTimer wake;
    wake.start(timeout_ms);
    // done() is tested before the deadline, so a condition met by the last events counts even when
    // time is up.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
