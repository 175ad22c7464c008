#pragma once

#include "clock.h"
#include "connection.h"
#include "connection_window_link.h"
#include "event_pump.h"
#include "ini_file.h"
#include "main_window_link.h"
#include "tcp_line_socket.h"

#include <QTemporaryDir>
#include <QTimer>

#include <functional>

// The connection window as far as the connection logic asks: nick "bench" unless told
// otherwise, in "#tekuri_bench", saving off.
class BenchWindow : public ConnectionWindowLink
{
public:
    void show_warning(const QString& text) override { warnings.append(text); }
    void enable_change(bool) override {}
    void set_window_visible(bool) override {}
    void append_log(const QString&) override {}
    void stop_timer() override {}
    bool save_checked() const override { return false; }
    int selected_interval() const override { return interval; }
    QString nick() const override { return nick_text; }
    QString channel_head() const override { return QStringLiteral("#tekuri_"); }
    QString channel_word() const override { return QStringLiteral("bench"); }

    int interval = 1;
    QString nick_text = QStringLiteral("bench");
    QStringList warnings;
};

// The main window: channel messages go to on_recv.
class BenchMain : public MainWindowLink
{
public:
    void recv(const QString& nick, const QString& str) override
    {
        if (on_recv)
            on_recv(nick, str);
    }
    void set_status(const QString&) override {}
    void sankasya_list() override {}
    void show_member_count() override {}
    void show_main() override { m_visible = true; }
    void hide_main() override { m_visible = false; }
    bool main_visible() const override { return m_visible; }

    std::function<void(const QString&, const QString&)> on_recv;

private:
    bool m_visible = false;
};

// The client's connection logic on a real socket, the system clock and the 500 ms timer.
class BenchClient
{
public:
    static constexpr int TIMEOUT_MS = 10000;

    BenchClient();
    // The roster goes into member_list, as the program's shared state holds it.
    explicit BenchClient(SharedMap<int>& member_list);

    // Connects to 127.0.0.1 on the port and waits until the channel is joined; false on a
    // warning or time-out.
    bool join(quint16 port);
    // The same without waiting: many clients join at once; joined() tells when this one has.
    void start_join(quint16 port);
    // In the channel, without a warning.
    bool joined() const;
    // Lets events run until done() holds or timeout_ms pass; false on time-out.
    static bool run_until(const std::function<bool()>& done, int timeout_ms);

    BenchWindow window;
    BenchMain main;
    Connection& connection() { return m_connection; }

private:
    TcpLineSocket m_socket;
    SystemClock m_clock;
    QtEventPump m_pump;
    QTemporaryDir m_folder;
    IniFile m_settings{m_folder.path()};
    SharedMap<int> m_own_member_list;
    Connection m_connection;
    QTimer m_timer;
};
