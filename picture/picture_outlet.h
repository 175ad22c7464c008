#pragma once

#include "payload_budget.h"

#include <QString>

// Where the drawing's lines go: the connection window's send queue and the own history.
class PictureOutlet
{
public:
    virtual ~PictureOutlet() = default;
    // Appends one line to the send queue, not early.
    virtual void DataSend(const QString& line) = 0;
    // Hands a channel message text to the picture history.
    virtual void recv(const QString& nick, const QString& str) = 0;
    // txtChHead + txtChannel as they read now.
    virtual QString channel_name() const = 0;
    // The text of txtNick as it reads now.
    virtual QString own_nick() const = 0;
    // Bytes a payload may take before the line the server relays to the channel is too long.
    virtual int line_room() const = 0;

    // Queues payload in a PRIVMSG line to the channel, then echoes it under the own nickname.
    void send_chunk(const QString& payload);
    // Sends the buffer as one chunk, or as several where it passes the payload budget.
    void send_chunks(const QString& data);
    // Appends a segment that must stay whole, sending the buffer first when the segment may not
    // join it.
    void append_whole(QString& data, const QString& segment, picture::Whole kind);
    // The longest payload a chunk may have now.
    int payload_budget() const;
};
