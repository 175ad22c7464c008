#pragma once

#include <QtGlobal>

#include <optional>

// Notices a connection that went dead without a word: after IDLE_MS with nothing received it
// asks for a PING, and when nothing comes ANSWER_MS after that, the connection is lost.
class IdleWatch
{
public:
    static constexpr qint64 IDLE_MS = 120000;
    static constexpr qint64 ANSWER_MS = 60000;

    enum class Due
    {
        Nothing,
        Ping,
        Lost,
    };

    // Something came from the server at now_ms, or the connection began.
    void heard(qint64 now_ms);
    // What is due at now_ms; a Ping is asked for once, then the answer awaited.
    Due due(qint64 now_ms);

private:
    qint64 m_heard_ms = 0;
    std::optional<qint64> m_pinged_ms;
};
