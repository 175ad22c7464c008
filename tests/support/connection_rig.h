#pragma once

#include "connection.h"
#include "fake_socket.h"
#include "ini_file.h"
#include "manual_clock.h"
#include "recording_links.h"
#include "scripted_pump.h"

#include <QTemporaryDir>

// A connection with fakes all round: a scripted socket whose sends complete during the wait,
// a manual clock, a scripted pump and recording windows.
struct ConnectionRig
{
    ConnectionRig()
    {
        pump.set_fallback([this] { socket.complete_send(); });
        connection.set_main_window(&main);
    }

    // Connect button, socket connected, NICK and USER sent, ready for the end of the MOTD.
    void register_up_to_motd()
    {
        connection.start_connect(QStringLiteral("irc.test"), QStringLiteral("6667"));
        socket.accept();
        connection.tick();
        connection.tick();
    }
    // All the way into the channel, with nothing sent yet as far as sent() tells.
    void join()
    {
        register_up_to_motd();
        feed(":srv 376 me :End of MOTD command\r\n");
        connection.tick();
        connection.tick();
        socket.clear_sent();
        journal.clear();
    }
    void feed(const char* bytes) { socket.feed(QByteArray(bytes)); }

    QStringList journal;
    FakeSocket socket{journal};
    ManualClock clock;
    ScriptedPump pump;
    RecordingWindow window{journal};
    RecordingMain main{journal};
    QTemporaryDir folder;
    IniFile settings{folder.path()};
    SharedMap<int> member_list;
    Connection connection{socket, clock, pump, window, settings, member_list};
};
