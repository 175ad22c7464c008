#pragma once

#include "clock.h"
#include "history_views.h"
#include "memory_budget.h"
#include "mod_main.h"
#include "picture_saver.h"

#include <QHash>
#include <QString>

#include <functional>
#include <map>

namespace history {

// Bytes one sender's unfinished picture may take.
constexpr qsizetype PENDING_LIMIT = memory_budget::PENDING_PER_SENDER;
// What a sender with a picture under way costs beyond its picture's text: its name twice,
// two map entries and their headers.
constexpr qsizetype PENDING_SENDER_OVERHEAD = 512;

// Collects each sender's payloads and files finished pictures in the history.
class Reception
{
public:
    // save_enabled is asked afresh at every filing (the save switch); set_status writes
    // the status line. A picture growing past pending_limit bytes is dropped; when all
    // senders' together would pass pending_total, the oldest-started ones are dropped.
    Reception(ModMain& state, HistoryViews& views, const PictureSaver& saver, const Clock& clock,
              std::function<bool()> save_enabled, std::function<void(const QString&)> set_status,
              qsizetype pending_limit = PENDING_LIMIT,
              qsizetype pending_total = memory_budget::PENDING_TOTAL);

    // Asked before a picture with a server's time is filed, with its sender, time and text:
    // true when the history holds it already, as a bouncer's replay brings it again; it is
    // then dropped.
    std::function<bool(const QString&, const QDateTime&, const QString&)> is_held;

    // Handles one channel message text from nick: a piece, "!DRAW", "!CLS" or anything else.
    // True when it filed a picture. A picture is filed, captioned and saved under sent_at, the
    // time of its "!DRAW", or under the clock's time when that is invalid.
    bool recv(const QString& nick, const QString& str, const QDateTime& sent_at = {});
    // The sender old_nick is now new_nick: a picture under way goes on under the new name.
    void rename(const QString& old_nick, const QString& new_nick);
    // The connection dropped: the pictures under way can never end and go, marks and all.
    // How many pictures were under way.
    int discard_pending();
    // Writes "hh:mm 受信データ処理に失敗しました" in the status line.
    void report_failure();
    // What the senders' pictures under way take, as counted against pending_total.
    qsizetype pending_bytes() const { return m_pending_bytes; }

private:
    // A sender with a picture under way, or whose picture was dropped: its pieces are then
    // ignored until its end or erasure.
    struct Sender
    {
        quint64 started = 0;
        bool dropped = false;
    };

    void add_piece(const QString& nick, const QString& piece);
    void start(const QString& nick);
    bool make_room(qsizetype bytes, const QString& nick);
    void drop_oldest();
    void drop_picture(const QString& nick);
    void forget(const QString& nick);
    bool file_picture(const QString& nick, const QDateTime& at, bool replayable);
    bool save_picture(int number, const QString& nick, const QDateTime& at);

    ModMain& m_state;
    HistoryViews& m_views;
    const PictureSaver& m_saver;
    const Clock& m_clock;
    std::function<bool()> m_save_enabled;
    std::function<void(const QString&)> m_set_status;
    qsizetype m_pending_limit;
    qsizetype m_pending_total;
    QHash<QString, Sender> m_senders;
    // The same senders by the order their pictures started.
    std::map<quint64, QString> m_by_start;
    quint64 m_next_start = 0;
    qsizetype m_pending_bytes = 0;
    // The crowding was told; told again once the pictures under way fit in half the total.
    bool m_crowding_told = false;
};

} // namespace history
