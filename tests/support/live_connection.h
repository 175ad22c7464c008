#pragma once

#include "connection.h"
#include "event_pump.h"
#include "manual_clock.h"
#include "picture_string.h"
#include "recording_links.h"
#include "recording_question.h"
#include "tcp_line_socket.h"

#include <QTemporaryDir>
#include <QTest>

// A stroke and a text stamp with Japanese, then the end of the picture.
inline QStringList picture_pieces(int color)
{
    return {picture::stroke_header(color, 2, 10, 20) + picture::point_group(200, 100) +
                picture::point_group(30, 120),
            picture::text_segment(color, 40, 50, QStringLiteral("テクリ")), picture::END_MARKER};
}

// The connection logic over the real socket as nick in "#tekuri_" + word at interval 1,
// with a question that trusts certificates, its settings in settings_folder (a folder of its
// own when empty). The clock moves only when told, so the queue's pace does not depend on the
// machine.
struct LiveConnection
{
    static constexpr int TIMEOUT_MS = 15000;

    LiveConnection(const QString& nick, const QString& word, const QString& settings_folder = {})
        : settings(settings_folder.isEmpty() ? folder.path() : settings_folder)
    {
        window.nick_text = nick;
        window.word = word;
        window.interval = 1;
        connection.set_main_window(&main);
        connection.set_certificate_question(&question);
    }

    // Connects to 127.0.0.1 and ticks until the channel is joined or the user is told why
    // not; true when joined.
    bool join(quint16 port, bool tls = false, const Login& login = {})
    {
        const qsizetype told = window.messages.size();
        connection.start_connect(QStringLiteral("127.0.0.1"), QString::number(port), tls, login);
        const bool ended = QTest::qWaitFor(
            [&] {
                connection.tick();
                return connection.stat() == Stage::InChannel || window.messages.size() > told;
            },
            TIMEOUT_MS);
        return ended && connection.stat() == Stage::InChannel;
    }
    // Sends the pieces of a picture one by one, at the pace of the queue.
    void send(const QStringList& payloads)
    {
        for (const QString& payload : payloads)
            connection.DataSend(picture::privmsg_line(window.channel_name(), payload), false);
        while (!connection.lstQueue().isEmpty()) {
            clock.advance(1000);
            connection.tick();
        }
    }

    QStringList journal;
    TcpLineSocket socket;
    ManualClock clock;
    QtEventPump pump;
    RecordingWindow window{journal};
    RecordingMain main{journal};
    RecordingQuestion question;
    QTemporaryDir folder;
    IniFile settings;
    SharedMap<int> member_list;
    Connection connection{socket, clock, pump, window, settings, member_list};
};
