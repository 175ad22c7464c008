#pragma once

#include "pen_shapes.h"
#include "picture_surface.h"

#include <QImage>

// A picture surface over a 256 x 128 QImage; points and lines are rasterised directly
// into the pixels (crisp, no antialiasing), text goes through QPainter.
// A dot of width w covers the pixels whose centres lie within a circle of diameter w; the
// circle is centred on the pixel (x, y) for odd w and on its lower-right corner for even w,
// so width 2 covers (x, y) to (x + 1, y + 1). A line is a dot at every step of a Bresenham
// walk between its ends. The lines of a stroke are merged row by row where they overlap, so
// that the pixels several of them cover are written once, mostly.
class ImageSurface : public PictureSurface
{
public:
    // Pen widths are clamped to 1 .. MAX_PEN_WIDTH, the largest a width digit can carry.
    static constexpr int MAX_PEN_WIDTH = pen_shapes::MAX_WIDTH;

    ImageSurface();

    // The pixels drawn so far.
    const QImage& image() const { return m_image; }

    void clear() override;
    void set_pen_width(int width) override;
    void set_fore_color(QRgb color) override;
    void set_current_xy(int x, int y) override;
    void plot_point(int x, int y, QRgb color) override;
    void draw_line(int x1, int y1, int x2, int y2, QRgb color) override;
    void draw_stroke(std::span<const QPoint> points, QRgb color) override;
    void print_text(const QString& text) override;

private:
    QImage m_image;
    int m_pen_width = 1;
    // The shapes of short lines of the pen width, looked up once per stroke, not per line.
    const pen_shapes::LineShapes* m_line_shapes;
    QRgb m_fore_color = 0xFF000000;
    int m_x = 0;
    int m_y = 0;
};
