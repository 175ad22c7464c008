// Start-up: from the moment the process is started to the moment its first window is mapped
// on the X screen, for the client's connection window and for a bare Qt window, measured in
// turns the same way; medians of several runs.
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

// Seconds from start to the window shown; negative on failure.
double time_to_window(DesktopSession& session, CopiedProgram& program, const QString& title)
{
    session.watcher().drain();
    const double start = proc_stats::now_seconds();
    if (!program.start(session.environment()))
        return -1;
    const XMapWatcher::Mapped mapped =
        session.watcher().wait_mapped(title, DesktopSession::TIMEOUT_MS);
    program.stop();
    return mapped.seconds < 0 ? -1 : mapped.seconds - start;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

void startup_figures(DesktopSession& session, Summary& summary)
{
    CopiedProgram client(QStringLiteral(TEKURICHAT_PATH), SETTINGS);
    CopiedProgram bare(QStringLiteral(BARE_WINDOW_PATH));
    std::vector<double> client_times;
    std::vector<double> bare_times;
    // The first run of each warms the file and font caches and is not counted.
    for (int run = 0; run <= RUNS; ++run) {
        const double client_time = time_to_window(session, client, CONNECTION_TITLE);
        const double bare_time = time_to_window(session, bare, BARE_TITLE);
        if (client_time < 0 || bare_time < 0) {
            std::printf("start-up: a window did not appear\n");
            return;
        }
        if (run > 0) {
            client_times.push_back(client_time);
            bare_times.push_back(bare_time);
        }
    }
    const double client_median = median(client_times);
    const double bare_median = median(bare_times);
    std::printf("start-up: connection window %.1f ms, bare qt window %.1f ms (medians of %d)\n",
                client_median * 1000, bare_median * 1000, RUNS);
    summary.add("startup vs bare qt: %.2fx", client_median / bare_median);
}
