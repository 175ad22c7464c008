// Attacks: what a hostile server, man in the middle or participant sends, each to a client in
// a process of its own; the growth of its resident memory and the longest wait of a PING for
// its PONG, the worst of all attacks.
#include "figures.h"

#include <QProcess>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int PROBE_TIMEOUT_MS = 180000;
constexpr double GOAL_MIB = 64;
constexpr double GOAL_PONG_MS = 500;
const char* const ATTACKS[] = {"notice-flood", "chat-flood",      "names-no-end",
                               "names-ended",  "pending-senders", "nick-changes",
                               "long-nicks",   "huge-pictures",   "long-joins"};

struct Outcome
{
    double mib = -1;
    double pong_ms = -1;
};

Outcome run_attack(const char* attack)
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QString::fromUtf8(ATTACK_PROBE_PATH), {QString::fromUtf8(attack)});
    const bool finished = probe.waitForFinished(PROBE_TIMEOUT_MS);
    if (!finished) {
        probe.kill();
        probe.waitForFinished();
    }
    const QList<QByteArray> fields = probe.readAllStandardOutput().trimmed().split(' ');
    if (!finished || probe.exitCode() != 0 || fields.size() < 4) {
        std::printf("attack %s: failed (%s)\n", attack, fields.join(' ').constData());
        return {};
    }
    const Outcome outcome{fields.at(0).toDouble() / (1024 * 1024), fields.at(1).toDouble()};
    std::printf("attack %s: resident memory grew %.1f MiB, PONG after %.0f ms at most "
                "(%s of %s answered)\n",
                attack, outcome.mib, outcome.pong_ms, fields.at(2).constData(),
                fields.at(3).constData());
    return outcome;
}

} // namespace

void attack_figures(Summary& summary)
{
    double mib = 0;
    double pong_ms = 0;
    bool failed = false;
    for (const char* attack : ATTACKS) {
        const Outcome outcome = run_attack(attack);
        failed = failed || outcome.mib < 0;
        mib = std::max(mib, outcome.mib);
        pong_ms = std::max(pong_ms, outcome.pong_ms);
    }
    if (failed) {
        summary.add("attack rss growth max: failed, see above");
        return;
    }
    summary.add("attack rss growth max: %.1f MiB%s", mib, goal_note(mib <= GOAL_MIB, "<= 64 MiB"));
    summary.add("attack pong delay max: %.0f ms%s", pong_ms,
                goal_note(pong_ms <= GOAL_PONG_MS, "<= 500 ms"));
}
