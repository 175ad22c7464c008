#include "ibus_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

namespace {

constexpr int START_TIMEOUT_MS = 15000;
constexpr int CALL_TIMEOUT_MS = 5000;
constexpr int STOP_TIMEOUT_MS = 5000;
const QString ENGINE = QStringLiteral("anthy");

// The engine and the portal are not meant to be run by hand and live outside PATH.
QString helper_program(const QString& name)
{
    return QStandardPaths::findExecutable(
        name, {QStringLiteral("/usr/libexec"), QStringLiteral("/usr/lib/ibus")});
}

// Nothing but the ibus portal can be started on the bus: ibus-daemon will not run without it.
QString bus_config(const QString& socket_dir, const QString& service_dir)
{
    return QStringLiteral("<busconfig>\n"
                          "  <type>session</type>\n"
                          "  <listen>unix:dir=%1</listen>\n"
                          "  <servicedir>%2</servicedir>\n"
                          "  <policy context=\"default\">\n"
                          "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                          "    <allow eavesdrop=\"true\"/>\n"
                          "    <allow own=\"*\"/>\n"
                          "  </policy>\n"
                          "</busconfig>\n")
        .arg(socket_dir, service_dir);
}

QString portal_service()
{
    return QStringLiteral("[D-BUS Service]\nName=org.freedesktop.portal.IBus\nExec=%1\n")
        .arg(helper_program(QStringLiteral("ibus-portal")));
}

// anthy starts in Latin mode unless told otherwise.
const QString HIRAGANA_SETTINGS =
    QStringLiteral("[org/freedesktop/ibus/engine/anthy/common]\ninput-mode=0\n");

bool write_file(const QString& path, const QString& text)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(STOP_TIMEOUT_MS)) {
        process.kill();
        process.waitForFinished(STOP_TIMEOUT_MS);
    }
}

} // namespace

IbusSession::IbusSession()
{
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
}

IbusSession::~IbusSession()
{
    // The daemon takes its engine and the portal down with it; the bus goes last.
    stop(m_daemon);
    stop(m_bus);
}

bool IbusSession::available()
{
    for (const char* program : {"dbus-daemon", "ibus-daemon", "ibus"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return false;
    }
    return !helper_program(QStringLiteral("ibus-engine-anthy")).isEmpty() &&
           !helper_program(QStringLiteral("ibus-portal")).isEmpty();
}

bool IbusSession::start()
{
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder: ") + m_dir.errorString());
    return write_files() && start_bus() && start_daemon() &&
           wait_until(
               [this] {
                   return ibus({QStringLiteral("list-engine")})
                       .value_or(QString())
                       .contains(QStringLiteral(" anthy "));
               },
               QStringLiteral("ibus-daemon did not find the anthy engine"));
}

QProcessEnvironment IbusSession::client_environment() const
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("ibus"));
    environment.insert(QStringLiteral("IBUS_ADDRESS_FILE"), path(QStringLiteral("address")));
    return environment;
}

QString IbusSession::path(const QString& name) const
{
    return QDir(m_dir.path()).filePath(name);
}

bool IbusSession::write_files()
{
    const bool written =
        write_file(path(QStringLiteral("bus.conf")),
                   bus_config(m_dir.path(), path(QStringLiteral("services")))) &&
        write_file(path(QStringLiteral("services/org.freedesktop.portal.IBus.service")),
                   portal_service()) &&
        write_file(path(QStringLiteral("config/glib-2.0/settings/keyfile")), HIRAGANA_SETTINGS) &&
        QDir().mkpath(path(QStringLiteral("home")));
    return written || fail(QStringLiteral("cannot write into ") + m_dir.path());
}

bool IbusSession::start_bus()
{
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=") + path(QStringLiteral("bus.conf")),
                 QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted(CALL_TIMEOUT_MS))
        return fail(QStringLiteral("cannot run dbus-daemon: ") + m_bus.errorString());
    const bool announced = QTest::qWaitFor(
        [this] { return m_bus.canReadLine() || m_bus.state() != QProcess::Running; },
        START_TIMEOUT_MS);
    if (!announced || !m_bus.canReadLine())
        return fail(QStringLiteral("dbus-daemon did not start:\n") +
                    QString::fromLocal8Bit(m_bus.readAllStandardError()));
    m_bus_address = QString::fromLatin1(m_bus.readLine().trimmed());
    return true;
}

// No panel, no settings service, no emoji picker: the engine is all a test types through.
bool IbusSession::start_daemon()
{
    m_daemon.setProcessEnvironment(daemon_environment());
    m_daemon.start(QStringLiteral("ibus-daemon"),
                   {QStringLiteral("--single"), QStringLiteral("--emoji-extension=disable")});
    return m_daemon.waitForStarted(CALL_TIMEOUT_MS) ||
           fail(QStringLiteral("cannot run ibus-daemon: ") + m_daemon.errorString());
}

bool IbusSession::switch_on()
{
    return wait_until(
        [this] {
            ibus({QStringLiteral("engine"), ENGINE});
            return ibus({QStringLiteral("engine")}) == ENGINE;
        },
        QStringLiteral("ibus-daemon did not take the anthy engine"));
}

// The daemon takes a moment to come up and to find its engines.
bool IbusSession::wait_until(const std::function<bool()>& done, const QString& why)
{
    const bool happened = QTest::qWaitFor(
        [&] { return m_daemon.state() != QProcess::Running || done(); }, START_TIMEOUT_MS);
    if (!happened || m_daemon.state() != QProcess::Running)
        return fail(why + QStringLiteral(":\n") + QString::fromLocal8Bit(m_daemon.readAll()));
    return true;
}

// What the ibus command printed, or nothing when it did not finish in time.
std::optional<QString> IbusSession::ibus(const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(daemon_environment());
    process.start(QStringLiteral("ibus"), arguments);
    if (!process.waitForFinished(CALL_TIMEOUT_MS)) {
        process.kill();
        process.waitForFinished(CALL_TIMEOUT_MS);
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QProcessEnvironment IbusSession::daemon_environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The address file is named outright, so the daemon needs no display, and nothing of the
    // user's session is touched.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        environment.remove(QString::fromLatin1(name));
    // The engine is a Python program run by the first python3 on PATH, which must be the
    // system's, the one with the GObject bindings.
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin:") +
                                                   environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus_address);
    environment.insert(QStringLiteral("IBUS_ADDRESS_FILE"), path(QStringLiteral("address")));
    environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
    // Settings in a file of the folder, read by the engine without a settings service.
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    return environment;
}

bool IbusSession::fail(const QString& why)
{
    m_failure = why;
    return false;
}
