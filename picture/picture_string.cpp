// The picture string, as stored per sender (upper-case hex when written, either case read):
//
//   picture   = { chunk "|" } ;
//   chunk     = segment { segment } ;
//   segment   = stroke | text ;
//   stroke    = "_" colour width point { point } ;     width is "1".."F", pixels
//   text      = "_" colour "0" point { character } ;   point is the top-left corner
//   colour    = hex ;                                  palette index "0".."C"
//   point     = field field ;                          x, then y
//   field     = hex hex ;                              0..255
//   character = hex hex hex hex ;                      code page 932 code, lead byte first
//
// A chunk travels as one PRIVMSG; "!DRAW" files the picture, "!CLS" discards it.
#include "picture_string.h"

#include "cp932.h"

#include <cmath>

namespace picture {

namespace {

bool is_lead_byte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Last n characters of "000..." + s, so short values get leading zeros and long ones are cut.
QString last_digits(const QString& s, int n)
{
    return (QString(n, u'0') + s).right(n);
}

} // namespace

int round_coordinate(float v)
{
    const float below = std::floor(v);
    const float fraction = v - below;
    int rounded = static_cast<int>(below);
    if (fraction > 0.5f || (fraction == 0.5f && (rounded & 1) != 0))
        ++rounded;
    return rounded;
}

QString hex(int v)
{
    // Negative values come out as their 32-bit two's complement.
    return QString::number(static_cast<uint>(v), 16).toUpper();
}

QString field(float v)
{
    return last_digits(hex(round_coordinate(v)), 2);
}

QString point_group(float x, float y)
{
    return field(x) + field(y);
}

QString stroke_header(int color, int width_px, float x, float y)
{
    return SEGMENT_MARK + hex(color) + hex(width_px) + point_group(x, y);
}

QString character_groups(const QString& text)
{
    const QByteArray bytes = cp932::encode(text);
    QString groups;
    groups.reserve(bytes.size() * 4);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        int code = b;
        if (is_lead_byte(b) && i + 1 < bytes.size())
            code = b * 256 + static_cast<unsigned char>(bytes.at(++i));
        groups += last_digits(hex(code), 4);
    }
    return groups;
}

QString as_received(const QString& text)
{
    return cp932::decode(cp932::encode(text));
}

QString text_segment(int color, float x, float y, const QString& text)
{
    return SEGMENT_MARK + hex(color) + u'0' + point_group(x, y) + character_groups(text);
}

QString privmsg_line(const QString& channel, const QString& payload)
{
    return QStringLiteral("PRIVMSG ") + channel + QStringLiteral(" :") + payload +
           QStringLiteral("\r\n");
}

} // namespace picture
