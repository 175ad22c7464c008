#include "replay.h"

#include "cp932.h"
#include "picture_string.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

// A table, since every character of a picture goes through it, and tests of ranges would
// branch unpredictably between digits and letters.
constexpr std::array<std::int8_t, 128> HEX_DIGITS = [] {
    std::array<std::int8_t, 128> digits{};
    digits.fill(-1);
    for (int i = 0; i < 10; ++i)
        digits[u'0' + i] = std::int8_t(i);
    for (int i = 0; i < 6; ++i) {
        digits[u'A' + i] = std::int8_t(10 + i);
        digits[u'a' + i] = std::int8_t(10 + i);
    }
    return digits;
}();

int hex_digit(char16_t c)
{
    return c < HEX_DIGITS.size() ? HEX_DIGITS[c] : -1;
}

// Each group is decoded on its own: a lone lead byte must not pair with the next group.
QString character(int a, int b)
{
    QByteArray bytes;
    if (a != 0)
        bytes.append(static_cast<char>(a));
    bytes.append(static_cast<char>(b));
    return cp932::decode(bytes);
}

class Replay
{
public:
    Replay(PictureSurface& pic, QStringView data, const Palette& pen_colors)
        : m_pic(pic), m_chars(data.utf16()), m_size(data.size()), m_pen_colors(pen_colors)
    {
    }

    void run()
    {
        m_pic.clear();
        while (m_position < m_size) {
            const char16_t c = m_chars[m_position];
            if (c == picture::SEGMENT_MARK) {
                header();
            } else if (c == picture::CHUNK_SEPARATOR) {
                ++m_position;
                continue;
            }
            group();
        }
        flush();
    }

private:
    void header()
    {
        flush();
        m_color = field_value(m_position + 1, 1);
        const int width = field_value(m_position + 2, 1);
        m_text_mode = width == 0;
        if (!m_text_mode)
            m_pic.set_pen_width(width);
        m_first_point = true;
        m_position += 3;
    }

    void group()
    {
        const int a = two_digits(m_position);
        const int b = two_digits(m_position + 2);
        m_position += 4;
        if (m_text_mode)
            text_group(a, b);
        else
            stroke_group(a, b);
        m_first_point = false;
    }

    void text_group(int a, int b)
    {
        if (m_first_point) {
            m_pic.set_fore_color(color());
            m_pic.set_current_xy(a, b);
            m_pending_text.clear();
        } else {
            m_pending_text += character(a, b);
        }
    }

    // A segment's points are kept and drawn as one stroke at its end. The groups before the
    // first header have no first point: each is a line of its own.
    void stroke_group(int a, int b)
    {
        if (m_first_point) {
            m_stroke_color = color();
            m_stroke.assign(1, QPoint(a, b));
        } else if (!m_stroke.empty()) {
            m_stroke.emplace_back(a, b);
        } else {
            m_pic.draw_line(m_prev_x, m_prev_y, a, b, color());
        }
        m_prev_x = a;
        m_prev_y = b;
    }

    // field_value(index, 2), with one test for the two digits that nearly every field has.
    int two_digits(qsizetype index) const
    {
        if (index + 2 <= m_size) {
            const int high = hex_digit(m_chars[index]);
            const int low = hex_digit(m_chars[index + 1]);
            if ((high | low) >= 0)
                return high * 16 + low;
        }
        return field_value(index, 2);
    }

    // Leading hex digits of the n characters at index; what lies past the end is simply absent.
    int field_value(qsizetype index, int n) const
    {
        const qsizetype end = std::min(index + n, m_size);
        int value = 0;
        for (qsizetype i = index; i < end; ++i) {
            const int digit = hex_digit(m_chars[i]);
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        return value;
    }

    QRgb color() const
    {
        if (m_color >= PALETTE_SIZE)
            throw ReplayError("colour digit outside the palette");
        return 0xFF000000u | m_pen_colors[m_color].color;
    }

    // Draws what the segment that ends has kept.
    void flush()
    {
        if (!m_stroke.empty()) {
            m_pic.draw_stroke(m_stroke, m_stroke_color);
            m_stroke.clear();
        }
        if (!m_pending_text.isEmpty()) {
            m_pic.print_text(m_pending_text);
            m_pending_text.clear();
        }
    }

    PictureSurface& m_pic;
    // Read directly, the bounds kept here: every character of a picture passes this way.
    const char16_t* const m_chars;
    const qsizetype m_size;
    const Palette& m_pen_colors;
    qsizetype m_position = 0;
    int m_color = 0;
    bool m_text_mode = false;
    bool m_first_point = false;
    int m_prev_x = 0;
    int m_prev_y = 0;
    std::vector<QPoint> m_stroke;
    QRgb m_stroke_color = 0;
    QString m_pending_text;
};

} // namespace

void draw(PictureSurface& pic, const QString& data, const Palette& pen_colors)
{
    Replay(pic, data, pen_colors).run();
}
