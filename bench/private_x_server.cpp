/*
 * Forks a child that becomes Xvfb and lets it choose a free display, whose number comes back
 * through a pipe. Only once that number has arrived are the environment variables set and the pid
 * published to x_server_pid(). The destructor terminates the child and waits for it, so no zombie
 * remains.
 */
#include "private_x_server.h"

#include <QByteArray>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

constexpr int START_TIMEOUT_MS = 15000;
qint64 running_pid = 0;

// The display number Xvfb writes to the pipe once it accepts clients; empty on failure.
QByteArray read_display(int fd)
{
    QByteArray display;
    while (!display.endsWith('\n')) {
        pollfd readable{fd, POLLIN, 0};
        char c = 0;
        // If Xvfb cannot be executed, the child's exit closes the last write end and read returns
        // 0, so failure shows without waiting out the timeout, which applies to each byte anew.
        if (::poll(&readable, 1, START_TIMEOUT_MS) <= 0 || ::read(fd, &c, 1) != 1)
            return {};
        display += c;
    }
    return display.trimmed();
}

} // namespace

qint64 x_server_pid()
{
    return running_pid;
}

bool PrivateXServer::start()
{
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0)
        return false;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::close(pipe_fds[0]);
        const QByteArray fd = QByteArray::number(pipe_fds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-nolisten", "tcp", "-screen", "0",
                 "1280x1024x24", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    const QByteArray display = pid > 0 ? read_display(pipe_fds[0]) : QByteArray();
    ::close(pipe_fds[0]);
    if (pid < 0)
        return false;
    // Stored before the display is checked, so that the destructor also ends a child that never
    // reported one.
    m_pid = pid;
    if (display.isEmpty())
        return false;
    ::setenv("DISPLAY", (':' + display).constData(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    running_pid = pid;
    return true;
}

PrivateXServer::~PrivateXServer()
{
    if (m_pid <= 0)
        return;
    ::kill(pid_t(m_pid), SIGTERM);
    ::waitpid(pid_t(m_pid), nullptr, 0);
    running_pid = 0;
}
