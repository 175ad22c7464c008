// Scrolling the history: every step of the scroll bar replays the pictures of all views.
#include "figures.h"
#include "history_views.h"
#include "sample_pictures.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int VIEWS = 5;
constexpr int PICTURES = 12;

// Five views over a history of large stroke pictures, each different, with captions.
struct ScrolledHistory
{
    ScrolledHistory()
    {
        startup(state, [] {});
        for (int n = 1; n <= PICTURES; ++n) {
            state.pic_store.add(n, sample::stroke_picture(sample::SEED + n));
            state.pic_sender.assign(n, QStringLiteral("painter%1").arg(n));
            state.pic_time.assign(n, QStringLiteral("12:%1").arg(n, 2, 10, QLatin1Char('0')));
        }
        state.view_count = VIEWS;
        views.view_change();
    }

    ModMain state;
    history::HistoryViews views{state};
};

// One step up or down per iteration, as dragging the thumb across the history does.
void BM_scroll_step(benchmark::State& state)
{
    ScrolledHistory history;
    int step = -1;
    for (auto _ : state) {
        const int next = history.views.value() + step;
        if (next < history.views.min() || next > history.views.max())
            step = -step;
        history.views.set_value(history.views.value() + step);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_scroll_step)->Unit(benchmark::kMillisecond);

} // namespace

void scroll_figures(const Timings& ms, Summary& summary)
{
    const auto scroll = ms.find("BM_scroll_step");
    const auto replay = ms.find("BM_stroke_picture_direct");
    if (scroll == ms.end())
        return;
    summary.add("scroll step: %.2f ms", scroll->second);
    if (replay != ms.end())
        summary.add("scroll step vs one replay: %.1fx", scroll->second / replay->second);
}
