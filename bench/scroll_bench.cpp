// Scrolling the history: one step of the scroll position with five views, in the model
// alone and in the real main window, where a wheel notch over a view moves it and the
// window paints.
#include "bench_window.h"
#include "figures.h"
#include "frm_menu.h"
#include "history_views.h"
#include "proc_stats.h"
#include "sample_pictures.h"

#include <QAction>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int VIEWS = 5;
constexpr int PICTURES = 12;

constexpr int WINDOW_STEPS = 400;

// A history of large stroke pictures, each different, with captions.
void store_pictures(ModMain& state)
{
    startup(state, [] {});
    for (int n = 1; n <= PICTURES; ++n) {
        state.pic_store.add(n, sample::stroke_picture(sample::SEED + n));
        state.pic_sender.assign(n, QStringLiteral("painter%1").arg(n));
        state.pic_time.assign(n, QStringLiteral("12:%1").arg(n, 2, 10, QLatin1Char('0')));
    }
}

// Five views over that history.
struct ScrolledHistory
{
    ScrolledHistory()
    {
        store_pictures(state);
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

// The real main window showing five views of that history (offscreen).
struct ScrolledWindow
{
    ScrolledWindow()
    {
        store_pictures(client.state);
        window = std::make_unique<BenchMainWindow>(client);
        window->main.menu()->views[VIEWS - 1]->trigger();
        window->main.show();
        QCoreApplication::processEvents();
        paints = std::make_unique<PaintCounter>(window->main);
    }

    // One wheel notch over the middle view, up or down, and the window's paint.
    void step(int notches)
    {
        QWidget* view = window->main.picView[VIEWS / 2];
        const QPointF inside(view->width() / 2.0, view->height() / 2.0);
        QWheelEvent wheel(inside, view->mapToGlobal(inside), QPoint(),
                          QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
        QCoreApplication::processEvents();
    }

    BenchClient client;
    std::unique_ptr<BenchMainWindow> window;
    std::unique_ptr<PaintCounter> paints;
    int replays = 0;
};

// Main-thread CPU milliseconds per step, up and down the whole range; negative when a
// step did not move the views.
double window_step_ms(ScrolledWindow& scrolled)
{
    const history::HistoryViews& views = scrolled.window->main.views();
    int notches = 1;
    bool moved = true;
    scrolled.replays = views.replays();
    const double start = proc_stats::thread_cpu_seconds();
    for (int i = 0; i < WINDOW_STEPS; ++i) {
        const int next = views.value() - notches;
        if (next < views.min() || next > views.max())
            notches = -notches;
        const int before = views.value();
        scrolled.step(notches);
        moved = moved && views.value() == before - notches;
    }
    const double seconds = proc_stats::thread_cpu_seconds() - start;
    scrolled.replays = views.replays() - scrolled.replays;
    return moved ? seconds / WINDOW_STEPS * 1000 : -1;
}

} // namespace

void scroll_window_figures(Summary& summary)
{
    ScrolledWindow scrolled;
    const double ms = window_step_ms(scrolled);
    std::printf("scroll step (window): %d steps, %d replays, %d view and %d scroll bar paints\n",
                WINDOW_STEPS, scrolled.replays, scrolled.paints->views,
                scrolled.paints->scroll_bar);
    if (ms < 0) {
        summary.add("scroll step (window): failed, a step did not move the views");
        return;
    }
    summary.add("scroll step (window): %.2f ms%s", ms, ms < 1 ? "" : "  (goal < 1 ms missed)");
}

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
