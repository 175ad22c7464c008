/*
 * Runs a scripted IRC peer for one loopback client: the constructor opens the listener and starts
 * a thread that accepts, then alternates reading and writing under poll. Lines read are
 * time-stamped, recorded and answered, and the answers go through the same queue as bytes that
 * other threads hand in. One mutex guards that queue, the piece generator and the recorded
 * arrivals; the partial line and the nick belong to the serving thread alone.
 */
#include "scripted_server.h"

#include "proc_stats.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr int POLL_MS = 5;
constexpr qsizetype READ_SIZE = 64 * 1024;
const QByteArray SERVER = ":bench.server ";

} // namespace

ScriptedServer::ScriptedServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // If any of the three calls fails, the port stays 0.
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(m_listener, 1) == 0 &&
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

ScriptedServer::~ScriptedServer()
{
    m_stop = true;
    // Joining comes before closing, so the thread never polls a closed descriptor; its poll
    // timeout lets it notice the stop flag.
    m_thread.join();
    if (m_client >= 0)
        ::close(m_client);
    ::close(m_listener);
}

void ScriptedServer::stream(const QByteArray& bytes)
{
    std::lock_guard lock(m_mutex);
    m_pending += bytes;
}

void ScriptedServer::stream_from(std::function<QByteArray()> next)
{
    std::lock_guard lock(m_mutex);
    m_next = std::move(next);
}

bool ScriptedServer::streamed()
{
    std::lock_guard lock(m_mutex);
    // With a generator set this stays false until the generator has returned an empty piece, even
    // when all bytes so far are out.
    return m_written == m_pending.size() && !m_next;
}

std::vector<ScriptedServer::Arrival> ScriptedServer::arrivals()
{
    std::lock_guard lock(m_mutex);
    return m_arrivals;
}

double ScriptedServer::cpu_seconds() const
{
    const qint64 thread = m_thread_id;
    // The id is 0 until the thread has started running.
    return thread == 0 ? 0 : std::max(0.0, proc_stats::task_cpu_seconds(thread));
}

void ScriptedServer::serve()
{
    m_thread_id = proc_stats::current_thread_id();
    if (!accept_client())
        return;
    while (!m_stop) {
        pollfd client{m_client, POLLIN, 0};
        {
            std::lock_guard lock(m_mutex);
            // POLLOUT is requested only when there is something to send; an idle socket is nearly
            // always writable, and poll would return at once and spin.
            if (m_written < m_pending.size() || m_next)
                client.events |= POLLOUT;
        }
        if (::poll(&client, 1, POLL_MS) <= 0)
            continue;
        if ((client.revents & (POLLIN | POLLHUP | POLLERR)) && !read_lines())
            return;
        if ((client.revents & POLLOUT) && !write_pending())
            return;
    }
}

bool ScriptedServer::accept_client()
{
    while (!m_stop) {
        pollfd listener{m_listener, POLLIN, 0};
        if (::poll(&listener, 1, POLL_MS) <= 0)
            continue;
        m_client = ::accept(m_listener, nullptr, nullptr);
        if (m_client < 0)
            return false;
        ::fcntl(m_client, F_SETFL, ::fcntl(m_client, F_GETFL) | O_NONBLOCK);
        return true;
    }
    return false;
}

bool ScriptedServer::read_lines()
{
    char buffer[READ_SIZE];
    const ssize_t got = ::read(m_client, buffer, sizeof buffer);
    if (got < 0)
        return errno == EAGAIN || errno == EINTR;
    if (got == 0)
        return false;
    // One time stamp serves every line completed by this read.
    const double seconds = proc_stats::now_seconds();
    m_partial.append(buffer, got);
    qsizetype start = 0;
    // With "NICK a\r\nUSER" buffered, end is 6 and start becomes 8; "USER" then stays for the next
    // read to complete.
    for (qsizetype end; (end = m_partial.indexOf("\r\n", start)) >= 0; start = end + 2) {
        const QByteArray line = m_partial.mid(start, end - start);
        {
            std::lock_guard lock(m_mutex);
            m_arrivals.push_back({seconds, line});
        }
        // Called after the lock is released, because stream() takes the same non-recursive mutex.
        answer(line);
    }
    m_partial.remove(0, start);
    return true;
}

bool ScriptedServer::write_pending()
{
    std::lock_guard lock(m_mutex);
    if (m_written == m_pending.size())
        refill();
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. A short write only
    // advances m_written.
    const ssize_t put = ::send(m_client, m_pending.constData() + m_written,
                               m_pending.size() - m_written, MSG_NOSIGNAL);
    if (put < 0)
        return errno == EAGAIN || errno == EINTR;
    m_written += put;
    return true;
}

// Called with everything queued written: the next piece replaces it.
void ScriptedServer::refill()
{
    if (!m_next)
        return;
    // Runs with m_mutex held, so the generator must not call stream() or other locking methods
    // here.
    m_pending = m_next();
    m_written = 0;
    if (m_pending.isEmpty())
        m_next = nullptr;
}

// NICK <nick>    /    USER <nick> 0 * :tekuri    /    JOIN #tekuri_<word>
void ScriptedServer::answer(const QByteArray& line)
{
    if (line.startsWith("NICK ")) {
        m_nick = line.mid(5);
    } else if (line.startsWith("USER ")) {
        stream(SERVER + "001 " + m_nick + " :Welcome\r\n" + SERVER + "376 " + m_nick +
               " :End of MOTD command\r\n");
    } else if (line.startsWith("JOIN ")) {
        stream(":" + m_nick + "!bench@127.0.0.1 JOIN :" + line.mid(5) + "\r\n");
    }
}
