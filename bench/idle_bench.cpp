// Idle cost: CPU time over one minute of the client joined to a channel where nothing
// happens (its 20 ms tick and 500 ms timer run), against a bare Qt window with one 20 ms
// timer, both on the same screen over the same minute.
#include "desktop.h"
#include "ngircd_server.h"
#include "proc_stats.h"

#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int IDLE_MS = 60000;
// Lets the windows finish showing and the join settle before the minute starts.
constexpr int SETTLE_MS = 2000;
const QString CONNECTION_TITLE = QStringLiteral("テクリチャット接続画面");
const QString MAIN_TITLE = QStringLiteral("#tekuri_bench - テクリチャット");
const QString BARE_TITLE = QStringLiteral("bare qt window");

QByteArray settings(quint16 port)
{
    return QStringLiteral("[settei]\r\nSERVER=127.0.0.1\r\nPORT=%1\r\nNICK=idler\r\n"
                          "CHANNEL=bench\r\nSAVE=0\r\nBETWEEN=1\r\n")
        .arg(port)
        .toLatin1();
}

void wait_ms(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Starts the client and presses its connect button; true once the main window is shown.
bool join(DesktopSession& session, CopiedProgram& client)
{
    session.watcher().drain();
    if (!client.start(session.environment()))
        return false;
    const XMapWatcher::Mapped connection =
        session.watcher().wait_mapped(CONNECTION_TITLE, DesktopSession::TIMEOUT_MS);
    return connection.seconds >= 0 &&
           session.press_key(connection.window, QStringLiteral("Return")) &&
           session.watcher().wait_mapped(MAIN_TITLE, DesktopSession::TIMEOUT_MS).seconds >= 0;
}

bool show_bare(DesktopSession& session, CopiedProgram& bare)
{
    session.watcher().drain();
    return bare.start(session.environment()) &&
           session.watcher().wait_mapped(BARE_TITLE, DesktopSession::TIMEOUT_MS).seconds >= 0;
}

} // namespace

void idle_figures(DesktopSession& session, Summary& summary)
{
    NgircdServer server;
    if (!server.start()) {
        std::printf("idle cost skipped: %s\n", qPrintable(server.failure()));
        return;
    }
    CopiedProgram client(QStringLiteral(TEKURICHAT_PATH), settings(server.port()));
    CopiedProgram bare(QStringLiteral(BARE_WINDOW_PATH));
    if (!join(session, client) || !show_bare(session, bare)) {
        std::printf("idle cost: the client did not join or a window did not appear\n");
        return;
    }
    wait_ms(SETTLE_MS);
    const double client_before = proc_stats::process_cpu_seconds(client.pid());
    const double bare_before = proc_stats::process_cpu_seconds(bare.pid());
    wait_ms(IDLE_MS);
    const double client_cpu = proc_stats::process_cpu_seconds(client.pid()) - client_before;
    const double bare_cpu = proc_stats::process_cpu_seconds(bare.pid()) - bare_before;
    if (!client.running() || !bare.running() || client_before < 0 || bare_before < 0) {
        std::printf("idle cost: a program ended during the minute\n");
        return;
    }
    std::printf("idle: client %.3f s, bare qt window %.3f s of CPU in %d s\n", client_cpu, bare_cpu,
                IDLE_MS / 1000);
    const double ratio = client_cpu / bare_cpu;
    summary.add("idle cpu vs bare qt window: %.2fx%s", ratio, goal_note(ratio <= 1.2, "<= 1.2x"));
}
