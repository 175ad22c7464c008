#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// A private X server (Xvfb) on a display number it picks itself, running from start() until
// destruction. Each client gets its own screen, so windows never overlap and the keyboard
// focus of one client never disturbs the other.
class XvfbScreen
{
public:
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 600;

    // A screen of WIDTH x HEIGHT times the scale, where windows scaled by it fit.
    explicit XvfbScreen(int scale = 1);
    ~XvfbScreen();
    XvfbScreen(const XvfbScreen&) = delete;
    XvfbScreen& operator=(const XvfbScreen&) = delete;

    // Whether Xvfb, xdotool and import are installed; tests skip without them.
    static bool available();
    // Starts the server and waits until it announces its display; false with failure() set.
    bool start();
    // The display name, ":N".
    const QString& display() const { return m_display; }
    // The calling process's environment with DISPLAY pointing at this screen, and a session bus
    // address that reaches no bus.
    QProcessEnvironment environment() const;
    const QString& failure() const { return m_failure; }

private:
    QProcess m_process;
    const int m_scale;
    QString m_display;
    QString m_failure;
};
