#pragma once

#include <QPoint>
#include <QRgb>
#include <QString>

#include <span>

// What the replay draws on: a 256 x 128 white surface with a persistent image.
class PictureSurface
{
public:
    virtual ~PictureSurface() = default;
    // Fills with white and puts the current position at (0, 0).
    virtual void clear() = 0;
    // Width in pixels of the points and lines drawn afterwards.
    virtual void set_pen_width(int width) = 0;
    // Colour of the text printed afterwards.
    virtual void set_fore_color(QRgb color) = 0;
    // Top-left corner of the next printed text.
    virtual void set_current_xy(int x, int y) = 0;
    // A dot of the pen width centred on (x, y).
    virtual void plot_point(int x, int y, QRgb color) = 0;
    // A line of the pen width between the two points, ends included.
    virtual void draw_line(int x1, int y1, int x2, int y2, QRgb color) = 0;
    // A dot at the first of the points and lines on through the others, in the pen width: what
    // plot_point and draw_line draw one by one, which a surface may draw at once.
    virtual void draw_stroke(std::span<const QPoint> points, QRgb color)
    {
        plot_point(points[0].x(), points[0].y(), color);
        for (std::size_t i = 1; i < points.size(); ++i)
            draw_line(points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y(), color);
    }
    // Text at the current position in the foreground colour, background not filled.
    virtual void print_text(const QString& text) = 0;
};
