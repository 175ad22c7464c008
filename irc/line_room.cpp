/*
 * Subtracts the framing of a relayed line, measured in code page 932 bytes, from the line limit.
 */
#include "line_room.h"

#include "cp932.h"

namespace relayed_line {

namespace {

constexpr int LINE_LIMIT = 512;
constexpr int ASSUMED_HOST_LENGTH = 63;

qsizetype bytes(const QString& text)
{
    return cp932::encode(text).size();
}

} // namespace

QString assumed_prefix(const QString& nick)
{
    return nick + QStringLiteral("!~") + nick + u'@' + QString(ASSUMED_HOST_LENGTH, u'h');
}

int payload_room(const QString& prefix, const QString& channel)
{
    const qsizetype framing =
        bytes(u':' + prefix + QStringLiteral(" PRIVMSG ") + channel + QStringLiteral(" :\r\n"));
    // A 20-byte prefix and a 5-byte channel make 39 bytes of framing and leave 473; framing over
    // the limit gives a negative result.
    return int(LINE_LIMIT - framing);
}

} // namespace relayed_line
