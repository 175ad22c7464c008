// Files 6,000 pictures of 4,000 characters through the session and prints how much resident
// memory grew: "<pictures> <stored characters> <bytes>". A process of its own, so that no
// other benchmark's memory is counted.
#include "probe_client.h"
#include "proc_stats.h"
#include "sample_pictures.h"

#include <QGuiApplication>

namespace {

// As many as the history holds in memory: 24 MB of the 32 MiB it keeps.
constexpr int PICTURES = 6000;
constexpr int CHUNKS_PER_PICTURE = 10;
constexpr int CHUNK_POOL = 1000;

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList pool = sample::stroke_chunks(CHUNK_POOL);
    ProbeClient client;
    ChatSession& session = client.session();
    const QString nick = QStringLiteral("painter");
    auto file = [&](int picture) {
        for (int c = 0; c < CHUNKS_PER_PICTURE; ++c)
            session.recv(nick, pool[(picture * CHUNKS_PER_PICTURE + c) % CHUNK_POOL]);
        session.recv(nick, QStringLiteral("!DRAW"));
    };
    // The first filing loads fonts and fills caches; only the history itself is counted.
    file(0);
    session.views().histclear();

    const qint64 before = proc_stats::resident_bytes();
    for (int p = 0; p < PICTURES; ++p)
        file(p);
    client.print_growth(proc_stats::resident_bytes() - before);
    return 0;
}
