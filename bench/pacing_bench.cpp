// Pacing: lines queued at once leave one per interval; the gaps between their arrivals at
// the server must lie between interval - 1 s and interval + 0.5 s.
#include "bench_client.h"
#include "figures.h"
#include "picture_string.h"
#include "scripted_server.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int LINES = 4;
constexpr int INTERVALS[] = {1, 6};
constexpr double LATE_MARGIN = 0.5;

// Gaps in seconds between the arrivals of LINES queued lines; empty on failure.
std::vector<double> gaps(int interval)
{
    ScriptedServer server;
    BenchClient client;
    client.interval = interval;
    if (!client.join(server.port()))
        return {};
    for (int i = 0; i < LINES; ++i)
        client.connection().DataSend(picture::privmsg_line(QStringLiteral("#tekuri_bench"),
                                                           QStringLiteral("_1210%1").arg(i)),
                                     false);
    std::vector<double> arrivals;
    // One second more than the interval for each line, plus two: 10 s at interval 1, 30 s at
    // interval 6.
    const int timeout_ms = (LINES * (interval + 1) + 2) * 1000;
    BenchClient::run_until(
        [&] {
            // The server's arrivals are read from the start on each check, so without the clear
            // earlier lines would be counted again.
            arrivals.clear();
            for (const ScriptedServer::Arrival& arrival : server.arrivals()) {
                if (arrival.line.startsWith("PRIVMSG "))
                    arrivals.push_back(arrival.seconds);
            }
            return arrivals.size() == LINES;
        },
        timeout_ms);
    // The count decides, not the wait's result: a time-out with three arrivals gives no gaps
    // rather than two.
    if (arrivals.size() != LINES)
        return {};
    std::vector<double> between;
    for (std::size_t i = 1; i < arrivals.size(); ++i)
        between.push_back(arrivals[i] - arrivals[i - 1]);
    return between;
}

} // namespace

void pacing_figures(Summary& summary)
{
    for (const int interval : INTERVALS) {
        const std::vector<double> between = gaps(interval);
        // An empty result means failure and must be caught here, since minmax_element would return
        // end iterators that are dereferenced below.
        if (between.empty()) {
            summary.add("pacing interval %d gaps: failed", interval);
            continue;
        }
        const auto [low, high] = std::minmax_element(between.begin(), between.end());
        // Both bounds are exclusive, and the two extremes speak for every gap: at interval 6, gaps
        // of 5.9, 6.0 and 6.2 s lie inside 5 to 6.5, while a single one of 6.5 s is OUTSIDE.
        const bool inside = *low > interval - 1 && *high < interval + LATE_MARGIN;
        summary.add("pacing interval %d gaps: %.2f..%.2f s (bounds %d..%.1f)%s", interval, *low,
                    *high, interval - 1, interval + LATE_MARGIN, inside ? "" : " OUTSIDE");
    }
}
