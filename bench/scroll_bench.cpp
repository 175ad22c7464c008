// Scrolling the history: one step of the scroll position with five views, in the model
// alone and in the real main window, where a wheel notch over a view moves it and the
// window paints.
#include "bench_window.h"
#include "figures.h"
#include "frm_menu.h"
#include "history_views.h"
#include "proc_stats.h"
#include "sample_pictures.h"
#include "work_cpu.h"

#include <QAction>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWheelEvent>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int VIEWS = 5;
// Far more than the views and the renderings kept beside them hold.
constexpr int PICTURES = 200;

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

constexpr int EXPOSE_TIMEOUT_MS = 5000;

// The real main window showing five views of that history.
struct ScrolledWindow
{
    ScrolledWindow()
    {
        store_pictures(client.state);
        window = std::make_unique<BenchMainWindow>(client);
        window->main.menu()->views[VIEWS - 1]->trigger();
        window->main.show();
        // On an X server the window paints only once it is mapped and exposed.
        QElapsedTimer waited;
        waited.start();
        do
            QCoreApplication::processEvents();
        while (!window->main.windowHandle()->isExposed() && waited.elapsed() < EXPOSE_TIMEOUT_MS);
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

// CPU milliseconds per step, up and down the whole range: all threads, the X server's
// drawing included, and the main thread's alone; negative when a step did not move the views.
struct StepMs
{
    double all = -1;
    double main_thread = -1;
};

StepMs window_step_ms(ScrolledWindow& scrolled)
{
    const history::HistoryViews& views = scrolled.window->main.views();
    int notches = 1;
    bool moved = true;
    scrolled.replays = views.replays();
    const double start = proc_stats::thread_cpu_seconds();
    const WorkCpu work;
    for (int i = 0; i < WINDOW_STEPS; ++i) {
        const int next = views.value() - notches;
        if (next < views.min() || next > views.max())
            notches = -notches;
        const int before = views.value();
        scrolled.step(notches);
        moved = moved && views.value() == before - notches;
    }
    const double main_thread = proc_stats::thread_cpu_seconds() - start;
    const double all = work.seconds();
    scrolled.replays = views.replays() - scrolled.replays;
    if (!moved)
        return {};
    return {all / WINDOW_STEPS * 1000, main_thread / WINDOW_STEPS * 1000};
}

} // namespace

void scroll_window_figures(Summary& summary)
{
    const QByteArray platform = QGuiApplication::platformName().toLatin1();
    ScrolledWindow scrolled;
    const StepMs ms = window_step_ms(scrolled);
    std::printf("scroll step (window, %s): %d steps in a history of %d pictures, %d replays, %d "
                "view and %d scroll bar paints; %.2f ms on the main thread\n",
                platform.constData(), WINDOW_STEPS, PICTURES, scrolled.replays,
                scrolled.paints->views, scrolled.paints->scroll_bar, ms.main_thread);
    if (ms.all < 0) {
        summary.add("scroll step (window, %s, all threads): failed, a step did not move the views",
                    platform.constData());
        return;
    }
    summary.add("scroll step (window, %s, all threads): %.2f ms%s", platform.constData(), ms.all,
                goal_note(ms.all < 0.5, "< 0.5 ms"));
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
