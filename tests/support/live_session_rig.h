#pragma once

#include "event_pump.h"
#include "session_rig.h"
#include "tcp_line_socket.h"

#include <QTest>

#include <functional>

// A real socket and the application's event loop.
struct LiveWire
{
    TcpLineSocket socket;
    QtEventPump pump;
};

// A session on the live wire, as nick in "#tekuri_" + word at interval 1. The time moves only
// when told, so the queue's pace does not depend on the machine.
struct LiveSessionRig : LiveWire, SessionRig
{
    // A loaded machine (the whole suite running at once) was seen to take over 5 s for a
    // server's answer; the bound matters only when something is wrong.
    static constexpr int TIMEOUT_MS = 15000;

    // The settings and the history store in settings, a folder of the rig's own when empty.
    explicit LiveSessionRig(const QString& pictures_folder,
                            const QString& nick = QStringLiteral("painter"),
                            const QString& word = QStringLiteral("live"),
                            const QString& settings = {})
        : SessionRig(socket, pump, pictures_folder, 3, settings), nick(nick), word(word)
    {
    }

    // Connects to 127.0.0.1 on the port, with the login, and ticks until in the channel; false when
    // registration failed or timed out.
    bool join(quint16 port, const Login& login = {})
    {
        session.connect({QStringLiteral("127.0.0.1"), QString::number(port), false, nick, word, 1,
                         true, login});
        // The clock stands still: registration is not timed out meanwhile.
        return tick_until([this] { return session.connection().stat() == Stage::InChannel; }, 0);
    }
    // Moves the clock by step_ms while lines are queued, and ticks until done holds, a warning
    // comes or the time-out passes; true when done holds without a warning. Only the queue's
    // pace needs the time: a real server taking a second to answer is not taken for silent.
    bool tick_until(const std::function<bool()>& done, int step_ms = 1000)
    {
        const bool ended = QTest::qWaitFor(
            [&] {
                if (session.queued_lines() > 0)
                    clock.advance(step_ms);
                session.tick();
                return done() || !window.warnings.isEmpty();
            },
            TIMEOUT_MS);
        return ended && window.warnings.isEmpty();
    }

    QString nick;
    QString word;
};
