#include "store_connection.h"

#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace history {

namespace {

// SQLite's result codes for a damaged file and for a file that is no database.
constexpr int SQLITE_CORRUPT_CODE = 11;
constexpr int SQLITE_NOTADB_CODE = 26;
// Long enough to outlast a reader's checkpoint, short enough not to freeze the window.
constexpr int BUSY_TIMEOUT_MS = 500;

// A picture is looked up by channel and number; its long text comes last, so that reading
// the other columns never walks its overflow pages. filed_at is milliseconds since the epoch
// (UTC): the time the session filed it under, which a server's time tag can be.
const char* const SCHEMA = "CREATE TABLE IF NOT EXISTS pictures ("
                           " channel TEXT NOT NULL,"
                           " number INTEGER NOT NULL,"
                           " caption_time TEXT NOT NULL,"
                           " filed_at INTEGER NOT NULL,"
                           " sender TEXT NOT NULL,"
                           " picture TEXT NOT NULL,"
                           " UNIQUE (channel, number))";
// A replayed picture is looked for by its channel and time.
const char* const TIME_INDEX =
    "CREATE INDEX IF NOT EXISTS pictures_by_time ON pictures (channel, filed_at)";

// One setup statement, the first value it must answer with (none when empty) and what an
// other answer means.
struct Step
{
    const char* statement;
    const char* expected;
    StoreConnection::State otherwise;
};

// The store's checkpointer copies the log into the database in a thread of its own; SQLite's
// own checkpoint in the window's thread is the fallback should the log grow to 40 MB.
// NORMAL with the log loses nothing when the process dies, only the last commits when the
// machine does, and spares the window an fsync per flush. user_version is the write probe:
// a read-only file or a full disk shows here, not at the first picture.
const Step SETUP[] = {
    {"PRAGMA journal_mode = WAL", "wal", StoreConnection::State::Failed},
    {"PRAGMA wal_autocheckpoint = 10000", "", StoreConnection::State::Failed},
    {"PRAGMA synchronous = NORMAL", "", StoreConnection::State::Failed},
    {"PRAGMA quick_check", "ok", StoreConnection::State::Damaged},
    {SCHEMA, "", StoreConnection::State::Failed},
    {TIME_INDEX, "", StoreConnection::State::Failed},
    {"PRAGMA user_version = 1", "", StoreConnection::State::Failed},
};

QString unique_name()
{
    static std::atomic<int> next{0};
    return QStringLiteral("tekuri_history_%1").arg(next++);
}

} // namespace

StoreConnection::StoreConnection() : m_name(unique_name())
{
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
}

StoreConnection::~StoreConnection()
{
    database().close();
    QSqlDatabase::removeDatabase(m_name);
}

StoreConnection::State StoreConnection::open(const QString& path)
{
    QSqlDatabase db = database();
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BUSY_TIMEOUT_MS));
    if (!db.open())
        return State::Failed;
    return set_up();
}

QSqlDatabase StoreConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

StoreConnection::State StoreConnection::set_up()
{
    QSqlQuery query(database());
    for (const Step& step : SETUP) {
        if (!query.exec(QString::fromLatin1(step.statement)))
            return is_damage(query.lastError()) ? State::Damaged : State::Failed;
        if (*step.expected &&
            !(query.next() && query.value(0).toString() == QLatin1String(step.expected)))
            return step.otherwise;
    }
    return State::Ready;
}

bool is_damage(const QSqlError& error)
{
    // The extended codes keep the primary one in their low byte.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    return code == SQLITE_CORRUPT_CODE || code == SQLITE_NOTADB_CODE;
}

} // namespace history
