#pragma once

#include "session_views.h"

#include <QStringList>

#include <functional>

// The main window as the session tells it: the status lines, whether it is open, and each
// picture of someone else filed.
class RecordingChannelView : public ChannelView
{
public:
    void show_main() override { shown = true; }
    void hide_main() override { shown = false; }
    void identity_changed() override { ++identity_changes; }
    void set_status(const QString& text) override { statuses.append(text); }
    void sankasya_list() override {}
    void show_member_count() override {}
    void view_changed(int) override {}
    void scroll_changed() override {}
    void picture_arrived() override
    {
        if (on_arrival)
            on_arrival();
    }

    QStringList statuses;
    bool shown = false;
    int identity_changes = 0;
    std::function<void()> on_arrival;
};

// The connection window as the session tells it: the warnings; no certificate is trusted.
class RecordingConnectionView : public ConnectionView
{
public:
    void show_warning(const QString& text) override { warnings.append(text); }
    void enable_change(bool) override {}
    void set_window_visible(bool) override {}
    void append_log(const QString&) override {}
    void stop_timer() override {}
    void ask_for_nick() override {}
    bool trust_certificate(const QString&) override { return false; }
    bool send_password_in_clear(const QString&) override { return false; }

    QStringList warnings;
};
