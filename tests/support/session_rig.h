#pragma once

#include "chat_session.h"
#include "fake_socket.h"
#include "manual_clock.h"
#include "mod_main.h"
#include "recording_views.h"
#include "scripted_pump.h"

#include <QStringList>
#include <QTemporaryDir>

// The program wired without its windows: a session over the given socket and pump, with a
// clock that moves only when told and recording views. Pictures are saved into
// pictures_folder, the settings and the history store kept in settings (a folder of the rig's
// own when empty), view_count views shown.
struct SessionRig
{
    SessionRig(LineSocket& socket, EventPump& pump, const QString& pictures_folder,
               int view_count = 3, const QString& settings = {})
        : session(state, socket, clock, pump,
                  {settings.isEmpty() ? settings_folder.path() : settings, pictures_folder})
    {
        startup(state, [] {});
        state.view_count = view_count;
        session.views().view_change();
        session.set_channel_view(channel);
        session.set_connection_view(window);
        // As the program does once its first window shows.
        session.open_history();
    }

    // One whole picture from nick as the network hands it over: its pieces, then the end
    // marker.
    void file(const QString& nick, const QStringList& pieces)
    {
        for (const QString& piece : pieces)
            session.recv(nick, piece);
        session.recv(nick, QStringLiteral("!DRAW"));
    }

    ModMain state;
    ManualClock clock;
    QTemporaryDir settings_folder;
    RecordingChannelView channel;
    RecordingConnectionView window;
    ChatSession session;
};

// A scripted socket whose sends complete during the wait, and a scripted pump.
struct FakeWire
{
    FakeWire()
    {
        pump.set_fallback([this] { socket.complete_send(); });
    }

    QStringList journal;
    FakeSocket socket{journal};
    ScriptedPump pump;
};

// A session on the fake wire.
struct FakeSessionRig : FakeWire, SessionRig
{
    explicit FakeSessionRig(const QString& pictures_folder, int view_count = 3,
                            const QString& settings = {})
        : SessionRig(socket, pump, pictures_folder, view_count, settings)
    {
    }

    // Connects as "me" to "#tekuri_" + word and registers into the channel; true once the
    // main window opened. The server offers and acknowledges caps (names with blanks between)
    // when given. What was sent on the way is forgotten.
    bool join(const QString& word = QStringLiteral("free"), const QString& caps = {})
    {
        session.connect({QStringLiteral("irc.test"), QStringLiteral("6667"), false,
                         QStringLiteral("me"), word});
        socket.accept();
        session.tick();
        session.tick();
        if (!caps.isEmpty())
            socket.feed(
                (":srv CAP * LS :" + caps + "\r\n:srv CAP me ACK :" + caps + "\r\n").toUtf8());
        socket.feed(":srv 376 me :End of MOTD command\r\n");
        session.tick();
        session.tick();
        socket.clear_sent();
        return channel.shown;
    }
};
