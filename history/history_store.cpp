/*
 * Keeps filed pictures in an SQLite database, with a lock file so that one process at a time uses
 * the folder. open() takes the lock and connects, replacing a damaged database with a fresh one.
 * add() only queues in memory; flush() writes the queue in one transaction and, after enough
 * bytes, asks the checkpointer to copy the log in. A failed write or deletion drops the queue and
 * closes the store until the next open(). Of the reading methods, holds() also looks in the queue;
 * the others see only what has been flushed.
 */
#include "history_store.h"

#include "broken_file.h"
#include "store_checkpointer.h"
#include "store_connection.h"

#include <QDir>
#include <QLockFile>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace history {

const QString HistoryStore::FILE_NAME = QStringLiteral("history.sqlite3");

namespace {

const QString LOCK_SUFFIX = QStringLiteral(".lock");
// The log is copied into the database about every 4 MB of pictures, as SQLite's own
// checkpoint would, but off the window's thread.
constexpr qsizetype CHECKPOINT_BYTES = 4 * 1024 * 1024;
// write_queue() binds its values in this order too, after the channel, so a change here must be
// made there and in read_rows().
const QString COLUMNS = QStringLiteral("number, caption_time, filed_at, sender, picture");

// A null text would be bound as NULL, which the table refuses.
QVariant text(const QString& value)
{
    return QVariant(value.isNull() ? QStringLiteral("") : value);
}

// The rows a select of COLUMNS answered with, in its order.
QList<StoredPicture> read_rows(QSqlQuery& query)
{
    QList<StoredPicture> rows;
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1).toString(),
                     QDateTime::fromMSecsSinceEpoch(query.value(2).toLongLong()),
                     query.value(3).toString(), query.value(4).toString()});
    return rows;
}

} // namespace

HistoryStore::HistoryStore(const Clock& clock) : m_clock(clock) {}

HistoryStore::~HistoryStore()
{
    close();
}

StoreOutcome HistoryStore::open(const QString& folder)
{
    // Writes out what is queued for the old folder and gives up its lock; without this, opening
    // the same folder again would find it in use by ourselves.
    close();
    m_outcome = take_folder(folder);
    return m_outcome;
}

// A lock whose process is gone is taken over. A live one must never count as stale by its age,
// as a client keeps its history open for days.
StoreOutcome HistoryStore::take_folder(const QString& folder)
{
    const QString path = QDir(folder).filePath(FILE_NAME);
    auto lock = std::make_unique<QLockFile>(path + LOCK_SUFFIX);
    lock->setStaleLockTime(0);
    // Does not wait: a lock held elsewhere is reported at once as InUse. Other errors, such as a
    // folder without write permission, count as NotWritable.
    if (!lock->tryLock(0))
        return {lock->error() == QLockFile::LockFailedError ? StoreOutcome::InUse
                                                            : StoreOutcome::NotWritable};
    auto connection = std::make_unique<StoreConnection>();
    StoreConnection::State state = connection->open(path);
    StoreOutcome outcome{StoreOutcome::Opened};
    if (state == StoreConnection::State::Damaged) {
        // Closed before the move, as Windows does not let a file be renamed while it is open in
        // the usual way.
        connection.reset();
        const std::optional<QString> broken = move_aside(path, m_clock.now());
        if (!broken)
            return {StoreOutcome::NotWritable};
        connection = std::make_unique<StoreConnection>();
        state = connection->open(path);
        outcome = {StoreOutcome::Recreated, *broken};
    }
    // Also reached when the fresh file fails to open. The local lock is released on return, and
    // the members are still empty from close().
    if (state != StoreConnection::State::Ready)
        return {StoreOutcome::NotWritable};
    // Handed to the members only once everything has succeeded, so a failed open leaves the store
    // closed.
    m_lock = std::move(lock);
    m_connection = std::move(connection);
    m_checkpointer = std::make_unique<StoreCheckpointer>(path);
    m_logged = 0;
    return outcome;
}

void HistoryStore::close()
{
    // Needs the connection, so it comes before let_go(). If the write fails, stop() has already
    // let go, and doing it again does nothing.
    flush();
    let_go();
}

// The checkpointer's connection goes first: the last one to close copies the log in and
// removes it.
void HistoryStore::let_go()
{
    m_checkpointer.reset();
    m_connection.reset();
    // Last, so that no other process can take the folder while our connections are still open.
    m_lock.reset();
}

void HistoryStore::log_written(qsizetype bytes)
{
    // Counts committed picture bytes since the last request: flushes of 3 MiB and then 2 MiB pass
    // the 4 MiB mark at the second, which sends one request and starts again from 0.
    m_logged += bytes;
    if (m_logged < CHECKPOINT_BYTES)
        return;
    m_logged = 0;
    m_checkpointer->request();
}

void HistoryStore::add(const QString& channel, const FiledPicture& picture)
{
    // With the store closed the picture is dropped without a word. A queued item therefore implies
    // an open connection, which write_queue() relies on.
    if (is_open())
        m_queue.push_back({channel, picture});
}

void HistoryStore::add(const QString& channel, const StoredPicture& picture)
{
    // Converted to the queue's form, milliseconds and UTF-8 bytes, which holds() also compares by.
    add(channel, {picture.number, picture.caption_time, picture.filed_at.toMSecsSinceEpoch(),
                  picture.sender, picture.picture.toUtf8()});
}

bool HistoryStore::flush()
{
    if (m_queue.empty())
        return true;
    const bool written = write_queue();
    // Emptied whether or not the write succeeded: a failed batch is not tried again, as stop()
    // closes the store.
    m_queue.clear();
    return written || stop();
}

bool HistoryStore::write_queue()
{
    QSqlDatabase db = m_connection->database();
    // One transaction for the whole queue, so either all of its pictures are stored or none, and
    // the disk is synced far less often than with a commit for each.
    if (!db.transaction())
        return false;
    QSqlQuery insert(db);
    // The picture's UTF-8 goes in as bytes and is taken as text of the file's encoding, UTF-8:
    // bound as a string it would be converted to UTF-16 and back.
    bool written = insert.prepare(QStringLiteral("INSERT OR REPLACE INTO pictures (channel, %1)"
                                                 " VALUES (?, ?, ?, ?, ?, CAST(? AS TEXT))")
                                      .arg(COLUMNS));
    qsizetype bytes = 0;
    // Testing written first ends the loop at the first failure, and also skips it when the prepare
    // failed.
    for (auto item = m_queue.cbegin(); written && item != m_queue.cend(); ++item) {
        const FiledPicture& picture = item->picture;
        insert.addBindValue(text(item->channel));
        insert.addBindValue(picture.number);
        insert.addBindValue(text(picture.caption_time));
        insert.addBindValue(picture.filed_at);
        insert.addBindValue(text(picture.sender));
        // A null byte array would be bound as NULL just as a null text would, so an empty one
        // takes its place.
        insert.addBindValue(picture.picture.isNull() ? QByteArray("") : picture.picture);
        written = insert.exec();
        bytes += picture.picture.size();
    }
    if (written && db.commit()) {
        log_written(bytes);
        return true;
    }
    // Reached after a failed insert or a failed commit; either may leave the transaction open.
    db.rollback();
    return false;
}

bool HistoryStore::clear(const QString& channel)
{
    // The queue is purged as well, or the next flush would bring back pictures of the channel just
    // cleared.
    std::erase_if(m_queue, [&](const Queued& item) { return item.channel == channel; });
    // A closed store has nothing to delete and counts as success. A failed deletion ends in
    // stop(), which drops the other channels' queued pictures too and returns false.
    return !is_open() || delete_channel(channel) || stop();
}

bool HistoryStore::delete_channel(const QString& channel)
{
    QSqlQuery remove(m_connection->database());
    remove.prepare(QStringLiteral("DELETE FROM pictures WHERE channel = ?"));
    remove.addBindValue(text(channel));
    return remove.exec();
}

// Closes after a failed write: what is queued is dropped, memory keeps it. Always false.
bool HistoryStore::stop()
{
    m_queue.clear();
    let_go();
    m_outcome = {StoreOutcome::WriteFailed};
    return false;
}

bool HistoryStore::holds(const QString& channel, const QString& sender, const QDateTime& filed_at,
                         const QString& picture) const
{
    const qint64 at_ms = filed_at.toMSecsSinceEpoch();
    const QByteArray bytes = picture.toUtf8();
    // The queue is searched first, since a picture just filed may not have reached the database
    // yet. Finding it there saves the query.
    const bool queued = std::any_of(m_queue.cbegin(), m_queue.cend(), [&](const Queued& item) {
        return item.channel == channel && item.picture.sender == sender &&
               item.picture.filed_at == at_ms && item.picture.picture == bytes;
    });
    if (queued || !is_open())
        return queued;
    QSqlQuery query(m_connection->database());
    query.prepare(QStringLiteral("SELECT count(*) FROM pictures WHERE channel = ? AND filed_at = ?"
                                 " AND sender = ? AND picture = ?"));
    query.addBindValue(text(channel));
    query.addBindValue(at_ms);
    query.addBindValue(text(sender));
    query.addBindValue(text(picture));
    // A query that fails counts as not held.
    return query.exec() && query.next() && query.value(0).toInt() > 0;
}

int HistoryStore::count(const QString& channel) const
{
    return number_of(QStringLiteral("SELECT count(*) FROM pictures WHERE channel = ?"), channel);
}

int HistoryStore::newest_number(const QString& channel) const
{
    // With no rows max() gives NULL, which toInt() turns into 0, so an empty channel, a closed
    // store and a failed query all answer 0. The same goes for min() below.
    return number_of(QStringLiteral("SELECT max(number) FROM pictures WHERE channel = ?"), channel);
}

int HistoryStore::oldest_number(const QString& channel) const
{
    return number_of(QStringLiteral("SELECT min(number) FROM pictures WHERE channel = ?"), channel);
}

int HistoryStore::number_of(const QString& select, const QString& channel) const
{
    if (!is_open())
        return 0;
    QSqlQuery query(m_connection->database());
    query.prepare(select);
    query.addBindValue(text(channel));
    return query.exec() && query.next() ? query.value(0).toInt() : 0;
}

QList<StoredPicture> HistoryStore::pictures(const QString& channel, int first, int last) const
{
    if (!is_open())
        return {};
    QSqlQuery query(m_connection->database());
    // Rows are read once from first to last, so the query need not cache those already passed.
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM pictures WHERE channel = ?"
                                 " AND number BETWEEN ? AND ? ORDER BY number")
                      .arg(COLUMNS));
    query.addBindValue(text(channel));
    // BETWEEN includes both ends: 5 and 8 give numbers 5, 6, 7 and 8 where they exist, while a
    // first above last gives none.
    query.addBindValue(first);
    query.addBindValue(last);
    return query.exec() ? read_rows(query) : QList<StoredPicture>{};
}

QList<StoredPicture> HistoryStore::newest(const QString& channel, int n) const
{
    if (!is_open())
        return {};
    QSqlQuery query(m_connection->database());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT %1 FROM pictures WHERE channel = ?"
                                 " ORDER BY number DESC LIMIT ?")
                      .arg(COLUMNS));
    query.addBindValue(text(channel));
    query.addBindValue(n);
    QList<StoredPicture> rows = query.exec() ? read_rows(query) : QList<StoredPicture>{};
    // The descending order makes LIMIT pick the newest rows; turning them round gives oldest
    // first, as pictures() does. Of numbers 1 to 10 with n 3, the query yields 10, 9, 8 and the
    // caller gets 8, 9, 10.
    std::reverse(rows.begin(), rows.end());
    return rows;
}

} // namespace history
