#pragma once

#include "figures.h"
#include "x_map_watcher.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A private X screen (Xvfb) and a watcher of its windows, from start() until destruction.
class DesktopSession
{
public:
    static constexpr int TIMEOUT_MS = 15000;

    DesktopSession();
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // The programs missing for a session, or empty.
    static QString missing_programs();
    bool start();
    XMapWatcher& watcher() { return *m_watcher; }
    // The environment that puts a program on this screen.
    QProcessEnvironment environment() const;
    // Gives the window the keyboard focus and presses the key there, through xdotool.
    bool press_key(unsigned long window, const QString& key);

private:
    QProcess m_xvfb;
    QString m_display;
    std::unique_ptr<XMapWatcher> m_watcher;
};

// A copy of a program in a temporary folder of its own, with a settei.ini beside it when
// settings are given, so that nothing the program writes lands in the build folder.
class CopiedProgram
{
public:
    CopiedProgram(const QString& executable, const QByteArray& settings = {});
    ~CopiedProgram();
    CopiedProgram(const CopiedProgram&) = delete;
    CopiedProgram& operator=(const CopiedProgram&) = delete;

    // Starts the copy; false when it cannot run.
    bool start(const QProcessEnvironment& environment, const QStringList& arguments = {});
    // Kills it and waits for its end.
    void stop();
    bool running() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }

private:
    QTemporaryDir m_folder;
    QString m_program;
    QProcess m_process;
};

void startup_figures(DesktopSession& session, Summary& summary);
void idle_figures(DesktopSession& session, Summary& summary);
