#pragma once

#include "certificate_question.h"

#include <QString>

// What the session tells the connection window: its inputs, its server messages and the
// warnings and questions to show.
class ConnectionView : public CertificateQuestion
{
public:
    // Shows a modal warning box titled with the window title, the text as plain text.
    virtual void show_warning(const QString& text) = 0;
    // Enables or disables the connection inputs; the save switch stays usable.
    virtual void enable_change(bool ena) = 0;
    // Shows or hides the connection window.
    virtual void set_window_visible(bool visible) = 0;
    // Appends one line to the server messages and shows its end.
    virtual void append_log(const QString& line) = 0;
    // Stops the 500 ms timer that drives ChatSession::tick.
    virtual void stop_timer() = 0;
    // Selects the nickname box: the server refused the nickname.
    virtual void ask_for_nick() = 0;
};

// What the session tells the main window: when to show, and what changed to repaint.
class ChannelView
{
public:
    virtual ~ChannelView() = default;
    // Shows the main window, loading it on first use.
    virtual void show_main() = 0;
    virtual void hide_main() = 0;
    // The own nickname or the channel changed while the window stays open.
    virtual void identity_changed() = 0;
    // Writes the status line.
    virtual void set_status(const QString& text) = 0;
    // Rebuilds the participant submenu and count from member_list.
    virtual void sankasya_list() = 0;
    // Shows the count of member_list alone, while a names reply is still coming.
    virtual void show_member_count() = 0;
    // The image of history view `view` changed.
    virtual void view_changed(int view) = 0;
    // The history's min, max or value changed.
    virtual void scroll_changed() = 0;
    // Someone else's picture was filed.
    virtual void picture_arrived() = 0;
};
