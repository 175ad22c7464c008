#pragma once

#include "clock.h"
#include "history_views.h"
#include "mod_main.h"
#include "picture_saver.h"
#include "reception.h"

#include <QTemporaryDir>

// The main window's history without its widgets: reception into the views (as many as the
// window opens with unless told), saving off.
struct HeadlessHistory
{
    static constexpr int VIEWS = 3;

    explicit HeadlessHistory(int view_count = VIEWS)
    {
        startup(state, [] {});
        state.view_count = view_count;
        views.view_change();
    }

    ModMain state;
    history::HistoryViews views{state};
    SystemClock clock;
    QTemporaryDir folder;
    history::PictureSaver saver{folder.path(), clock};
    history::Reception reception{
        state, views, saver, clock, [] { return false; }, [](const QString&) {}};
};
