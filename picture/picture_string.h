#pragma once

#include <QString>

// Building blocks of the picture string that travels in PRIVMSG lines.
namespace picture {

constexpr int CANVAS_WIDTH = 256;
constexpr int CANVAS_HEIGHT = 128;
// A buffer holding this many characters is cut off as a chunk.
constexpr int CHUNK_LIMIT = 400;

inline const QString END_MARKER = QStringLiteral("!DRAW");
inline const QString ERASE_MARKER = QStringLiteral("!CLS");
inline const QChar SEGMENT_MARK = u'_';
inline const QChar CHUNK_SEPARATOR = u'|';

// Nearest whole number, an exact half to the even neighbour.
int round_coordinate(float v);
// Upper-case hexadecimal without leading zeros.
QString hex(int v);
// Two-digit coordinate field: rounded, hexadecimal, last two digits.
QString field(float v);
// x field then y field.
QString point_group(float x, float y);
// "_" + colour digit + width digit + point.
QString stroke_header(int color, int width_px, float x, float y);
// One four-digit group per code page 932 character, lead byte first ("あ" gives 82A0).
QString character_groups(const QString& text);
// The text as receivers print it: through code page 932 and back ("é" comes back as "?").
QString as_received(const QString& text);
// Text header (width digit 0) then the character groups of text.
QString text_segment(int color, float x, float y, const QString& text);
// "PRIVMSG <channel> :<payload>\r\n"
QString privmsg_line(const QString& channel, const QString& payload);

} // namespace picture
