#include "picture_outlet.h"

#include "picture_string.h"

void PictureOutlet::send_chunk(const QString& payload)
{
    DataSend(picture::privmsg_line(channel_name(), payload));
    recv(own_nick(), payload);
}
