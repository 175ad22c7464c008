#pragma once

#include <QString>

#include <optional>

// The checks of the connection window's input before a connection attempt.
namespace connect_input {

// The message that refuses the nickname or channel word, or nothing when both may be used.
std::optional<QString> refusal(const QString& nick, const QString& channel_word);
// The port box's text as a TCP port, or nothing when it is not a whole number 1 to 65535.
std::optional<int> port_number(const QString& text);
// Whether the port box may hold text while it is typed: nothing, or at most five digits that
// are no more than 65535.
bool could_be_port(const QString& text);
// The text of a box without its CR and LF, which would end a line of settei.ini or IRC.
QString without_line_breaks(QString text);
// Whether the server box names a host at all.
bool host_given(const QString& host);
// The port box's text once TLS is switched on or off: the usual port of one becomes the
// usual port of the other; any other port stays.
QString port_for_tls(const QString& port_text, bool tls);
// The stored SAVE or TLS value as the check box state; anything but "0" or "1" reads as "0".
bool save_setting(const QString& stored);
// The stored BETWEEN value as an entry "1" to "10"; anything else reads as "6".
QString between_setting(const QString& stored);

} // namespace connect_input
