#pragma once

#include "clock.h"
#include "history_views.h"
#include "mod_main.h"
#include "picture_saver.h"

#include <QString>

#include <functional>

namespace history {

// Collects each sender's payloads and files finished pictures in the history.
class Reception
{
public:
    // save_enabled is asked afresh at every filing (the save switch); set_status writes
    // the status line.
    Reception(ModMain& state, HistoryViews& views, const PictureSaver& saver, const Clock& clock,
              std::function<bool()> save_enabled, std::function<void(const QString&)> set_status);

    // Handles one channel message text from nick: a piece, "!DRAW", "!CLS" or anything else.
    void recv(const QString& nick, const QString& str);

private:
    void file_picture(const QString& nick);
    bool save_picture(int number, const QString& nick);
    void report_failure();

    ModMain& m_state;
    HistoryViews& m_views;
    const PictureSaver& m_saver;
    const Clock& m_clock;
    std::function<bool()> m_save_enabled;
    std::function<void(const QString&)> m_set_status;
};

} // namespace history
