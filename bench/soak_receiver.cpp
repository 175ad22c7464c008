// The receiving client of the soak, a process of its own so that only its memory is measured:
// joins "#tekuri_bench" on 127.0.0.1 at the port given, as "soaker", files every picture as
// the program does and prints "joined", then a line per filing:
// "<nick> <digest> <pictures> <stored characters> <resident bytes>". It ends when the
// connection is lost.
#include "bench_client.h"
#include "picture_digest.h"
#include "proc_stats.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int WATCH_MS = 1000;

// Prints one filing's line; the characters of every picture so far are counted in total.
void report(ModMain& state, const history::HistoryViews& views, long long& total)
{
    const int number = views.newest();
    const QString picture = state.pic_store.value(number);
    total += picture.size();
    const QString nick = state.pic_sender.value(number);
    std::printf("%s %s %d %lld %lld\n", qPrintable(nick), picture_digest(picture).constData(),
                number, total, static_cast<long long>(proc_stats::resident_bytes()));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const quint16 port = QByteArray(argc > 1 ? argv[1] : "").toUShort();
    BenchClient client(QStringLiteral("soaker"));
    long long characters = 0;
    client.channel.on_arrival = [&] { report(client.state, client.session().views(), characters); };
    if (!client.join(port)) {
        std::fprintf(stderr, "soak receiver: did not join on port %u\n", port);
        return 1;
    }
    std::printf("joined\n");
    std::fflush(stdout);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!client.joined())
            app.quit();
    });
    watch.start(WATCH_MS);
    return app.exec();
}
