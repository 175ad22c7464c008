#pragma once

#include "picture_surface.h"

#include <QStringList>

// A picture surface that logs what is drawn, one line per visible operation:
//   clear
//   plot 16,32 c=000000 w=2
//   line 16,32-18,33 c=000000 w=2
//   print "Aあ" at 0,16 c=FF0000
// Pen width, foreground colour and position show up in the operations that use them.
class RecordingSurface : public PictureSurface
{
public:
    // The operations so far, oldest first.
    const QStringList& ops() const { return m_ops; }
    // The operations, each ending in a newline: the golden file format.
    QString log() const { return m_ops.isEmpty() ? QString() : m_ops.join(u'\n') + u'\n'; }

    void clear() override
    {
        m_x = 0;
        m_y = 0;
        m_ops << QStringLiteral("clear");
    }
    void set_pen_width(int width) override { m_width = width; }
    void set_fore_color(QRgb color) override { m_fore = color; }
    void set_current_xy(int x, int y) override
    {
        m_x = x;
        m_y = y;
    }
    void plot_point(int x, int y, QRgb color) override
    {
        m_ops << QStringLiteral("plot %1,%2 c=%3 w=%4").arg(x).arg(y).arg(rgb(color)).arg(m_width);
    }
    void draw_line(int x1, int y1, int x2, int y2, QRgb color) override
    {
        m_ops << QStringLiteral("line %1,%2-%3,%4 c=%5 w=%6")
                     .arg(x1)
                     .arg(y1)
                     .arg(x2)
                     .arg(y2)
                     .arg(rgb(color))
                     .arg(m_width);
    }
    void print_text(const QString& text) override
    {
        // One arg() call, so a "%1" inside the text stays literal.
        m_ops << QStringLiteral("print \"%1\" at %2,%3 c=%4")
                     .arg(quoted(text), QString::number(m_x), QString::number(m_y), rgb(m_fore));
    }

private:
    static QString rgb(QRgb color)
    {
        return QStringLiteral("%1").arg(color & 0xFFFFFFu, 6, 16, QChar(u'0')).toUpper();
    }

    // Keeps one operation per line whatever characters the text holds.
    static QString quoted(const QString& text)
    {
        QString out;
        for (const QChar c : text) {
            if (c == u'\\' || c == u'"')
                out += u'\\' + QString(c);
            else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
            else
                out += c;
        }
        return out;
    }

    QStringList m_ops;
    int m_width = 1;
    QRgb m_fore = 0xFF000000u;
    int m_x = 0;
    int m_y = 0;
};
