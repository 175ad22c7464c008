// Reception: a server streams picture lines to a joined client as fast as the socket takes
// them; the client's CPU time to file every picture, three views redrawn at each filing,
// against the CPU time of merely reading the same bytes and splitting them into lines.
#include "bench_client.h"
#include "figures.h"
#include "history_views.h"
#include "picture_saver.h"
#include "proc_stats.h"
#include "reception.h"
#include "sample_pictures.h"
#include "scripted_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr int PICTURES = 2000;
constexpr int CHUNKS_PER_PICTURE = 5;
constexpr int CHUNK_POOL = 500;
constexpr int VIEWS = 3;
constexpr int STREAM_TIMEOUT_MS = 30000;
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

// The client as the program wires it, without the widgets that show the views.
struct ReceivingClient
{
    ReceivingClient()
    {
        startup(state, [] {});
        state.view_count = VIEWS;
        views.view_change();
        client.main.on_recv = [this](const QString& nick, const QString& str) {
            reception.recv(nick, str);
        };
    }

    ModMain state;
    history::HistoryViews views{state};
    SystemClock clock;
    QTemporaryDir folder;
    history::PictureSaver saver{folder.path(), clock};
    history::Reception reception{
        state, views, saver, clock, [] { return false; }, [](const QString&) {}};
    BenchClient client;
};

// CPU seconds of this thread for the client to file every picture; negative on failure,
// with the reason in failure.
double client_seconds(const QByteArray& bytes, QByteArray& failure)
{
    ScriptedServer server;
    ReceivingClient receiver;
    if (!receiver.client.join(server.port())) {
        failure = "the client did not join";
        return -1;
    }
    const double start = proc_stats::thread_cpu_seconds();
    server.stream(bytes);
    const bool filed = BenchClient::run_until(
        [&] { return receiver.state.pic_store.count() == PICTURES; }, STREAM_TIMEOUT_MS);
    const double seconds = proc_stats::thread_cpu_seconds() - start;
    if (!filed) {
        failure = QByteArray::number(receiver.state.pic_store.count()) + " of " +
                  QByteArray::number(PICTURES) + " pictures filed in " +
                  QByteArray::number(STREAM_TIMEOUT_MS / 1000) + " s";
        return -1;
    }
    return seconds;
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

// Reads until line_count lines have been split off; false on time-out or a closed socket.
bool read_lines(int fd, qint64 line_count)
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
            line_bytes += qint64(rest.substr(0, end).size());
            ++lines;
            rest.remove_prefix(end + 2);
        }
        partial.erase(0, partial.size() - rest.size());
    }
    return lines == line_count && line_bytes > 0;
}

// CPU seconds of this thread to read the same bytes and split them; negative on failure.
double bound_seconds(const QByteArray& bytes, qint64 line_count)
{
    ScriptedServer server;
    const int fd = connect_to(server.port());
    if (fd < 0)
        return -1;
    const double start = proc_stats::thread_cpu_seconds();
    server.stream(bytes);
    const bool read = read_lines(fd, line_count);
    const double seconds = proc_stats::thread_cpu_seconds() - start;
    ::close(fd);
    return read ? seconds : -1;
}

} // namespace

void reception_figures(Summary& summary)
{
    qint64 line_count = 0;
    const QByteArray bytes = picture_lines(line_count);
    const double bound = bound_seconds(bytes, line_count);
    QByteArray failure;
    const double client = client_seconds(bytes, failure);
    std::printf("reception: %lld lines, %lld bytes; client %.3f s, read+split %.4f s of CPU\n",
                static_cast<long long>(line_count), static_cast<long long>(bytes.size()), client,
                bound);
    if (client <= 0) {
        summary.add("reception pictures per cpu second: failed, %s", failure.constData());
        return;
    }
    summary.add("reception pictures per cpu second: %.0f", PICTURES / client);
    if (bound > 0)
        summary.add("reception vs read+split bound: %.1fx", client / bound);
}
