#pragma once

#include "connection_window_link.h"
#include "main_window_link.h"

#include <QStringList>

#include <functional>
#include <utility>

// The connection window as the connection logic sees it, noting every call in a journal.
class RecordingWindow : public ConnectionWindowLink
{
public:
    explicit RecordingWindow(QStringList& journal) : m_journal(journal) {}

    void show_warning(const QString& text) override
    {
        messages.append(text);
        m_journal.append("message " + text);
        // A real box runs an event loop until the user closes it.
        if (while_shown)
            while_shown();
    }
    void enable_change(bool ena) override
    {
        enabled = ena;
        m_journal.append(ena ? "enable_change true" : "enable_change false");
    }
    void set_window_visible(bool shown) override
    {
        visible = shown;
        m_journal.append(shown ? "window shown" : "window hidden");
    }
    void append_log(const QString& line) override { log.append(line); }
    void stop_timer() override
    {
        timer_running = false;
        m_journal.append("timer stopped");
    }
    void ask_for_nick() override { m_journal.append("nick asked for"); }
    bool save_checked() const override { return save; }
    int selected_interval() const override { return interval; }
    QString nick() const override { return nick_text; }
    QString channel_head() const override { return QStringLiteral("#tekuri_"); }
    QString channel_word() const override { return word; }
    bool reconnects() const override { return reconnecting; }
    void reconnect_after(const QString& reason) override
    {
        drops.append(reason);
        m_journal.append("reconnect after " + reason);
    }

    QString nick_text = QStringLiteral("me");
    QString word = QStringLiteral("free");
    bool save = false;
    int interval = 6;
    // Whether drops are mended by connecting again, and the drops told so far.
    bool reconnecting = false;
    QStringList drops;
    QStringList messages;
    QStringList log;
    bool enabled = true;
    bool visible = true;
    // The 500 ms timer, running since the connect button.
    bool timer_running = true;
    // What happens while a warning box is open.
    std::function<void()> while_shown;

private:
    QStringList& m_journal;
};

// The main window as the connection logic sees it.
class RecordingMain : public MainWindowLink
{
public:
    explicit RecordingMain(QStringList& journal) : m_journal(journal) {}

    void recv(const QString& nick, const QString& str, const QDateTime& sent_at) override
    {
        received.append({nick, str});
        sent_times.append(sent_at);
        if (after_recv)
            after_recv();
    }
    void set_status(const QString& text) override { statuses.append(text); }
    void identity_changed() override { ++identity_changes; }
    void rename_sender(const QString& old_nick, const QString& new_nick) override
    {
        renames.append(old_nick + u' ' + new_nick);
    }
    void sankasya_list() override { ++roster_rebuilds; }
    void show_member_count() override { ++count_updates; }
    void show_main() override
    {
        visible = true;
        m_journal.append("main shown");
    }
    void hide_main() override
    {
        visible = false;
        m_journal.append("main hidden");
    }

    QList<std::pair<QString, QString>> received;
    // The server's time of each received text, invalid where it gave none.
    QList<QDateTime> sent_times;
    QStringList statuses;
    int roster_rebuilds = 0;
    int count_updates = 0;
    int identity_changes = 0;
    QStringList renames;
    bool visible = false;
    // Runs after each recv is recorded.
    std::function<void()> after_recv;

private:
    QStringList& m_journal;
};
