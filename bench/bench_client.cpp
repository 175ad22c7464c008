#include "bench_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {
constexpr int TICK_MS = 500;
}

BenchClient::BenchClient(const QString& nick, int view_count)
    : nick(nick), m_session(state, m_socket, m_clock, m_pump, {m_folder.path(), m_folder.path()})
{
    startup(state, [] {});
    state.view_count = view_count;
    m_session.views().view_change();
    m_session.set_connection_view(window);
    m_session.set_channel_view(channel);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { m_session.tick(); });
}

bool BenchClient::join(quint16 port)
{
    start_join(port);
    return run_until(
               [this] {
                   return connection().stat() == Stage::InChannel || !window.warnings.isEmpty();
               },
               TIMEOUT_MS) &&
           window.warnings.isEmpty();
}

void BenchClient::start_join(quint16 port)
{
    m_session.connect({QStringLiteral("127.0.0.1"), QString::number(port), false, nick,
                       QStringLiteral("bench"), interval});
    m_timer.start(TICK_MS);
}

bool BenchClient::joined() const
{
    return m_session.connection().stat() == Stage::InChannel && window.warnings.isEmpty();
}

bool BenchClient::run_until(const std::function<bool()>& done, int timeout_ms)
{
    const QDeadlineTimer deadline(timeout_ms);
    // Wakes the wait below when nothing else happens before the deadline.
    QTimer wake;
    wake.start(timeout_ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
