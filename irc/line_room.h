#pragma once

#include <QString>

// Room for a PRIVMSG payload once the server relays it with the sender's full prefix:
// ":" prefix " PRIVMSG " channel " :" payload CR LF must stay within 512 bytes.
namespace relayed_line {

// The prefix assumed before the server shows ours: nick!~nick@ and the longest usual host.
QString assumed_prefix(const QString& nick);
// Bytes left for the payload of a line to channel relayed with prefix (nick!user@host).
int payload_room(const QString& prefix, const QString& channel);

} // namespace relayed_line
