#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <variant>

// What the handling of one server line asks for, to be done in the order given.
namespace line_action {

// A complete line sent at once, ahead of the queue, and waited for.
struct SendNow
{
    QString line;
    bool operator==(const SendNow&) const = default;
};

// One line for the server-message box.
struct Log
{
    QString text;
    bool operator==(const Log&) const = default;
};

// A message to the joined channel, for the picture history; sent_at is the server's time tag,
// invalid without one.
struct Deliver
{
    QString nick;
    QString text;
    QDateTime sent_at = {};
    bool operator==(const Deliver&) const = default;
};

// A sender in the channel changed its nickname.
struct RenameSender
{
    QString old_nick;
    QString new_nick;
    bool operator==(const RenameSender&) const = default;
};

// The main window's status line.
struct ShowStatus
{
    QString text;
    bool operator==(const ShowStatus&) const = default;
};

// A names line came in: the member count so far.
struct ShowMemberCount
{
    bool operator==(const ShowMemberCount&) const = default;
};

// The names list ended: the participant submenu is rebuilt.
struct ShowRoster
{
    bool operator==(const ShowRoster&) const = default;
};

// The message of the day ended: stage 4.
struct Registered
{
    bool operator==(const Registered&) const = default;
};

// The prefix the server relays our lines with, from its echo of our JOIN.
struct LearnOwnPrefix
{
    QString prefix;
    bool operator==(const LearnOwnPrefix&) const = default;
};

// The connection is gone or was turned away: everything stops, then the user is told why,
// once; where the server refused the nickname, the user is asked for another. A server
// closing on us (mendable), unlike a refusal, may be mended by connecting again.
struct LoseConnection
{
    QString reason;
    bool ask_for_nick = false;
    bool mendable = false;
    bool operator==(const LoseConnection&) const = default;
};

// The server gave us another nickname, or the one we asked it for.
struct OwnNickChanged
{
    QString nick;
    bool operator==(const OwnNickChanged&) const = default;
};

// The server answered one of our lines to the channel with an error: it never got there.
struct NotSent
{
    QString status;
    bool operator==(const NotSent&) const = default;
};

// The lines still waiting in this arrival are not handled.
struct DropArrival
{
    bool operator==(const DropArrival&) const = default;
};

// The capabilities the server acknowledged for this connection, all of them so far.
struct CapsAcknowledged
{
    QSet<QString> caps;
    bool operator==(const CapsAcknowledged&) const = default;
};

// The server waits for our SASL PLAIN credentials, which the connection alone holds.
struct SendSaslPlain
{
    bool operator==(const SendSaslPlain&) const = default;
};

} // namespace line_action

using LineAction =
    std::variant<line_action::SendNow, line_action::Log, line_action::Deliver,
                 line_action::RenameSender, line_action::ShowStatus, line_action::ShowMemberCount,
                 line_action::ShowRoster, line_action::Registered, line_action::LearnOwnPrefix,
                 line_action::LoseConnection, line_action::OwnNickChanged, line_action::NotSent,
                 line_action::DropArrival, line_action::CapsAcknowledged,
                 line_action::SendSaslPlain>;
using LineActions = QList<LineAction>;
