// A server sends 6,000 pictures of 4,000 characters in one burst through a real socket; the
// client (the program's connection and reception) files them all. Prints how much resident
// memory grew: "<pictures> <stored characters> <bytes>". The server thread makes each
// picture's lines as the socket takes them, so that its own memory stays small.
#include "probe_client.h"
#include "proc_stats.h"
#include "sample_pictures.h"
#include "scripted_server.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

// As many as the history holds in memory: 24 MB of the 32 MiB it keeps.
constexpr int PICTURES = 6000;
constexpr int CHUNKS_PER_PICTURE = 10;
constexpr int CHUNK_POOL = 1000;
constexpr int FILING_TIMEOUT_MS = 100000;
const QByteArray PREFIX = ":painter!p@127.0.0.1 PRIVMSG #tekuri_bench :";

QByteArrayList chunk_pool()
{
    QByteArrayList pool;
    for (const QString& chunk : sample::stroke_chunks(CHUNK_POOL))
        pool.append(chunk.toLatin1());
    return pool;
}

// The picture's chunks and its end marker, each on a PRIVMSG line.
QByteArray picture_lines(const QByteArrayList& pool, int picture)
{
    QByteArray lines;
    for (int c = 0; c < CHUNKS_PER_PICTURE; ++c)
        lines += PREFIX + pool.at((picture * CHUNKS_PER_PICTURE + c) % CHUNK_POOL) + "\r\n";
    return lines + PREFIX + "!DRAW\r\n";
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QByteArrayList pool = chunk_pool();
    ScriptedServer server;
    ProbeClient client;
    const auto filed = [&client](int count) {
        return BenchClient::run_until([&] { return client.session().views().newest() == count; },
                                      FILING_TIMEOUT_MS);
    };
    // The first filing loads fonts and fills caches; only the history itself is counted.
    const bool joined = client.join(server.port());
    if (joined)
        server.stream(picture_lines(pool, 0));
    if (!joined || !filed(1)) {
        std::fprintf(stderr, "burst probe: the client did not join or file a picture\n");
        return 1;
    }
    client.session().views().histclear();

    const qint64 before = proc_stats::resident_bytes();
    server.stream_from([&pool, next = 0]() mutable {
        return next < PICTURES ? picture_lines(pool, next++) : QByteArray();
    });
    if (!filed(PICTURES)) {
        std::fprintf(stderr, "burst probe: %d of %d pictures filed\n",
                     client.state.pic_store.count(), PICTURES);
        return 1;
    }
    client.print_growth(proc_stats::resident_bytes() - before);
    return 0;
}
