// Scrolling a history far larger than memory: a store of 100,000 pictures, five views, memory
// holding the newest and the rest read back from the store as the views come to them.
#include "figures.h"
#include "history_keeping.h"
#include "sample_pictures.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int STORED = 100'000;
// Distinct pictures the store repeats; each of about 200 points, 0.6 kB.
constexpr int DISTINCT = 1000;
constexpr int POINTS = 200;
constexpr int WRITE_BATCH = 5000;
constexpr int VIEWS = 5;
constexpr int STEPS = 2000;
constexpr int JUMPS = 3;
constexpr double STEP_GOAL_MS = 1;
constexpr double JUMP_GOAL_MS = 50;
const QString CHANNEL = QStringLiteral("#tekuri_bench");

using Steady = std::chrono::steady_clock;

double ms_since(Steady::time_point start)
{
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// Writes STORED pictures of CHANNEL into folder's history file; false when it failed.
bool fill_store(const QString& folder)
{
    SystemClock clock;
    history::HistoryStore store(clock);
    if (store.open(folder).kind != history::StoreOutcome::Opened)
        return false;
    QStringList pictures;
    for (int i = 0; i < DISTINCT; ++i)
        pictures.append(sample::stroke_picture(sample::SEED + i, POINTS));
    const QDateTime start = QDateTime::currentDateTime().addSecs(-STORED);
    for (int k = 1; k <= STORED; ++k) {
        store.add(CHANNEL,
                  {k, QStringLiteral("12:%1").arg(k % 60, 2, 10, QChar(u'0')), start.addSecs(k),
                   QStringLiteral("painter%1").arg(k % 12), pictures.at(k % DISTINCT)});
        if (k % WRITE_BATCH == 0 && !store.flush())
            return false;
    }
    return true;
}

// A session's history over that store, joined: the views at the newest picture.
struct StoredHistory
{
    explicit StoredHistory(const QString& folder)
        : keeping(state, views, clock, folder, [](const QString&) {})
    {
        startup(state, [] {});
        state.view_count = VIEWS;
        views.view_change();
        keeping.join(CHANNEL);
    }

    // Whether the views show pictures first to first + VIEWS - 1.
    bool shows_from(int first) const
    {
        for (int view = 0; view < VIEWS; ++view)
            if (views.picture_at(view) != first + view || !views.has_picture(view))
                return false;
        return true;
    }

    ModMain state;
    SystemClock clock;
    history::HistoryViews views{state};
    HistoryKeeping keeping;
};

} // namespace

void store_scroll_figures(Summary& summary)
{
    QTemporaryDir folder;
    const Steady::time_point filling = Steady::now();
    if (!fill_store(folder.path())) {
        summary.add("jump to the oldest of 100000 stored: failed, the store was not written");
        return;
    }
    std::printf("history store of %d pictures written in %.1f s\n", STORED,
                ms_since(filling) / 1000);

    double jump_ms = 0;
    bool shown = true;
    std::unique_ptr<StoredHistory> history;
    // Each jump in a session of its own: nothing of the oldest pictures read yet.
    for (int i = 0; i < JUMPS; ++i) {
        history.reset();
        history = std::make_unique<StoredHistory>(folder.path());
        const Steady::time_point start = Steady::now();
        history->views.set_value(history->views.min());
        jump_ms = std::max(jump_ms, ms_since(start));
        shown = shown && history->shows_from(1);
    }
    std::printf("jump to the oldest: %d in memory (from %d), slowest of %d sessions\n",
                history->state.pic_store.count(), history->views.oldest(), JUMPS);

    history::HistoryViews& views = history->views;
    const int replays = views.replays();
    const Steady::time_point start = Steady::now();
    for (int i = 1; i <= STEPS; ++i)
        views.set_value(views.min() + i);
    const double step_ms = ms_since(start) / STEPS;
    shown = shown && history->shows_from(STEPS + 1);
    std::printf("scroll step in the store: %d steps, %d replays, %lld bytes read back held\n",
                STEPS, views.replays() - replays, static_cast<long long>(views.read_back_bytes()));

    if (!shown) {
        summary.add("scroll step (store of 100000): failed, the views did not show the pictures");
        return;
    }
    summary.add("scroll step (store of 100000): %.3f ms%s", step_ms,
                goal_note(step_ms < STEP_GOAL_MS, "< 1 ms"));
    summary.add("jump to the oldest of 100000 stored: %.1f ms%s", jump_ms,
                goal_note(jump_ms < JUMP_GOAL_MS, "< 50 ms"));
}
