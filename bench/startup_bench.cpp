// Start-up: from the moment the process is started to the moment its first window is mapped
// on the X screen, for the client's connection window and for a bare Qt window, measured in
// turns the same way; the least of several runs, as the machine is shared.
#include "desktop.h"
#include "proc_stats.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int RUNS = 7;
const QString CONNECTION_TITLE = QStringLiteral("テクリチャット接続画面");
const QString BARE_TITLE = QStringLiteral("bare qt window");
const QByteArray SETTINGS = "[settei]\r\nSERVER=127.0.0.1\r\nPORT=6667\r\nNICK=starter\r\n"
                            "CHANNEL=bench\r\nSAVE=0\r\nBETWEEN=6\r\n";

// One program under test, started in turns with the others.
struct Contender
{
    const char* name;
    CopiedProgram program;
    QString title;
    QStringList arguments;
    std::vector<double> seconds;
};

// Seconds from start to the window shown; negative on failure.
double time_to_window(DesktopSession& session, Contender& contender)
{
    session.watcher().drain();
    const double start = proc_stats::now_seconds();
    if (!contender.program.start(session.environment(), contender.arguments))
        return -1;
    const XMapWatcher::Mapped mapped =
        session.watcher().wait_mapped(contender.title, DesktopSession::TIMEOUT_MS);
    contender.program.stop();
    return mapped.seconds < 0 ? -1 : mapped.seconds - start;
}

double least(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

} // namespace

void startup_figures(DesktopSession& session, Summary& summary)
{
    // The labelled window shows what loading fonts for Japanese text costs by itself.
    Contender contenders[] = {
        {"connection window",
         CopiedProgram(QStringLiteral(TEKURICHAT_PATH), SETTINGS),
         CONNECTION_TITLE,
         {},
         {}},
        {"bare qt window", CopiedProgram(QStringLiteral(BARE_WINDOW_PATH)), BARE_TITLE, {}, {}},
        {"bare qt window with a label",
         CopiedProgram(QStringLiteral(BARE_WINDOW_PATH)),
         BARE_TITLE,
         {CONNECTION_TITLE},
         {}},
    };
    // The first run of each warms the file and font caches and is not counted.
    for (int run = 0; run <= RUNS; ++run) {
        for (Contender& contender : contenders) {
            const double seconds = time_to_window(session, contender);
            if (seconds < 0) {
                std::printf("start-up: the %s did not appear\n", contender.name);
                return;
            }
            if (run > 0)
                contender.seconds.push_back(seconds);
        }
    }
    double least_seconds[std::size(contenders)];
    for (std::size_t i = 0; i < std::size(contenders); ++i) {
        least_seconds[i] = least(contenders[i].seconds);
        std::printf("start-up: %s %.1f ms (least of %d)\n", contenders[i].name,
                    least_seconds[i] * 1000, RUNS);
    }
    const double bare = least_seconds[0] / least_seconds[1];
    const double labelled = least_seconds[0] / least_seconds[2];
    summary.add("startup vs bare qt window: %.2fx%s", bare, goal_note(bare <= 1.5, "<= 1.5x"));
    summary.add("startup vs bare qt window with a label: %.2fx%s", labelled,
                goal_note(labelled <= 1.2, "<= 1.2x"));
}
