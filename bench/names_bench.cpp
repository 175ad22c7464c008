// Names: a names reply of 10,000 participants in 200 "353" lines and its "366", from a
// server through the line handler into the real main window's participant menu (its first
// names and how many more) and count, against the same reply with a main window that shows
// nothing.
#include "bench_client.h"
#include "bench_window.h"
#include "figures.h"
#include "frm_main.h"
#include "frm_menu.h"
#include "memory_budget.h"
#include "scripted_server.h"

#include <QAction>
#include <QLabel>

#include <benchmark/benchmark.h>

namespace {

constexpr int NAMES = 10000;
constexpr int LISTED = memory_budget::ROSTER_MENU_NAMES;
constexpr int LINES = 200;
constexpr int REPLY_TIMEOUT_MS = 120000;

QString participant(int round, int i)
{
    return QStringLiteral("p%1_%2").arg(round).arg(i, 5, 10, QChar(u'0'));
}

// Two replies of different names, so that each round's end can be told from the last.
QByteArray names_reply(int round)
{
    QByteArray bytes;
    for (int line = 0, i = 0; line < LINES; ++line) {
        bytes += ":irc.bench 353 bench = #tekuri_bench :";
        for (const int end = (line + 1) * NAMES / LINES; i < end; ++i)
            bytes += participant(round, i).toLatin1() + ' ';
        bytes += "\r\n";
    }
    return bytes + ":irc.bench 366 bench #tekuri_bench :End of NAMES list\r\n";
}

// The joined client, with the real main window over its session or none.
struct NamesClient
{
    explicit NamesClient(bool with_window) : with_window(with_window)
    {
        if (with_window)
            window = std::make_unique<BenchMainWindow>(client);
    }

    // Whether the reply of the round is shown: the menu's names, the entry for the rest and
    // the count, or the roster.
    bool shown(int round)
    {
        const QString last = participant(round, NAMES - 1);
        if (with_window) {
            const FrmMain& main = window->main;
            const QList<QAction*>& entries = main.menu()->sankasya_ary;
            return entries.size() == LISTED + 1 &&
                   entries[LISTED - 1]->text() == participant(round, LISTED - 1) &&
                   entries.last()->text() == QStringLiteral("ほか %1 人").arg(NAMES - LISTED) &&
                   main.lblNinzu->text() == QString::number(NAMES);
        }
        ModMain& state = client.state;
        return state.member_list.count() == NAMES && state.member_list.value(NAMES - 1) == last;
    }

    bool with_window;
    BenchClient client;
    std::unique_ptr<BenchMainWindow> window;
};

void names_reply_run(benchmark::State& st, bool with_window)
{
    ScriptedServer server;
    NamesClient names(with_window);
    if (!names.client.join(server.port())) {
        st.SkipWithError("the client did not join");
        return;
    }
    const QByteArray replies[2] = {names_reply(0), names_reply(1)};
    int round = 0;
    for (auto _ : st) {
        round = 1 - round;
        server.stream(replies[round]);
        if (!BenchClient::run_until([&] { return names.shown(round); }, REPLY_TIMEOUT_MS)) {
            st.SkipWithError("the names reply was not shown");
            break;
        }
    }
}

void BM_names_reply_window(benchmark::State& st)
{
    names_reply_run(st, true);
}

void BM_names_reply_no_window(benchmark::State& st)
{
    names_reply_run(st, false);
}

BENCHMARK(BM_names_reply_window)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_names_reply_no_window)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

void names_figures(const Timings& ms, Summary& summary)
{
    const auto window = ms.find("BM_names_reply_window");
    const auto alone = ms.find("BM_names_reply_no_window");
    if (window == ms.end())
        return;
    summary.add("names reply of 10000: %.0f ms", window->second);
    if (alone != ms.end())
        summary.add("names reply vs without the window: %.1fx", window->second / alone->second);
}
