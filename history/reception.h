#pragma once

#include "clock.h"
#include "history_views.h"
#include "mod_main.h"
#include "picture_saver.h"

#include <QSet>
#include <QString>

#include <functional>

namespace history {

// Bytes one sender's unfinished picture may take: far beyond any drawing (a canvas full of
// strokes is well under 200 KiB), small enough that no sender can exhaust our memory.
constexpr qsizetype PENDING_LIMIT = 1024 * 1024;

// Collects each sender's payloads and files finished pictures in the history.
class Reception
{
public:
    // save_enabled is asked afresh at every filing (the save switch); set_status writes
    // the status line. A picture growing past pending_limit bytes is dropped.
    Reception(ModMain& state, HistoryViews& views, const PictureSaver& saver, const Clock& clock,
              std::function<bool()> save_enabled, std::function<void(const QString&)> set_status,
              qsizetype pending_limit = PENDING_LIMIT);

    // Handles one channel message text from nick: a piece, "!DRAW", "!CLS" or anything else.
    // True when it filed a picture.
    bool recv(const QString& nick, const QString& str);
    // Writes "hh:mm 受信データ処理に失敗しました" in the status line.
    void report_failure();

private:
    void add_piece(const QString& nick, const QString& piece);
    bool file_picture(const QString& nick);
    bool save_picture(int number, const QString& nick);

    ModMain& m_state;
    HistoryViews& m_views;
    const PictureSaver& m_saver;
    const Clock& m_clock;
    std::function<bool()> m_save_enabled;
    std::function<void(const QString&)> m_set_status;
    qsizetype m_pending_limit;
    // Senders whose picture was dropped: their pieces are ignored until its end or erasure.
    QSet<QString> m_dropped;
};

} // namespace history
