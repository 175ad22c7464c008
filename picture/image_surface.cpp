#include "image_surface.h"

#include "canvas_rows.h"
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
QRgb* canvas_of(QImage& image)
{
    return reinterpret_cast<QRgb*>(image.bits());
}

// A line of discs from (x1, y1) to (x2, y2), collected over the canvas rows it reaches and
// handed to span(row, from, to) row by row.
template <typename Span>
void cover_long_line(const Disc& disc, int x1, int y1, int x2, int y2, Span span)
{
    Spans spans(disc, std::max(std::min(y1, y2) + disc.top, 0),
                std::min(std::max(y1, y2) + disc.top + disc.rows - 1, CANVAS_HEIGHT - 1));
    spans.add_line(x1, y1, x2, y2);
    for (int row = spans.first(); row <= spans.last(); ++row)
        span(row, spans.left(row), spans.right(row));
}

// A short line's shape placed at (x, y), the rows off the canvas left out.
template <typename Span> void cover_shape(const LineShape& shape, int x, int y, Span span)
{
    const int top = y + shape.top;
    const int from = std::max(0, -top);
    const int to = std::min(int(shape.rows), CANVAS_HEIGHT - top) - 1;
    for (int i = from; i <= to; ++i)
        span(top + i, x + shape.left[i], x + shape.right[i]);
}

// Asks for the shape of a stroke's next line while this one is gathered: the tables of the
// few widths a picture uses outgrow the first-level cache, and each line waits for its shape.
void prefetch_shape(const LineShapes& shapes, QPoint step)
{
    if (!LineShapes::holds(step.x(), step.y()))
        return;
    const auto* shape = reinterpret_cast<const char*>(&shapes.to(step.x(), step.y()));
    __builtin_prefetch(shape);
    __builtin_prefetch(shape + sizeof(LineShape) - 1);
}

// The rows a line of the pen covers, from its table of short lines when it is one.
template <typename Span>
void cover_line(const LineShapes& shapes, int width, int x1, int y1, int x2, int y2, Span span)
{
    if (LineShapes::holds(x2 - x1, y2 - y1))
        cover_shape(shapes.to(x2 - x1, y2 - y1), x1, y1, span);
    else
        cover_long_line(pen_shapes::disc(width), x1, y1, x2, y2, span);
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
    QRgb* const canvas = canvas_of(m_image);
    cover_line(*m_line_shapes, m_pen_width, x1, y1, x2, y2, [=](int row, int from, int to) {
        canvas_rows::fill(canvas, row, from, to, color | OPAQUE);
    });
}

void ImageSurface::draw_stroke(std::span<const QPoint> points, QRgb color)
{
    if (points.size() == 1) {
        plot_point(points[0].x(), points[0].y(), color);
        return;
    }
    // Every line holds the discs at both its ends, the first point's too.
    const Disc& disc = pen_shapes::disc(m_pen_width);
    const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                 [](QPoint a, QPoint b) { return a.y() < b.y(); });
    canvas_rows::StrokeRows rows(canvas_of(m_image), color | OPAQUE,
                                 std::max(low->y() + disc.top, 0),
                                 std::min(high->y() + disc.top + disc.rows - 1, CANVAS_HEIGHT - 1));
    for (std::size_t i = 1; i < points.size(); ++i) {
        const QPoint from = points[i - 1];
        const QPoint to = points[i];
        if (i + 1 < points.size())
            prefetch_shape(*m_line_shapes, points[i + 1] - to);
        cover_line(*m_line_shapes, m_pen_width, from.x(), from.y(), to.x(), to.y(),
                   [&rows](int row, int left, int right) { rows.add(row, left, right); });
    }
    rows.finish();
}

void ImageSurface::print_text(const QString& text)
{
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(StampFont::shared().font());
    painter.setPen(QColor::fromRgb(m_fore_color));
    painter.drawText(m_x, m_y + painter.fontMetrics().ascent(), text);
}
