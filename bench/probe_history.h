#pragma once

#include "clock.h"
#include "history_views.h"
#include "mod_main.h"
#include "picture_saver.h"
#include "reception.h"

#include <QTemporaryDir>

#include <cstdio>

// The history the memory probes file into, through reception as the program does: one view
// (its redraws cost time, not memory), saving off.
struct ProbeHistory
{
    ProbeHistory()
    {
        startup(state, [] {});
        state.view_count = 1;
        views.view_change();
    }

    // Prints the probe's answer: "<pictures> <stored characters> <bytes>".
    void print_growth(qint64 resident_growth)
    {
        long long characters = 0;
        for (int n = 1; n <= state.pic_store.count(); ++n)
            characters += state.pic_store.value(n).size();
        std::printf("%d %lld %lld\n", state.pic_store.count(), characters,
                    static_cast<long long>(resident_growth));
    }

    ModMain state;
    history::HistoryViews views{state};
    SystemClock clock;
    QTemporaryDir folder;
    history::PictureSaver saver{folder.path(), clock};
    history::Reception reception{
        state, views, saver, clock, [] { return false; }, [](const QString&) {}};
};
