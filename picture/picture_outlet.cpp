/*
 * Cuts picture data to the line room there is now, then queues and echoes each payload.
 */
#include "picture_outlet.h"

#include "payload_budget.h"
#include "picture_string.h"

void PictureOutlet::send_chunk(const QString& payload)
{
    DataSend(picture::privmsg_line(channel_name(), payload));
    recv(own_nick(), payload);
}

void PictureOutlet::send_chunks(const QString& data)
{
    // Empty data gives no payloads, so nothing is sent.
    for (const QString& payload : picture::split_payloads(data, payload_budget()))
        send_chunk(payload);
}

void PictureOutlet::append_whole(QString& data, const QString& segment, picture::Whole kind)
{
    // At a budget of 410, 405 buffered characters and a 7-character stroke header make 412, so the
    // buffer goes first.
    if (!picture::may_join(kind, data.size(), segment.size(), payload_budget())) {
        send_chunks(data);
        data.clear();
    }
    data += segment;
}

int PictureOutlet::payload_budget() const
{
    return picture::payload_budget(line_room());
}
