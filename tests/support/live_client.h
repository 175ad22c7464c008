#pragma once

#include "connection.h"
#include "event_pump.h"
#include "ini_file.h"
#include "manual_clock.h"
#include "recording_links.h"
#include "tcp_line_socket.h"

#include <QTemporaryDir>
#include <QTest>

// The connection logic over a real socket and event loop, as "painter" in "#tekuri_live"
// at interval 1. The clock moves only when told, so the queue's pace is checked without
// measuring time.
struct LiveClient
{
    static constexpr int TIMEOUT_MS = 5000;

    LiveClient()
    {
        window.nick_text = QStringLiteral("painter");
        window.word = QStringLiteral("live");
        window.interval = 1;
        connection.set_main_window(&main);
    }

    // Ticks until the channel is joined and the main window shown; false when registration
    // failed or timed out.
    bool join(quint16 port)
    {
        connection.start_connect(QStringLiteral("127.0.0.1"), QString::number(port));
        const bool ended = QTest::qWaitFor(
            [this] {
                connection.tick();
                return connection.stat() == Stage::InChannel || !window.messages.isEmpty();
            },
            TIMEOUT_MS);
        return ended && window.messages.isEmpty();
    }

    QStringList journal;
    TcpLineSocket socket;
    ManualClock clock;
    QtEventPump pump;
    RecordingWindow window{journal};
    RecordingMain main{journal};
    QTemporaryDir folder;
    IniFile settings{folder.path()};
    SharedMap<int> member_list;
    Connection connection{socket, clock, pump, window, settings, member_list};
};
