#pragma once

#include <QString>

// One server line cut into its parts.
struct IrcLine
{
    QString prefix;
    QString nick;
    QString command;
    QString middle;
    QString trailing;

    bool operator==(const IrcLine&) const = default;
};

// Cuts a line (without CR LF): prefix up to the first blank, nick up to "!", command up to
// the next blank, middle up to the first ":" of the rest, trailing after it.
IrcLine cut_line(const QString& line);
