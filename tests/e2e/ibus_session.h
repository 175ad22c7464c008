#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>

// A private ibus for one test: a session bus of its own and ibus-daemon on it, its settings,
// caches and address file in a temporary folder. A program given client_environment() types
// through it: keys pass unchanged until switch_on() selects the anthy engine, which then
// composes hiragana. Running from start() until destruction.
class IbusSession
{
public:
    IbusSession();
    ~IbusSession();
    IbusSession(const IbusSession&) = delete;
    IbusSession& operator=(const IbusSession&) = delete;

    // Whether dbus-daemon, ibus-daemon, ibus and the anthy engine are installed; tests skip
    // without them.
    static bool available();
    // Starts the bus and the daemon and waits until the daemon knows the anthy engine; false
    // with failure() set.
    bool start();
    // Selects anthy, as a user turning the input method on; false with failure() set.
    bool switch_on();
    // The variables a Qt program needs besides its own to use this input method.
    QProcessEnvironment client_environment() const;
    // Why start() failed, with what the programs printed.
    const QString& failure() const { return m_failure; }

private:
    QString path(const QString& name) const;
    bool write_files();
    bool start_bus();
    bool start_daemon();
    bool wait_until(const std::function<bool()>& done, const QString& why);
    std::optional<QString> ibus(const QStringList& arguments);
    QProcessEnvironment daemon_environment() const;
    bool fail(const QString& why);

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_daemon;
    QString m_bus_address;
    QString m_failure;
};
