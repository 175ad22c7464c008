#pragma once

#include <QDateTime>
#include <QString>

// What the connection logic asks of the main window and its menus.
class MainWindowLink
{
public:
    virtual ~MainWindowLink() = default;
    // Hands one channel message text to the picture history; sent_at is the server's time of
    // it, invalid when the server gave none.
    virtual void recv(const QString& nick, const QString& str, const QDateTime& sent_at) = 0;
    // A sender's old and new nickname; a window keeping no pictures has nothing to do.
    virtual void rename_sender(const QString&, const QString&) {}
    // The server refused one of our lines to the channel.
    virtual void line_refused() {}
    // The own nickname changed: what shows it follows.
    virtual void identity_changed() {}
    // Writes the status line (lblStat).
    virtual void set_status(const QString& text) = 0;
    // Rebuilds the participant submenu and count from member_list.
    virtual void sankasya_list() = 0;
    // Shows the count of member_list alone, while a names reply is still coming.
    virtual void show_member_count() = 0;
    // Shows the main window owned by the connection window, loading it on first use.
    virtual void show_main() = 0;
    // Hides the main window.
    virtual void hide_main() = 0;
};
