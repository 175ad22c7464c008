#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace history {

// Copies the history file's write-ahead log into the database on a connection and a thread of
// its own, so that the window's thread only appends to the log. A checkpoint that fails (the
// file busy, the disk full) leaves the log as it is for the next one.
class StoreCheckpointer
{
public:
    // Checkpoints the database at path when asked, until destroyed.
    explicit StoreCheckpointer(const QString& path);
    // Waits for a checkpoint under way.
    ~StoreCheckpointer();
    StoreCheckpointer(const StoreCheckpointer&) = delete;
    StoreCheckpointer& operator=(const StoreCheckpointer&) = delete;

    // Asks for a checkpoint; the requests made while one runs are answered by the next.
    void request();

private:
    void run();
    // Waits for a request; false when stopping.
    bool wait();

    QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace history
