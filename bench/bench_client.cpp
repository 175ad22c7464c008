/*
 * Drives one chat session from Qt timers and the caller's event loop. The constructor prepares the
 * shared state, views and history and starts the flush timer; start_join connects and starts the
 * session's tick. Both timers fire only while the caller runs events, as join does through
 * run_until.
 */
#include "bench_client.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {
constexpr int TICK_MS = 500;
constexpr int FLUSH_MS = 100;

// A store holding folder, so that a session's own store there finds it in use and stays shut.
std::unique_ptr<history::HistoryStore> holder(const Clock& clock, const QString& folder)
{
    auto store = std::make_unique<history::HistoryStore>(clock);
    store->open(folder);
    return store;
}
} // namespace

// The holder opens the folder before open_history runs in the body, so the session's store comes
// second. The timers are declared last and so destroyed first, which keeps their callbacks from
// reaching a dead session.
BenchClient::BenchClient(const QString& nick, int view_count, bool history_store)
    : nick(nick), m_holder(history_store ? nullptr : holder(m_clock, m_folder.path())),
      m_session(state, m_socket, m_clock, m_pump, {m_folder.path(), m_folder.path()})
{
    startup(state, [] {});
    state.view_count = view_count;
    m_session.views().view_change();
    m_session.set_connection_view(window);
    m_session.set_channel_view(channel);
    m_session.open_history();
    QObject::connect(&m_timer, &QTimer::timeout, [this] { m_session.tick(); });
    QObject::connect(&m_flush_timer, &QTimer::timeout, [this] { m_session.flush_history(); });
    m_flush_timer.start(FLUSH_MS);
}

bool BenchClient::join(quint16 port)
{
    start_join(port);
    // A warning also ends the wait, so the list is checked again to tell failure from success.
    return run_until(
               [this] {
                   return connection().stat() == Stage::InChannel || !window.warnings.isEmpty();
               },
               TIMEOUT_MS) &&
           window.warnings.isEmpty();
}

void BenchClient::start_join(quint16 port)
{
    // The public nick and interval are read here, so changes to them belong before the join.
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
    // done() is asked before the deadline, so it runs once even with a timeout of 0, and a
    // condition met by the last events still counts.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
