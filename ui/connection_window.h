#pragma once

#include <QString>

class QWidget;

// What the main window asks of the connection window.
class ConnectionWindow
{
public:
    virtual ~ConnectionWindow() = default;
    // The own nickname: the text of txtNick.
    virtual QString own_nick() const = 0;
    // txtChHead + txtChannel, read anew each time.
    virtual QString channel_name() const = 0;
    // The save switch chkSave.
    virtual bool save_checked() const = 0;
    // Queues a line for the server (early false).
    virtual void queue_line(const QString& line) = 0;
    // Bytes a picture payload may take for its line to be relayed whole.
    virtual int line_room() const = 0;
    // Lines waiting in the send queue.
    virtual int queued_lines() const = 0;
    // Back to the connection window: closes the socket, enables the inputs, shows the
    // connection window, hides the main window, stops the timer.
    virtual void disconnect() = 0;
    // The window that owns the main window.
    virtual QWidget* widget() = 0;
};
