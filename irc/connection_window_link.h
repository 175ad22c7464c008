#pragma once

#include <QString>

// What the connection logic asks of the connection window frmSock.
class ConnectionWindowLink
{
public:
    virtual ~ConnectionWindowLink() = default;
    // Shows a modal warning box titled with the window title, the text as plain text.
    virtual void show_warning(const QString& text) = 0;
    // Enables or disables the connection inputs; chkSave stays usable.
    virtual void enable_change(bool ena) = 0;
    // Shows or hides the connection window.
    virtual void set_window_visible(bool visible) = 0;
    // Appends one line to the server-message box Text1 and shows its end.
    virtual void append_log(const QString& line) = 0;
    // Stops the 500 ms timer Timer1.
    virtual void stop_timer() = 0;
    // Selects the nickname box for another nickname.
    virtual void ask_for_nick() = 0;
    // Whether chkSave is ticked.
    virtual bool save_checked() const = 0;
    // The selected send interval of cmbBetween, 1 to 10 seconds.
    virtual int selected_interval() const = 0;
    // The text of txtNick.
    virtual QString nick() const = 0;
    // The text of txtChHead.
    virtual QString channel_head() const = 0;
    // The text of txtChannel.
    virtual QString channel_word() const = 0;

    // Whether a drop in the channel is mended by connecting again rather than told in a box.
    virtual bool reconnects() const { return false; }
    // A drop the window mends: it connects again when its policy says, the main window open
    // meanwhile. reason says what happened, in the words of the box it replaces.
    virtual void reconnect_after(const QString& /*reason*/) {}

    // txtChHead followed by txtChannel, read anew each time.
    virtual QString channel_name() const { return channel_head() + channel_word(); }
};
