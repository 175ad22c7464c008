#pragma once

#include <QByteArray>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// One client's IRC server on 127.0.0.1, in a thread of its own so that its work never counts
// as the client's: it welcomes the client after USER (001, 376), echoes its JOIN, writes the
// bytes handed to stream() as fast as the socket takes them, and notes when each line from
// the client arrived.
class ScriptedServer
{
public:
    struct Arrival
    {
        double seconds; // monotonic clock, as proc_stats::now_seconds()
        QByteArray line;
    };

    // Listens on a free port and serves one client until destruction.
    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    quint16 port() const { return m_port; }
    // Queues bytes for the client.
    void stream(const QByteArray& bytes);
    // Then writes what next() returns, piece after piece as the socket takes them, until it
    // returns nothing: a long stream is made as it goes instead of being held whole.
    void stream_from(std::function<QByteArray()> next);
    // Whether everything streamed so far has been written.
    bool streamed();
    // CPU seconds the server's thread has used so far.
    double cpu_seconds() const;
    // The lines received so far, without their CR LF.
    std::vector<Arrival> arrivals();

private:
    void serve();
    bool accept_client();
    bool read_lines();
    bool write_pending();
    void refill();
    void answer(const QByteArray& line);

    int m_listener = -1;
    int m_client = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_thread_id{0};
    QByteArray m_partial;
    QByteArray m_nick;
    std::mutex m_mutex;
    // Everything queued for the client, of which the first m_written bytes are written.
    QByteArray m_pending;
    qsizetype m_written = 0;
    std::function<QByteArray()> m_next;
    std::vector<Arrival> m_arrivals;
    std::thread m_thread;
};
