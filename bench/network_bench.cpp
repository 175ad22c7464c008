// Network: a busy channel of twelve clients, four on each of three linked ngircd servers;
// all start at once and each sends ten pictures, pressing send again once its last picture
// has gone out, at interval 1. Every client must file every picture whole; the latency runs
// from the send button to the filing at the farthest client; the clients' CPU per filed
// picture is set against the same clients on one server.
#include "channel_peer.h"
#include "figures.h"
#include "ngircd_server.h"
#include "proc_stats.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int SERVERS = 3;
constexpr int CLIENTS = 12;
constexpr int PICTURES = 10;
// About three chunks of strokes and the end marker.
constexpr int POINTS = 250;
constexpr int INTERVAL = 1;
constexpr double LATENCY_MARGIN = 2.0;
constexpr int JOIN_TIMEOUT_MS = 30000;
constexpr int SEND_TIMEOUT_MS = 90000;
// After the last line has gone out, for it to be relayed and filed everywhere.
constexpr int SETTLE_MS = 5000;
constexpr int PRESS_POLL_MS = 50;

using Peers = std::vector<std::unique_ptr<ChannelPeer>>;

struct Outcome
{
    QString failure;
    int lost = 0;
    std::vector<double> latencies;
    int min_lines = 0;
    int max_lines = 0;
    int sent = 0;
    qint64 characters = 0;
    int over_own_goal = 0;
    qint64 filings = 0;
    double cpu_seconds = 0;
};

double goal_seconds(int lines)
{
    return lines * INTERVAL + LATENCY_MARGIN;
}

// Every client joined and sees all the others in the channel.
bool join_all(Peers& peers, const std::vector<quint16>& ports)
{
    for (int i = 0; i < CLIENTS; ++i) {
        peers.push_back(std::make_unique<ChannelPeer>(QStringLiteral("net%1").arg(i)));
        peers.back()->client().interval = INTERVAL;
        peers.back()->client().start_join(ports[i]);
    }
    return BenchClient::run_until(
        [&] {
            return std::all_of(peers.begin(), peers.end(), [](const auto& peer) {
                return peer->client().joined() && peer->members() == CLIENTS;
            });
        },
        JOIN_TIMEOUT_MS);
}

bool all_sent(const Peers& peers)
{
    return std::all_of(peers.begin(), peers.end(), [](const auto& peer) {
        return peer->sent().size() == PICTURES && peer->queue_empty();
    });
}

bool all_filed(const Peers& peers)
{
    return std::all_of(peers.begin(), peers.end(), [](const auto& peer) {
        return peer->filings().size() == CLIENTS * PICTURES;
    });
}

// Each client presses send as soon as its previous picture has gone out.
bool send_all(Peers& peers)
{
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        for (int i = 0; i < CLIENTS; ++i) {
            ChannelPeer& peer = *peers[i];
            if (peer.sent().size() < PICTURES && peer.queue_empty())
                peer.send_picture(unsigned(i * PICTURES + peer.sent().size() + 1), POINTS);
        }
    });
    presser.start(PRESS_POLL_MS);
    const bool sent = BenchClient::run_until([&] { return all_sent(peers); }, SEND_TIMEOUT_MS);
    presser.stop();
    return sent && BenchClient::run_until([&] { return all_filed(peers); }, SETTLE_MS);
}

// When receiver filed the picture from nick whole; negative when it did not.
double filed_at(ChannelPeer& receiver, const QString& nick, const QString& picture)
{
    for (const ChannelPeer::Filing& filing : receiver.filings()) {
        if (filing.nick == nick && receiver.filed(filing) == picture)
            return filing.seconds;
    }
    return -1;
}

void judge_picture(Peers& peers, const ChannelPeer& sender, const ChannelPeer::Sent& sent,
                   Outcome& outcome)
{
    double farthest = 0;
    for (const auto& receiver : peers) {
        const double at = filed_at(*receiver, sender.nick(), sent.picture);
        if (at < 0) {
            ++outcome.lost;
            return;
        }
        farthest = std::max(farthest, at - sent.seconds);
    }
    outcome.latencies.push_back(farthest);
    if (farthest >= goal_seconds(sent.lines))
        ++outcome.over_own_goal;
}

void judge(Peers& peers, Outcome& outcome)
{
    for (const auto& sender : peers) {
        outcome.lost += PICTURES - int(sender->sent().size());
        outcome.filings += sender->filings().size();
        for (const ChannelPeer::Sent& sent : sender->sent()) {
            outcome.min_lines =
                outcome.sent == 0 ? sent.lines : std::min(outcome.min_lines, sent.lines);
            outcome.max_lines = std::max(outcome.max_lines, sent.lines);
            ++outcome.sent;
            outcome.characters += sent.picture.size();
            judge_picture(peers, *sender, sent, outcome);
        }
    }
    std::sort(outcome.latencies.begin(), outcome.latencies.end());
}

// The clients connect to ports[i]; CPU time is this thread's, where every client runs.
Outcome run(const std::vector<quint16>& ports)
{
    Outcome outcome;
    Peers peers;
    if (!join_all(peers, ports)) {
        outcome.failure = QStringLiteral("the clients did not all join and see each other");
        return outcome;
    }
    const double start = proc_stats::thread_cpu_seconds();
    if (!send_all(peers))
        outcome.failure = QStringLiteral("not every picture was sent and filed in time");
    outcome.cpu_seconds = proc_stats::thread_cpu_seconds() - start;
    judge(peers, outcome);
    return outcome;
}

double percentile(const std::vector<double>& sorted, double share)
{
    if (sorted.empty())
        return -1;
    const auto rank = std::size_t(std::ceil(share * double(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

double cpu_per_filing(const Outcome& outcome)
{
    return outcome.filings > 0 ? outcome.cpu_seconds / double(outcome.filings) : -1;
}

void print_details(const char* what, const Outcome& outcome)
{
    std::printf("network (%s): %d pictures sent, %d to %d lines, %lld characters on average; "
                "%d lost; %lld filings, %.2f s of client CPU (%.2f ms per filing)%s%s\n",
                what, outcome.sent, outcome.min_lines, outcome.max_lines,
                outcome.characters / std::max(outcome.sent, 1), outcome.lost,
                static_cast<long long>(outcome.filings), outcome.cpu_seconds,
                cpu_per_filing(outcome) * 1000, outcome.failure.isEmpty() ? "" : "; ",
                qPrintable(outcome.failure));
    std::printf("network (%s): latency median %.2f s, p95 %.2f s, max %.2f s; %d pictures over "
                "their own goal\n",
                what, percentile(outcome.latencies, 0.5), percentile(outcome.latencies, 0.95),
                percentile(outcome.latencies, 1.0), outcome.over_own_goal);
}

void add_figures(const Outcome& network, const Outcome& single, Summary& summary)
{
    if (network.filings == 0) {
        summary.add("network pictures lost: failed, %s", qPrintable(network.failure));
        return;
    }
    if (network.lost > 0)
        summary.add("network pictures lost: %d, goal of 0 missed", network.lost);
    else
        summary.add("network pictures lost: 0");
    const double p95 = percentile(network.latencies, 0.95);
    const double goal = goal_seconds(network.max_lines);
    const bool met = p95 >= 0 && p95 < goal;
    summary.add("network latency p95: %.1f s (goal < %.1f s: %d lines at interval %d s + %.0f s)%s",
                p95, goal, network.max_lines, INTERVAL, LATENCY_MARGIN, met ? "" : ", missed");
    const double base = cpu_per_filing(single);
    if (base > 0)
        summary.add("network cpu per filed picture vs single server: %.1fx",
                    cpu_per_filing(network) / base);
    else
        summary.add("network cpu per filed picture vs single server: failed, %s",
                    qPrintable(single.failure));
}

// The first filing loads fonts and fills caches; neither run should pay for them.
void warm_up()
{
    ChannelPeer peer(QStringLiteral("warm"));
    peer.send_picture(0, POINTS);
}

Outcome failed(const QString& why)
{
    Outcome outcome;
    outcome.failure = why;
    return outcome;
}

// Clients 0 to 3 on the first server of the line, 4 to 7 on the second, 8 to 11 on the last.
Outcome linked_run()
{
    NgircdNetwork network(SERVERS);
    if (!network.start())
        return failed(network.failure());
    std::vector<quint16> ports;
    for (int i = 0; i < CLIENTS; ++i)
        ports.push_back(network.server(i * SERVERS / CLIENTS).port());
    return run(ports);
}

Outcome single_run()
{
    NgircdServer server;
    if (!server.start())
        return failed(server.failure());
    return run(std::vector<quint16>(CLIENTS, server.port()));
}

} // namespace

void network_figures(Summary& summary)
{
    warm_up();
    const Outcome linked = linked_run();
    print_details("3 linked servers", linked);
    const Outcome single = single_run();
    print_details("1 server", single);
    add_figures(linked, single, summary);
}
