#pragma once

#include "connection.h"
#include "connection_window_link.h"
#include "event_pump.h"
#include "ini_file.h"
#include "main_window_link.h"
#include "manual_clock.h"
#include "recording_question.h"
#include "tcp_line_socket.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

// The connection window under a flood: how often each server message came.
class CountingWindow : public ConnectionWindowLink
{
public:
    void show_warning(const QString& text) override { warnings.append(text); }
    void enable_change(bool) override {}
    void set_window_visible(bool) override {}
    void append_log(const QString& line) override { ++logged[line]; }
    void stop_timer() override {}
    void ask_for_nick() override {}
    bool save_checked() const override { return false; }
    int selected_interval() const override { return 1; }
    QString nick() const override { return QStringLiteral("painter"); }
    QString channel_head() const override { return QStringLiteral("#tekuri_"); }
    QString channel_word() const override { return QStringLiteral("live"); }

    QStringList warnings;
    QHash<QString, qsizetype> logged;
};

// The main window under a flood: how often each channel message came.
class CountingMain : public MainWindowLink
{
public:
    void recv(const QString& nick, const QString& str, const QDateTime&) override
    {
        ++received[nick + u' ' + str];
    }
    void set_status(const QString&) override {}
    void sankasya_list() override {}
    void show_member_count() override {}
    void show_main() override {}
    void hide_main() override {}

    QHash<QString, qsizetype> received;
};

// The connection logic over a real socket and event loop, as "painter" in "#tekuri_live",
// with windows that keep nothing of a flood. The clock stands still, so nothing times out
// but the waits of the test.
struct FloodClient
{
    FloodClient()
    {
        connection.set_main_window(&main);
        connection.set_certificate_question(&question);
    }

    // Connects to 127.0.0.1 on port and ticks, as the 500 ms timer does but without pause,
    // until in the channel.
    bool join(quint16 port, bool tls, int timeout_ms)
    {
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [this] { connection.tick(); });
        ticker.start(1);
        connection.start_connect(QStringLiteral("127.0.0.1"), QString::number(port), tls);
        return wait_for([this] { return connection.stat() == Stage::InChannel; }, timeout_ms);
    }
    // Runs events until done holds; false on a warning, or once timeout_ms have passed, when
    // the connection is dropped so that a client stuck in its handling lets go.
    bool wait_for(const std::function<bool()>& done, int timeout_ms)
    {
        bool expired = false;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] {
            expired = true;
            connection.disconnect_server();
        });
        deadline.start(timeout_ms);
        while (!done() && !expired && window.warnings.isEmpty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return !expired && window.warnings.isEmpty();
    }

    TcpLineSocket socket;
    ManualClock clock;
    QtEventPump pump;
    CountingWindow window;
    CountingMain main;
    RecordingQuestion question;
    QTemporaryDir folder;
    IniFile settings{folder.path()};
    SharedMap<int> member_list;
    Connection connection{socket, clock, pump, window, settings, member_list};
};
