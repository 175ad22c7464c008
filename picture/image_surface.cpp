#include "image_surface.h"

#include "pen_shapes.h"
#include "picture_string.h"
#include "stamp_font.h"

#include <QPainter>

#include <algorithm>

namespace {

using pen_shapes::Disc;
using pen_shapes::LineShape;
using pen_shapes::LineShapes;
using pen_shapes::Spans;
using picture::CANVAS_HEIGHT;
using picture::CANVAS_WIDTH;

constexpr QRgb WHITE = 0xFFFFFFFF;
constexpr QRgb OPAQUE = 0xFF000000u;

// The canvas pixels for one drawing call: QImage::bits() detaches, so it is asked once.
// The rows of a 32-bit image hold whole pixels, so they lie back to back.
class Pixels
{
public:
    explicit Pixels(QImage& image) : m_first(reinterpret_cast<QRgb*>(image.bits())) {}

    // Columns from .. to of a canvas row; the columns off the canvas are left out.
    void fill_row(int row, int from, int to, QRgb color) const
    {
        QRgb* const line = m_first + row * CANVAS_WIDTH;
        const int end = std::min(to, CANVAS_WIDTH - 1);
        for (int x = std::max(from, 0); x <= end; ++x)
            line[x] = color;
    }

private:
    QRgb* const m_first;
};

// A line of discs from (x1, y1) to (x2, y2), collected over the canvas rows it reaches.
void fill_line(const Pixels& pixels, const Disc& disc, int x1, int y1, int x2, int y2, QRgb color)
{
    Spans spans(disc, std::max(std::min(y1, y2) + disc.top, 0),
                std::min(std::max(y1, y2) + disc.top + disc.rows - 1, CANVAS_HEIGHT - 1));
    spans.add_line(x1, y1, x2, y2);
    for (int row = spans.first(); row <= spans.last(); ++row)
        pixels.fill_row(row, spans.left(row), spans.right(row), color);
}

// A short line's shape placed at (x, y), the rows off the canvas left out.
void fill_shape(const Pixels& pixels, const LineShape& shape, int x, int y, QRgb color)
{
    const int top = y + shape.top;
    const int from = std::max(0, -top);
    const int to = std::min(int(shape.rows), CANVAS_HEIGHT - top) - 1;
    for (int i = from; i <= to; ++i)
        pixels.fill_row(top + i, x + shape.left[i], x + shape.right[i], color);
}

} // namespace

ImageSurface::ImageSurface()
    : m_image(CANVAS_WIDTH, CANVAS_HEIGHT, QImage::Format_RGB32),
      m_line_shapes(&LineShapes::of_width(1))
{
    m_image.fill(WHITE);
}

void ImageSurface::clear()
{
    m_image.fill(WHITE);
    m_x = 0;
    m_y = 0;
}

void ImageSurface::set_pen_width(int width)
{
    m_pen_width = std::clamp(width, 1, MAX_PEN_WIDTH);
    m_line_shapes = &LineShapes::of_width(m_pen_width);
}

void ImageSurface::set_fore_color(QRgb color)
{
    m_fore_color = color;
}

void ImageSurface::set_current_xy(int x, int y)
{
    m_x = x;
    m_y = y;
}

void ImageSurface::plot_point(int x, int y, QRgb color)
{
    draw_line(x, y, x, y, color);
}

void ImageSurface::draw_line(int x1, int y1, int x2, int y2, QRgb color)
{
    const Pixels pixels(m_image);
    if (LineShapes::holds(x2 - x1, y2 - y1))
        fill_shape(pixels, m_line_shapes->to(x2 - x1, y2 - y1), x1, y1, color | OPAQUE);
    else
        fill_line(pixels, pen_shapes::disc(m_pen_width), x1, y1, x2, y2, color | OPAQUE);
}

void ImageSurface::print_text(const QString& text)
{
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(StampFont::shared().font());
    painter.setPen(QColor::fromRgb(m_fore_color));
    painter.drawText(m_x, m_y + painter.fontMetrics().ascent(), text);
}
