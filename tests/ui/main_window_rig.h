#pragma once

#include "chat_session.h"
#include "fake_socket.h"
#include "frm_main.h"
#include "manual_clock.h"
#include "mod_main.h"
#include "pointer_speed.h"
#include "scripted_pump.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

class NullPointerSpeed : public PointerSpeed
{
public:
    void save_current() override {}
    void set_slowest() override {}
    void restore_saved() override {}
};

// A main window over a session on fakes, with a fresh shared state, as "me" in
// "#tekuri_abc", loaded as at its first showing. Lines stay queued: nothing ticks.
struct MainWindowRig
{
    MainWindowRig()
    {
        startup(state, [] {});
        session.set_channel_view(main);
        connect_as(QStringLiteral("me"), QStringLiteral("abc"));
        main.ensure_loaded();
    }

    // The session's inputs from now: a connect button press with this nick and word.
    void connect_as(const QString& nick, const QString& word)
    {
        session.connect({QStringLiteral("irc.test"), QStringLiteral("6667"), false, nick, word});
    }
    // The lines queued for the server, oldest first.
    const QStringList& queued() const { return session.connection().lstQueue(); }

    ModMain state;
    QStringList journal;
    FakeSocket socket{journal};
    ScriptedPump pump;
    ManualClock clock;
    NullPointerSpeed pointer;
    QTemporaryDir folder;
    ChatSession session{state, socket, clock, pump, {folder.path(), folder.path()}};
    // The connection window the main window opens over.
    QWidget owner;
    int ends = 0;
    FrmMain main{state, session, owner, pointer, [this] { ++ends; }};
};
