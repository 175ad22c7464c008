#include "replay.h"

#include "cp932.h"
#include "picture_string.h"

namespace {

int hex_digit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// Leading hex digits of the n characters at index; what lies past the end is simply absent.
int field_value(const QString& data, qsizetype index, int n)
{
    int value = 0;
    for (qsizetype i = index; i < index + n && i < data.size(); ++i) {
        const int digit = hex_digit(data.at(i));
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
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
    Replay(PictureSurface& pic, const QString& data, const Palette& pen_colors)
        : m_pic(pic), m_data(data), m_pen_colors(pen_colors)
    {
    }

    void run()
    {
        m_pic.clear();
        while (m_position < m_data.size()) {
            const QChar c = m_data.at(m_position);
            if (c == picture::SEGMENT_MARK) {
                header();
            } else if (c == picture::CHUNK_SEPARATOR) {
                ++m_position;
                continue;
            }
            group();
        }
        flush_text();
    }

private:
    void header()
    {
        flush_text();
        m_color = field_value(m_data, m_position + 1, 1);
        const int width = field_value(m_data, m_position + 2, 1);
        m_text_mode = width == 0;
        if (!m_text_mode)
            m_pic.set_pen_width(width);
        m_first_point = true;
        m_position += 3;
    }

    void group()
    {
        const int a = field_value(m_data, m_position, 2);
        const int b = field_value(m_data, m_position + 2, 2);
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

    void stroke_group(int a, int b)
    {
        if (m_first_point)
            m_pic.plot_point(a, b, color());
        else
            m_pic.draw_line(m_prev_x, m_prev_y, a, b, color());
        m_prev_x = a;
        m_prev_y = b;
    }

    QRgb color() const
    {
        if (m_color >= PALETTE_SIZE)
            throw ReplayError("colour digit outside the palette");
        return 0xFF000000u | m_pen_colors[m_color].color;
    }

    void flush_text()
    {
        if (m_pending_text.isEmpty())
            return;
        m_pic.print_text(m_pending_text);
        m_pending_text.clear();
    }

    PictureSurface& m_pic;
    const QString& m_data;
    const Palette& m_pen_colors;
    qsizetype m_position = 0;
    int m_color = 0;
    bool m_text_mode = false;
    bool m_first_point = false;
    int m_prev_x = 0;
    int m_prev_y = 0;
    QString m_pending_text;
};

} // namespace

void draw(PictureSurface& pic, const QString& data, const Palette& pen_colors)
{
    Replay(pic, data, pen_colors).run();
}
