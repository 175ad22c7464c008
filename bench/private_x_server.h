#pragma once

#include <QtGlobal>

// A private Xvfb for the whole run, started before the application: every window measured is
// on a real X server through Qt's xcb platform, as the user's is.
class PrivateXServer
{
public:
    PrivateXServer() = default;
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // Starts Xvfb and points DISPLAY and QT_QPA_PLATFORM at it; false when it cannot run.
    bool start();

private:
    qint64 m_pid = 0;
};

// The X server the windows of this run are on; 0 without one (offscreen).
qint64 x_server_pid();
