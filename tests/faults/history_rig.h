#pragma once

#include "history_views.h"
#include "manual_clock.h"
#include "mod_main.h"
#include "picture_saver.h"
#include "reception.h"

#include <QStringList>

// The picture history as the main window holds it: views, reception and saving into
// program_folder, with a clock that moves only when told.
struct HistoryRig
{
    explicit HistoryRig(const QString& program_folder, int view_count = 3)
        : saver(program_folder, clock)
    {
        startup(state, [] {});
        state.view_count = view_count;
        views.view_change();
    }

    // One whole picture from nick: its pieces, then the end marker.
    void file(const QString& nick, const QStringList& pieces)
    {
        for (const QString& piece : pieces)
            reception.recv(nick, piece);
        reception.recv(nick, QStringLiteral("!DRAW"));
    }

    ModMain state;
    history::HistoryViews views{state};
    ManualClock clock;
    history::PictureSaver saver;
    bool save = false;
    QStringList statuses;
    history::Reception reception{state,
                                 views,
                                 saver,
                                 clock,
                                 [this] { return save; },
                                 [this](const QString& text) { statuses.append(text); }};
};
