#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// One server line cut into its parts.
struct IrcLine
{
    QString prefix;
    QString nick;
    QString command;
    QString middle;
    QString trailing;
    // IRCv3 message tags, where the server sent any ("@time=…;msgid=… "), unescaped.
    QMap<QString, QString> tags = {};

    bool operator==(const IrcLine&) const = default;
};

// Cuts a line (without CR LF): its tags, when it starts with "@", up to the first blank; then
// prefix up to the first blank, nick up to "!", command up to
// the next blank, middle up to the first ":" of the rest, trailing after it.
IrcLine cut_line(const QString& line);

// The middle's parameters, the blanks between them dropped.
QStringList middle_params(const IrcLine& line);

// What the server said, as the user is shown it: its parameters, then its text.
QString server_text(const IrcLine& line);
