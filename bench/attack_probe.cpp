// One attack on the client, in a process of its own so that only its memory is measured: a
// server streams what a hostile server, man in the middle or participant would send, with a
// PING after every stretch, to the joined client. Prints
// "<resident growth bytes> <longest PONG delay ms> <PONGs> <PINGs>".
#include "bench_client.h"
#include "proc_stats.h"
#include "scripted_server.h"

#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr int ATTACK_TIMEOUT_MS = 120000;
constexpr int WATCH_MS = 20;
const QByteArray CHANNEL = "#tekuri_bench";

QByteArray filler(qsizetype bytes)
{
    return QByteArray(bytes, 'x');
}

// An attack: the lines of each stretch, sent between two PINGs, and how many stretches.
struct Attack
{
    std::function<QByteArray(int)> stretch;
    int stretches = 40;
};

QByteArray notice_flood(int)
{
    return QByteArray(":srv NOTICE bench :" + filler(400) + "\r\n").repeated(12000);
}

QByteArray chat_flood(int)
{
    return QByteArray(":chat!c@h PRIVMSG " + CHANNEL + " :" + filler(400) + "\r\n").repeated(12000);
}

// Names of two letters, a names reply that never ends.
QByteArray names_without_end(int stretch)
{
    QByteArray bytes;
    for (int line = 0; line < 20; ++line) {
        bytes += ":srv 353 bench = " + CHANNEL + " :";
        for (int i = 0; i < 3200; ++i)
            bytes += QByteArray::number((stretch * 20 + line) * 3200 + i, 36) + ' ';
        bytes += "\r\n";
    }
    return bytes;
}

// The same, ended after every stretch.
QByteArray names_with_end(int stretch)
{
    return names_without_end(stretch) + ":srv 366 bench " + CHANNEL + " :End of NAMES list\r\n";
}

// A megabyte of picture from ever new senders, never finished.
QByteArray pending_senders(int stretch)
{
    QByteArray bytes;
    for (int s = 0; s < 10; ++s) {
        const QByteArray from =
            ":p" + QByteArray::number(stretch * 10 + s) + "!p@h PRIVMSG " + CHANNEL + " :_121020";
        bytes += QByteArray(from + QByteArray("1020").repeated(98) + "\r\n").repeated(2600);
    }
    return bytes;
}

// A sender leaves a megabyte pending and changes nick, again and again.
QByteArray nick_changes(int stretch)
{
    const QByteArray nick = "n" + QByteArray::number(stretch);
    const QByteArray next = "n" + QByteArray::number(stretch + 1);
    return QByteArray(":" + nick + "!n@h PRIVMSG " + CHANNEL + " :_121020" +
                      QByteArray("1020").repeated(98) + "\r\n")
               .repeated(2600) +
           ":" + nick + "!n@h NICK :" + next + "\r\n";
}

// Senders with nicks of 60 KB.
QByteArray long_nicks(int stretch)
{
    QByteArray bytes;
    for (int s = 0; s < 50; ++s) {
        const QByteArray nick = QByteArray::number(stretch * 50 + s) + filler(60000);
        bytes += ":" + nick + "!l@h PRIVMSG " + CHANNEL + " :_121020102010201020\r\n";
    }
    return bytes;
}

// Whole pictures of almost a megabyte each.
QByteArray huge_pictures(int)
{
    const QByteArray from = ":big!b@h PRIVMSG " + CHANNEL + " :";
    const QByteArray piece = from + "_121020" + QByteArray("1020").repeated(98) + "\r\n";
    return piece.repeated(2400) + from + "!DRAW\r\n";
}

// Arrivals of others with 60 KB nicks.
QByteArray long_joins(int stretch)
{
    QByteArray bytes;
    for (int s = 0; s < 50; ++s)
        bytes += ":" + QByteArray::number(stretch * 50 + s) + filler(60000) +
                 "!j@h JOIN :" + CHANNEL + "\r\n";
    return bytes;
}

// Each pushes well past the whole budget of 64 MiB if the client held what it got.
const std::map<QByteArray, Attack> ATTACKS{
    {"notice-flood", {notice_flood}},       {"chat-flood", {chat_flood}},
    {"names-no-end", {names_without_end}},  {"names-ended", {names_with_end}},
    {"pending-senders", {pending_senders}}, {"nick-changes", {nick_changes, 100}},
    {"long-nicks", {long_nicks}},           {"huge-pictures", {huge_pictures, 120}},
    {"long-joins", {long_joins}},
};

// When each PING left the server, by token.
class Pings
{
public:
    QByteArray next()
    {
        std::lock_guard lock(m_mutex);
        m_sent.push_back(proc_stats::now_seconds());
        return "PING :t" + QByteArray::number(m_sent.size() - 1) + "\r\n";
    }
    std::vector<double> sent()
    {
        std::lock_guard lock(m_mutex);
        return m_sent;
    }

private:
    std::mutex m_mutex;
    std::vector<double> m_sent;
};

// The longest wait of a PING for its PONG, and how many were answered.
std::pair<double, int> pong_delays(ScriptedServer& server, const std::vector<double>& sent)
{
    double longest = 0;
    int answered = 0;
    for (const ScriptedServer::Arrival& arrival : server.arrivals()) {
        const qsizetype at = arrival.line.indexOf("PONG :t");
        const qsizetype token = at < 0 ? arrival.line.indexOf("PONG t") : at;
        if (token < 0)
            continue;
        const int n = arrival.line.mid(arrival.line.indexOf('t', token + 4) + 1).toInt();
        if (n < 0 || n >= int(sent.size()))
            continue;
        longest = std::max(longest, arrival.seconds - sent[n]);
        ++answered;
    }
    return {longest, answered};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const auto attack = ATTACKS.find(QByteArray(argc > 1 ? argv[1] : ""));
    if (attack == ATTACKS.end()) {
        std::fprintf(stderr, "attack probe: no such attack\n");
        return 2;
    }
    ScriptedServer server;
    BenchClient client;
    if (!client.join(server.port())) {
        std::fprintf(stderr, "attack probe: the client did not join\n");
        return 1;
    }
    Pings pings;
    const qint64 before = proc_stats::resident_bytes();
    qint64 peak = before;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout,
                     [&] { peak = std::max(peak, proc_stats::resident_bytes()); });
    watch.start(WATCH_MS);
    const Attack& chosen = attack->second;
    server.stream_from([&, stretch = 0, ping = false]() mutable {
        if (stretch >= chosen.stretches)
            return QByteArray();
        ping = !ping;
        return ping ? chosen.stretch(stretch) : (++stretch, pings.next());
    });
    const bool done = BenchClient::run_until(
        [&] {
            return server.streamed() &&
                   pong_delays(server, pings.sent()).second == chosen.stretches;
        },
        ATTACK_TIMEOUT_MS);
    peak = std::max(peak, proc_stats::resident_bytes());
    const auto [longest, answered] = pong_delays(server, pings.sent());
    std::printf("%lld %.0f %d %d\n", static_cast<long long>(peak - before), longest * 1000,
                answered, chosen.stretches);
    return done ? 0 : 1;
}
