// The real programs on a private X screen: what start-up and idle cost are measured with.
#include "desktop.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>

namespace {

constexpr int STOP_TIMEOUT_MS = 5000;

} // namespace

DesktopSession::DesktopSession() = default;

DesktopSession::~DesktopSession()
{
    // The watcher goes first, while the X server it is connected to still runs.
    m_watcher.reset();
    if (m_xvfb.state() == QProcess::NotRunning)
        return;
    m_xvfb.terminate();
    if (!m_xvfb.waitForFinished(STOP_TIMEOUT_MS)) {
        m_xvfb.kill();
        m_xvfb.waitForFinished(STOP_TIMEOUT_MS);
    }
}

// Gives the names separated by a space, "Xvfb xdotool" when neither is on the search path.
QString DesktopSession::missing_programs()
{
    QStringList missing;
    for (const char* program : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            missing.append(QString::fromLatin1(program));
    }
    return missing.join(u' ');
}

bool DesktopSession::start()
{
    // -displayfd 1: Xvfb takes the first free display and writes its number to stdout.
    m_xvfb.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                  QStringLiteral("1024x768x24")});
    if (!m_xvfb.waitForStarted(TIMEOUT_MS))
        return false;
    // The number may arrive in pieces, so this waits for a whole line. The time limit applies to
    // each wait anew, not to the loop as a whole.
    while (!m_xvfb.canReadLine()) {
        if (!m_xvfb.waitForReadyRead(TIMEOUT_MS))
            return false;
    }
    // A line of "99" becomes the display name ":99".
    m_display = QLatin1Char(':') + QString::fromLatin1(m_xvfb.readLine().trimmed());
    m_watcher = std::make_unique<XMapWatcher>(m_display);
    return m_watcher->ok();
}

QProcessEnvironment DesktopSession::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    // Replaces an inherited value: the benchmark's own process may run with "offscreen", and a
    // program started with that would never map a window on this screen.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

bool DesktopSession::press_key(unsigned long window, const QString& key)
{
    QProcess xdotool;
    xdotool.setProcessEnvironment(environment());
    // One xdotool call does both steps in order; --sync holds the key back until the window has
    // the focus.
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window),
                   QStringLiteral("key"), key});
    // Also false when xdotool could not start; the kill below then has nothing to do.
    if (xdotool.waitForFinished(TIMEOUT_MS))
        return xdotool.exitCode() == 0;
    xdotool.kill();
    xdotool.waitForFinished();
    return false;
}

// m_folder is declared before m_program, so the folder exists when the path is built from it.
CopiedProgram::CopiedProgram(const QString& executable, const QByteArray& settings)
    : m_program(QDir(m_folder.path()).filePath(QFileInfo(executable).fileName()))
{
    QFile::copy(executable, m_program);
    if (!settings.isEmpty()) {
        QFile file(QDir(m_folder.path()).filePath(QStringLiteral("settei.ini")));
        if (file.open(QIODevice::WriteOnly))
            file.write(settings);
    }
    m_process.setWorkingDirectory(m_folder.path());
    // With both outputs sent to the null device, nothing piles up unread in this process while the
    // program runs.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
}

CopiedProgram::~CopiedProgram()
{
    // Ends the program before the members are destroyed, so the temporary folder is not removed
    // from under it.
    stop();
}

bool CopiedProgram::start(const QProcessEnvironment& environment, const QStringList& arguments)
{
    m_process.setProcessEnvironment(environment);
    m_process.start(m_program, arguments);
    return m_process.waitForStarted(DesktopSession::TIMEOUT_MS);
}

void CopiedProgram::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Killed without a request to close, so the program gets no chance to run its own shutdown. A
    // second call returns early above, which lets the destructor follow an explicit stop().
    m_process.kill();
    m_process.waitForFinished(STOP_TIMEOUT_MS);
}

void desktop_figures(Summary& summary)
{
    // A missing program or screen only skips these figures; the caller goes on with its other
    // scenarios.
    if (const QString missing = DesktopSession::missing_programs(); !missing.isEmpty()) {
        std::printf("start-up and idle cost skipped: %s missing\n", qPrintable(missing));
        return;
    }
    DesktopSession session;
    if (!session.start()) {
        std::printf("start-up and idle cost skipped: Xvfb did not start\n");
        return;
    }
    // Both measurements share one screen, which lasts until session leaves scope.
    startup_figures(session, summary);
    idle_figures(session, summary);
}
