// Soak: one receiving client, a process of its own, files the pictures that ten senders send
// without pause through a real ngircd for ten minutes (or the seconds given as the argument).
// Its resident memory may grow by the pictures' own bytes only, and no picture may be lost.
#include "channel_peer.h"
#include "ngircd_server.h"
#include "picture_digest.h"
#include "proc_stats.h"
#include "soak_receiver_process.h"

#include <QGuiApplication>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int DEFAULT_SECONDS = 600;
constexpr int SENDERS = 10;
// Two to seven lines a picture.
constexpr int MIN_POINTS = 100;
constexpr int MAX_POINTS = 600;
// The first filings load fonts and fill caches; growth counts from this one on.
constexpr std::size_t BASE_FILING = 20;
constexpr double GOAL_BYTES = 1.5;
constexpr int JOIN_TIMEOUT_MS = 30000;
// After the last press, for the queues to drain and the last lines to be filed.
constexpr int DRAIN_TIMEOUT_MS = 60000;
constexpr int SETTLE_MS = 10000;
constexpr int PRESS_POLL_MS = 100;
constexpr int PROGRESS_MS = 60000;

using Senders = std::vector<std::unique_ptr<ChannelPeer>>;

// Every sender joined and sees the others and the receiver.
bool join_senders(Senders& senders, quint16 port)
{
    for (int i = 0; i < SENDERS; ++i) {
        senders.push_back(std::make_unique<ChannelPeer>(QStringLiteral("soak%1").arg(i)));
        senders.back()->client().start_join(port);
    }
    return BenchClient::run_until(
        [&] {
            return std::all_of(senders.begin(), senders.end(), [](const auto& sender) {
                return sender->client().joined() && sender->members() == SENDERS + 1;
            });
        },
        JOIN_TIMEOUT_MS);
}

int points_for(unsigned seed)
{
    std::mt19937 rng(seed);
    return std::uniform_int_distribution(MIN_POINTS, MAX_POINTS)(rng);
}

int sent_count(const Senders& senders)
{
    int count = 0;
    for (const auto& sender : senders)
        count += int(sender->sent().size());
    return count;
}

void print_progress(const Senders& senders, const SoakReceiverProcess& receiver)
{
    const auto& filings = receiver.filings();
    std::printf("soak: %d sent, %zu filed, resident memory %.1f MB\n", sent_count(senders),
                filings.size(), filings.empty() ? 0.0 : double(filings.back().resident) / 1e6);
    std::fflush(stdout);
}

// Each sender presses send again as soon as its last picture has gone out, for seconds;
// false when the queues do not drain afterwards.
bool send_for(Senders& senders, const SoakReceiverProcess& receiver, int seconds)
{
    const double end = proc_stats::now_seconds() + seconds;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        for (int i = 0; i < SENDERS; ++i) {
            ChannelPeer& sender = *senders[i];
            const auto seed = unsigned(i * 1000000 + sender.sent().size() + 1);
            if (sender.queue_empty())
                sender.send_picture(seed, points_for(seed));
        }
    });
    QTimer progress;
    QObject::connect(&progress, &QTimer::timeout, [&] { print_progress(senders, receiver); });
    presser.start(PRESS_POLL_MS);
    progress.start(PROGRESS_MS);
    BenchClient::run_until([&] { return proc_stats::now_seconds() >= end || !receiver.running(); },
                           seconds * 1000 + PROGRESS_MS);
    presser.stop();
    return BenchClient::run_until(
        [&] {
            return std::all_of(senders.begin(), senders.end(),
                               [](const auto& sender) { return sender->queue_empty(); });
        },
        DRAIN_TIMEOUT_MS);
}

// Pictures sent that the receiver did not file whole.
int lost(const Senders& senders, const SoakReceiverProcess& receiver)
{
    QSet<QString> filed;
    for (const SoakReceiverProcess::Filing& filing : receiver.filings())
        filed.insert(filing.nick + u' ' + QString::fromLatin1(filing.digest));
    int missing = 0;
    for (const auto& sender : senders) {
        for (const ChannelPeer::Sent& sent : sender->sent()) {
            if (!filed.contains(sender->nick() + u' ' +
                                QString::fromLatin1(picture_digest(sent.picture))))
                ++missing;
        }
    }
    return missing;
}

void print_memory(const std::vector<SoakReceiverProcess::Filing>& filings)
{
    if (filings.size() <= BASE_FILING) {
        std::printf("soak rss growth per 1000 pictures: failed, only %zu pictures filed\n",
                    filings.size());
        return;
    }
    const SoakReceiverProcess::Filing& base = filings[BASE_FILING - 1];
    const SoakReceiverProcess::Filing& last = filings.back();
    const double per_thousand = 1000.0 / double(last.pictures - base.pictures);
    const double growth_kib = double(last.resident - base.resident) * per_thousand / 1024;
    const double characters = double(last.characters - base.characters) * per_thousand;
    const double goal_kib = GOAL_BYTES * characters / 1024;
    std::printf("soak: resident memory %.1f MB after picture %d, %.1f MB after picture %d; "
                "%.0f characters stored per 1000 pictures\n",
                double(base.resident) / 1e6, base.pictures, double(last.resident) / 1e6,
                last.pictures, characters);
    std::printf("soak rss growth per 1000 pictures: %.0f KiB (goal < %.0f KiB: %.1f bytes for "
                "each of %.0f characters)%s\n",
                growth_kib, goal_kib, GOAL_BYTES, characters,
                growth_kib < goal_kib ? "" : ", missed");
}

int soak(int seconds)
{
    NgircdServer server;
    if (!server.start()) {
        std::printf("soak: the server did not start: %s\n", qPrintable(server.failure()));
        return 1;
    }
    SoakReceiverProcess receiver;
    Senders senders;
    if (!receiver.start(server.port()) || !join_senders(senders, server.port())) {
        std::printf("soak: the receiver or the senders did not join\n");
        return 1;
    }
    const bool drained = send_for(senders, receiver, seconds);
    const auto everything = std::size_t(sent_count(senders));
    BenchClient::run_until(
        [&] { return receiver.filings().size() >= everything || !receiver.running(); }, SETTLE_MS);
    print_progress(senders, receiver);
    if (!receiver.running())
        std::printf("soak: the receiver ended early\n");
    if (!drained)
        std::printf("soak: the senders' queues did not drain\n");
    std::printf("\n");
    print_memory(receiver.filings());
    const int missing = lost(senders, receiver);
    std::printf("soak pictures lost: %d%s\n", missing, missing == 0 ? "" : ", goal of 0 missed");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : DEFAULT_SECONDS;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: tekuri_soak [SECONDS]\n");
        return 2;
    }
    std::printf("soak: %d s, %d senders, one receiver\n", seconds, SENDERS);
    return soak(seconds);
}
