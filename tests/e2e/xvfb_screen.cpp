#include "xvfb_screen.h"

#include <QStandardPaths>
#include <QTest>

namespace {

constexpr int START_TIMEOUT_MS = 10000;
constexpr int STOP_TIMEOUT_MS = 5000;

} // namespace

XvfbScreen::XvfbScreen(int scale) : m_scale(scale)
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
}

XvfbScreen::~XvfbScreen()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(STOP_TIMEOUT_MS)) {
        m_process.kill();
        m_process.waitForFinished(STOP_TIMEOUT_MS);
    }
}

bool XvfbScreen::available()
{
    for (const char* program : {"Xvfb", "xdotool", "import"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return false;
    }
    return true;
}

bool XvfbScreen::start()
{
    const QString size = QStringLiteral("%1x%2x24").arg(WIDTH * m_scale).arg(HEIGHT * m_scale);
    // -displayfd 1: Xvfb takes the first free display and writes its number to stdout.
    // -noreset: by default the server resets whenever its last client leaves, refusing
    // connections for a moment and forgetting keys added to its keymap; every xdotool call
    // is such a client.
    m_process.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                     QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                     QStringLiteral("0"), size});
    if (!m_process.waitForStarted(START_TIMEOUT_MS)) {
        m_failure = QStringLiteral("cannot run Xvfb: ") + m_process.errorString();
        return false;
    }
    const bool announced = QTest::qWaitFor(
        [this] { return m_process.canReadLine() || m_process.state() != QProcess::Running; },
        START_TIMEOUT_MS);
    if (!announced || !m_process.canReadLine()) {
        m_failure = QStringLiteral("Xvfb did not start:\n") +
                    QString::fromLocal8Bit(m_process.readAllStandardError());
        return false;
    }
    m_display = QLatin1Char(':') + QString::fromLatin1(m_process.readLine().trimmed());
    return true;
}

QProcessEnvironment XvfbScreen::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The scenarios read the Japanese texts whatever the developer's locale; one that wants
    // another language sets LANG.
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // A session bus that cannot exist: the program never reaches the developer's keyring, and
    // D-Bus never autolaunches a bus (and a keyring on it) for this display; it keeps the
    // passwords for the run, as on a desktop without a keyring.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=/dev/null/no-bus"));
    return env;
}
