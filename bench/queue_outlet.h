#pragma once

#include "bench_client.h"
#include "picture_outlet.h"

#include <functional>

// The main window's outlet for the drawing: lines to the client's send queue, the echo of
// every payload to the own history.
class QueueOutlet : public PictureOutlet
{
public:
    QueueOutlet(BenchClient& client, std::function<void(const QString&, const QString&)> echo)
        : m_client(client), m_echo(std::move(echo))
    {
    }

    void DataSend(const QString& line) override { m_client.connection().DataSend(line, false); }
    void recv(const QString& nick, const QString& str) override { m_echo(nick, str); }
    QString channel_name() const override { return m_client.window.channel_name(); }
    QString own_nick() const override { return m_client.window.nick(); }
    int line_room() const override { return m_client.connection().line_room(); }

private:
    BenchClient& m_client;
    std::function<void(const QString&, const QString&)> m_echo;
};
