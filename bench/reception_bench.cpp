// Reception: a server streams picture lines to a joined client as fast as the socket takes
// them; the client's CPU time to file every picture, three views redrawn at each filing,
// through the library alone and through the real main window, against the CPU time of
// merely reading the same bytes and splitting them into lines (and decoding them), and the
// library with its history store open against the same without one.
#include "bench_client.h"
#include "bench_window.h"
#include "cp932.h"
#include "figures.h"
#include "proc_stats.h"
#include "sample_pictures.h"
#include "scripted_server.h"
#include "work_cpu.h"

#include <QGuiApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr int PICTURES = 2000;
constexpr int CHUNKS_PER_PICTURE = 5;
constexpr int CHUNK_POOL = 500;
constexpr int VIEWS = 3;
constexpr int STREAM_TIMEOUT_MS = 30000;
constexpr int ROUNDS = 3;
const QByteArray PREFIX = ":painter!p@127.0.0.1 PRIVMSG #tekuri_bench :";

// Every picture is five chunks and its end marker, each on a PRIVMSG line.
QByteArray picture_lines(qint64& line_count)
{
    const QStringList pool = sample::stroke_chunks(CHUNK_POOL);
    QByteArray bytes;
    line_count = 0;
    for (int p = 0; p < PICTURES; ++p) {
        for (int c = 0; c < CHUNKS_PER_PICTURE; ++c)
            bytes += PREFIX + pool[(p * CHUNKS_PER_PICTURE + c) % CHUNK_POOL].toLatin1() + "\r\n";
        bytes += PREFIX + "!DRAW\r\n";
        line_count += CHUNKS_PER_PICTURE + 1;
    }
    return bytes;
}

// The real main window over the client's session, shown so that it paints as the user's
// window does.
struct WindowClient
{
    WindowClient()
    {
        window = std::make_unique<BenchMainWindow>(client);
        paints = std::make_unique<PaintCounter>(window->main);
    }

    BenchClient client;
    std::unique_ptr<BenchMainWindow> window;
    std::unique_ptr<PaintCounter> paints;
};

// CPU seconds of one client's run: its work in all, its main thread, the X server's part.
struct Cpu
{
    double all = -1;
    double main_thread = -1;
    double x_server = -1;
};

// CPU seconds for the client to file every picture: all its threads and the X server's work
// for its windows; negative on failure, with the reason in failure.
Cpu client_seconds(BenchClient& client, const QByteArray& bytes, QByteArray& failure)
{
    ScriptedServer server;
    if (!client.join(server.port())) {
        failure = "the client did not join";
        return {};
    }
    const double start = proc_stats::thread_cpu_seconds();
    const WorkCpu work(&server);
    server.stream(bytes);
    const bool filed = BenchClient::run_until(
        [&] { return client.state.pic_store.count() == PICTURES; }, STREAM_TIMEOUT_MS);
    const Cpu cpu{work.seconds(), proc_stats::thread_cpu_seconds() - start,
                  work.x_server_seconds()};
    if (!filed) {
        failure = QByteArray::number(client.state.pic_store.count()) + " of " +
                  QByteArray::number(PICTURES) + " pictures filed in " +
                  QByteArray::number(STREAM_TIMEOUT_MS / 1000) + " s";
        return {};
    }
    return cpu;
}

int connect_to(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads until line_count lines have been split off, decoding each when asked; false on
// time-out or a closed socket.
bool read_lines(int fd, qint64 line_count, bool decode)
{
    constexpr int READ_POLL_MS = 100;
    const double deadline = proc_stats::now_seconds() + STREAM_TIMEOUT_MS / 1000.0;
    static char buffer[64 * 1024];
    std::string partial;
    qint64 lines = 0;
    qint64 line_bytes = 0;
    while (lines < line_count && proc_stats::now_seconds() < deadline) {
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, READ_POLL_MS) <= 0)
            continue;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        partial.append(buffer, got);
        std::string_view rest(partial);
        for (std::size_t end; (end = rest.find("\r\n")) != std::string_view::npos;) {
            const std::string_view line = rest.substr(0, end);
            line_bytes +=
                decode ? cp932::decode(QByteArray::fromRawData(line.data(), qsizetype(line.size())))
                             .size()
                       : qint64(line.size());
            ++lines;
            rest.remove_prefix(end + 2);
        }
        partial.erase(0, partial.size() - rest.size());
    }
    return lines == line_count && line_bytes > 0;
}

// CPU seconds of this thread to read the same bytes and split them (and decode them);
// negative on failure.
double bound_seconds(const QByteArray& bytes, qint64 line_count, bool decode)
{
    ScriptedServer server;
    const int fd = connect_to(server.port());
    if (fd < 0)
        return -1;
    const double start = proc_stats::thread_cpu_seconds();
    server.stream(bytes);
    const bool read = read_lines(fd, line_count, decode);
    const double seconds = proc_stats::thread_cpu_seconds() - start;
    ::close(fd);
    return read ? seconds : -1;
}

// The least CPU seconds of each over the rounds, negative when a run failed.
struct Measured
{
    double bound = 0;
    double decoding_bound = 0;
    double library = 0;
    double without_store = 0;
    double window = 0;
    Cpu window_parts;
    QByteArray library_failure;
    QByteArray without_store_failure;
    QByteArray window_failure;
    int view_paints = 0;
    int scroll_bar_paints = 0;
};

double least(double so_far, double run, int round)
{
    if (round == 0)
        return run;
    return so_far < 0 || run < 0 ? -1 : std::min(so_far, run);
}

// Each measured in turns, so that a burst of other work on the machine counts against none
// of them alone.
Measured measure(const QByteArray& bytes, qint64 line_count)
{
    Measured m;
    for (int round = 0; round < ROUNDS; ++round) {
        m.bound = least(m.bound, bound_seconds(bytes, line_count, false), round);
        m.decoding_bound = least(m.decoding_bound, bound_seconds(bytes, line_count, true), round);
        BenchClient library;
        m.library = least(m.library, client_seconds(library, bytes, m.library_failure).all, round);
        BenchClient bare(QStringLiteral("bench"), BenchClient::VIEWS, false);
        m.without_store =
            least(m.without_store, client_seconds(bare, bytes, m.without_store_failure).all, round);
        WindowClient window;
        const Cpu shown = client_seconds(window.client, bytes, m.window_failure);
        if (round == 0 || (shown.all >= 0 && shown.all < m.window)) {
            m.window_parts = shown;
            m.view_paints = window.paints->views;
            m.scroll_bar_paints = window.paints->scroll_bar;
        }
        m.window = least(m.window, shown.all, round);
    }
    return m;
}

void window_figures(const Measured& m, Summary& summary)
{
    const QByteArray platform = QGuiApplication::platformName().toLatin1();
    if (m.window <= 0) {
        summary.add("reception cpu per picture (window, %s): failed, %s", platform.constData(),
                    m.window_failure.constData());
        return;
    }
    std::printf("reception window (%s): %.0f µs per picture in all, %.0f µs of it on the main "
                "thread, %.0f µs in the X server\n",
                platform.constData(), m.window / PICTURES * 1e6,
                m.window_parts.main_thread / PICTURES * 1e6,
                m.window_parts.x_server / PICTURES * 1e6);
    summary.add("reception cpu per picture (window, %s, all threads + X server): %.0f µs",
                platform.constData(), m.window / PICTURES * 1e6);
    if (m.library > 0) {
        const double ratio = m.window / m.library;
        summary.add("reception window (%s) vs library: %.2fx%s", platform.constData(), ratio,
                    goal_note(ratio <= 1.2, "<= 1.2x"));
    }
    if (m.decoding_bound > 0) {
        const double ratio = m.window / m.decoding_bound;
        summary.add("reception window vs read+split+decode bound: %.1fx%s", ratio,
                    goal_note(ratio <= 100, "<= 100x"));
    }
}

void store_figures(const Measured& m, Summary& summary)
{
    if (m.without_store <= 0) {
        summary.add("reception with history store vs without: failed, %s",
                    m.without_store_failure.constData());
        return;
    }
    if (m.library > 0) {
        const double ratio = m.library / m.without_store;
        summary.add("reception with history store vs without: %.1fx%s", ratio,
                    goal_note(ratio <= 1.2, "<= 1.2x"));
    }
}

} // namespace

void reception_figures(Summary& summary)
{
    qint64 line_count = 0;
    const QByteArray bytes = picture_lines(line_count);
    const Measured m = measure(bytes, line_count);
    std::printf("reception: %lld lines, %lld bytes; least of %d rounds: library %.3f s "
                "(without history store %.3f s), window %.3f s (%d view and %d scroll bar "
                "paints), read+split %.4f s, read+split+decode %.4f s of CPU (client: all "
                "threads and the X server)\n",
                static_cast<long long>(line_count), static_cast<long long>(bytes.size()), ROUNDS,
                m.library, m.without_store, m.window, m.view_paints, m.scroll_bar_paints, m.bound,
                m.decoding_bound);
    if (m.library <= 0)
        summary.add("reception pictures per cpu second: failed, %s", m.library_failure.constData());
    else
        summary.add("reception pictures per cpu second: %.0f", PICTURES / m.library);
    if (m.library > 0 && m.bound > 0)
        summary.add("reception vs read+split bound: %.1fx", m.library / m.bound);
    window_figures(m, summary);
    store_figures(m, summary);
}
