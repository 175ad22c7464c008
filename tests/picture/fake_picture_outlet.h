#pragma once

#include "picture_outlet.h"

#include <QStringList>

// Records, in order, every queued line and every echo to the own history.
class FakePictureOutlet : public PictureOutlet
{
public:
    QString channel_word = QStringLiteral("abc");
    QString nick = QStringLiteral("me");
    int room = 410;
    QStringList events;

    void DataSend(const QString& line) override { events << QStringLiteral("DataSend ") + line; }
    void recv(const QString& nick, const QString& str) override
    {
        events << QStringLiteral("recv ") + nick + u' ' + str;
    }
    QString channel_name() const override { return QStringLiteral("#tekuri_") + channel_word; }
    QString own_nick() const override { return nick; }
    int line_room() const override { return room; }

    // The events that sending payloads with send_chunk leaves, as things stand now.
    QStringList expected_events(const QStringList& payloads) const
    {
        QStringList out;
        for (const QString& p : payloads) {
            out << QStringLiteral("DataSend PRIVMSG ") + channel_name() + QStringLiteral(" :") + p +
                       QStringLiteral("\r\n");
            out << QStringLiteral("recv ") + nick + u' ' + p;
        }
        return out;
    }
};
