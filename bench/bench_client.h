#pragma once

#include "chat_session.h"
#include "clock.h"
#include "event_pump.h"
#include "history_store.h"
#include "mod_main.h"
#include "recording_views.h"
#include "tcp_line_socket.h"

#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

// The client as the program wires it, without its windows: a session on a real socket, the
// system clock and the 500 ms timer, with a shared state of its own and as many views as the
// main window opens with unless told; saving off. It joins "#tekuri_bench" as nick. Its
// history store is open in a folder of its own and written every 100 ms, as the window does,
// unless told to go without: the folder is then held by another store.
class BenchClient
{
public:
    static constexpr int TIMEOUT_MS = 10000;
    static constexpr int VIEWS = 3;

    explicit BenchClient(const QString& nick = QStringLiteral("bench"), int view_count = VIEWS,
                         bool history_store = true);

    // Connects to 127.0.0.1 on the port and waits until the channel is joined; false on a
    // warning or time-out.
    bool join(quint16 port);
    // The same without waiting: many clients join at once; joined() tells when this one has.
    void start_join(quint16 port);
    // In the channel, without a warning.
    bool joined() const;
    // Lets events run until done() holds or timeout_ms pass; false on time-out.
    static bool run_until(const std::function<bool()>& done, int timeout_ms);

    ChatSession& session() { return m_session; }
    Connection& connection() { return m_session.connection(); }

    ModMain state;
    RecordingConnectionView window;
    RecordingChannelView channel;
    QString nick;
    // Seconds between two queued lines.
    int interval = 1;

private:
    TcpLineSocket m_socket;
    SystemClock m_clock;
    QtEventPump m_pump;
    QTemporaryDir m_folder;
    std::unique_ptr<history::HistoryStore> m_holder;
    ChatSession m_session;
    QTimer m_timer;
    QTimer m_flush_timer;
};
