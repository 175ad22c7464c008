// Files 10,000 pictures of 4,000 characters through reception and prints how much resident
// memory grew: "<pictures> <stored characters> <bytes>". A process of its own, so that no
// other benchmark's memory is counted.
#include "history_views.h"
#include "picture_saver.h"
#include "proc_stats.h"
#include "reception.h"
#include "sample_pictures.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int PICTURES = 10000;
constexpr int CHUNKS_PER_PICTURE = 10;
constexpr int CHUNK_POOL = 1000;

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList pool = sample::stroke_chunks(CHUNK_POOL);
    ModMain state;
    startup(state, [] {});
    // One view: the redraws at each filing cost time, not memory.
    state.view_count = 1;
    history::HistoryViews views(state);
    views.view_change();
    SystemClock clock;
    QTemporaryDir folder;
    history::PictureSaver saver(folder.path(), clock);
    history::Reception reception(
        state, views, saver, clock, [] { return false; }, [](const QString&) {});
    const QString nick = QStringLiteral("painter");
    auto file = [&](int picture) {
        for (int c = 0; c < CHUNKS_PER_PICTURE; ++c)
            reception.recv(nick, pool[(picture * CHUNKS_PER_PICTURE + c) % CHUNK_POOL]);
        reception.recv(nick, QStringLiteral("!DRAW"));
    };
    // The first filing loads fonts and fills caches; only the history itself is counted.
    file(0);
    views.histclear();

    const qint64 before = proc_stats::resident_bytes();
    for (int p = 0; p < PICTURES; ++p)
        file(p);
    const qint64 after = proc_stats::resident_bytes();
    qint64 characters = 0;
    for (int n = 1; n <= PICTURES; ++n)
        characters += state.pic_store.value(n).size();
    std::printf("%d %lld %lld\n", state.pic_store.count(), static_cast<long long>(characters),
                static_cast<long long>(after - before));
    return 0;
}
