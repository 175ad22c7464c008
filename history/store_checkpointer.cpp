#include "store_checkpointer.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>

namespace history {

namespace {

// A reader of the window's thread may hold the log a moment; the next request tries again.
constexpr int BUSY_TIMEOUT_MS = 100;

QString unique_name()
{
    static std::atomic<int> next{0};
    return QStringLiteral("tekuri_checkpoint_%1").arg(next++);
}

// PASSIVE never waits for the writer or the readers: it copies what it can.
void checkpoint(QSqlDatabase& db)
{
    QSqlQuery query(db);
    query.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
}

} // namespace

StoreCheckpointer::StoreCheckpointer(const QString& path)
    : m_path(path), m_thread([this] { run(); })
{
}

StoreCheckpointer::~StoreCheckpointer()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void StoreCheckpointer::request()
{
    {
        const std::lock_guard lock(m_mutex);
        m_requested = true;
    }
    m_wake.notify_one();
}

// A Qt SQL connection belongs to the thread that made it: this one is made, used and removed
// here.
void StoreCheckpointer::run()
{
    const QString name = unique_name();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BUSY_TIMEOUT_MS));
        const bool open = db.open();
        while (wait())
            if (open)
                checkpoint(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool StoreCheckpointer::wait()
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_requested || m_stopping; });
    m_requested = false;
    return !m_stopping;
}

} // namespace history
