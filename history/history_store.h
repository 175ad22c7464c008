#pragma once

#include "clock.h"
#include "store_outcome.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QLockFile;

namespace history {

class StoreCheckpointer;
class StoreConnection;

// A filed picture as the store keeps it.
struct StoredPicture
{
    // The history's picture number, counted per channel.
    int number = 0;
    // The caption's time as shown, "hh:mm".
    QString caption_time;
    // The time it is filed under, to the millisecond: the local clock's, or a server's time
    // tag when the session has one.
    QDateTime filed_at;
    QString sender;
    // The filed picture string, "|" separators and all.
    QString picture;

    friend bool operator==(const StoredPicture&, const StoredPicture&) = default;
};

// A picture to file as memory keeps it: the picture string in UTF-8, written as it is.
struct FiledPicture
{
    int number = 0;
    QString caption_time;
    // Milliseconds since the epoch (UTC).
    qint64 filed_at = 0;
    QString sender;
    QByteArray picture;
};

// Every filed picture of every channel, in history.sqlite3 of one folder (SQLite with a
// write-ahead log). add queues a picture and flush writes the queue in one transaction: the
// session calls it once per event-loop turn, so a crash loses at most that turn's pictures.
// The reads see what has been flushed. Without an open file it takes and reads nothing.
// Channels are told apart by their text as given: the session gives each one spelling.
class HistoryStore
{
public:
    // The history file's name in the folder given to open.
    static const QString FILE_NAME;

    // clock dates the name a damaged file is moved to.
    explicit HistoryStore(const Clock& clock);
    // Flushes and closes.
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Opens folder's history file, made when missing, after closing any open one. A folder
    // another store holds is left alone; a damaged file is moved aside and a fresh one made.
    StoreOutcome open(const QString& folder);
    // Flushes and closes the file, leaving the folder free for another client.
    void close();
    // How the last open went, or WriteFailed once a write failed.
    const StoreOutcome& outcome() const { return m_outcome; }
    bool is_open() const { return m_connection != nullptr; }

    // Queues channel's picture; one of the same number is replaced when it is written.
    void add(const QString& channel, const FiledPicture& picture);
    void add(const QString& channel, const StoredPicture& picture);
    // Writes the queued pictures, all or none. False when that failed: the store has then
    // dropped them and closed, outcome() saying so.
    bool flush();
    // Forgets channel's pictures, queued ones included, at once. False as flush.
    bool clear(const QString& channel);

    // Whether channel holds a picture from sender filed at that millisecond with that text,
    // queued ones included.
    bool holds(const QString& channel, const QString& sender, const QDateTime& filed_at,
               const QString& picture) const;
    int count(const QString& channel) const;
    // channel's highest picture number; 0 when it has none.
    int newest_number(const QString& channel) const;
    // channel's lowest picture number; 0 when it has none.
    int oldest_number(const QString& channel) const;
    // channel's pictures numbered first to last, oldest first.
    QList<StoredPicture> pictures(const QString& channel, int first, int last) const;
    // channel's newest n pictures, oldest first.
    QList<StoredPicture> newest(const QString& channel, int n) const;

private:
    struct Queued
    {
        QString channel;
        FiledPicture picture;
    };

    StoreOutcome take_folder(const QString& folder);
    bool write_queue();
    void log_written(qsizetype bytes);
    // Lets the file and the folder go.
    void let_go();
    bool delete_channel(const QString& channel);
    bool stop();
    // The one number select answers for channel; 0 when closed or failing.
    int number_of(const QString& select, const QString& channel) const;

    const Clock& m_clock;
    StoreOutcome m_outcome;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<StoreConnection> m_connection;
    std::unique_ptr<StoreCheckpointer> m_checkpointer;
    std::vector<Queued> m_queue;
    // Picture bytes written since the last checkpoint was asked for.
    qsizetype m_logged = 0;
};

} // namespace history
