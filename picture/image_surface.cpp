#include "image_surface.h"

#include "picture_string.h"
#include "stamp_font.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace {

using picture::CANVAS_HEIGHT;
using picture::CANVAS_WIDTH;

constexpr QRgb WHITE = 0xFFFFFFFF;

// A pen disc as row extents: row top + i covers dx_min[i] .. dx_max[i] around the point.
struct Disc
{
    int top = 0;
    int rows = 0;
    std::array<int, ImageSurface::MAX_PEN_WIDTH> dx_min{};
    std::array<int, ImageSurface::MAX_PEN_WIDTH> dx_max{};
};

// Offsets span -(w-1)/2 .. w/2, so an even disc is centred on the lower-right corner of its
// pixel; a pixel belongs to the disc when its centre lies within the diameter w.
Disc make_disc(int w)
{
    const int parity = (w % 2 == 0) ? 1 : 0;
    Disc disc;
    disc.top = -(w - 1) / 2;
    for (int dy = disc.top; dy <= w / 2; ++dy) {
        const int uy = 2 * dy - parity;
        int dx_max = w / 2;
        while (dx_max > 0 && (2 * dx_max - parity) * (2 * dx_max - parity) + uy * uy > w * w)
            --dx_max;
        disc.dx_min[disc.rows] = parity - dx_max;
        disc.dx_max[disc.rows] = dx_max;
        ++disc.rows;
    }
    return disc;
}

const std::array<Disc, ImageSurface::MAX_PEN_WIDTH + 1> DISCS = [] {
    std::array<Disc, ImageSurface::MAX_PEN_WIDTH + 1> all;
    for (int w = 1; w <= ImageSurface::MAX_PEN_WIDTH; ++w)
        all[w] = make_disc(w);
    return all;
}();

// The covered columns of each row. A run of discs along an 8-connected walk covers one
// interval per row, since every disc row holds its centre column; so lines are collected
// as intervals first and each pixel is written once.
class Spans
{
public:
    // Prepares the rows that discs centred between rows y_low and y_high can reach.
    Spans(const Disc& d, int y_low, int y_high)
        : m_disc(d), m_top(std::max(y_low + d.top, 0)),
          m_bottom(std::min(y_high + d.top + d.rows - 1, CANVAS_HEIGHT - 1))
    {
        for (int row = m_top; row <= m_bottom; ++row) {
            m_min[row] = std::numeric_limits<int>::max();
            m_max[row] = std::numeric_limits<int>::min();
        }
    }

    // Discs centred on row y at every column from left to right.
    void add(int left, int right, int y)
    {
        const int first_row = y + m_disc.top;
        const int from = std::max(0, m_top - first_row);
        const int to = std::min(m_disc.rows - 1, m_bottom - first_row);
        for (int i = from; i <= to; ++i) {
            const int row = first_row + i;
            m_min[row] = std::min(m_min[row], left + m_disc.dx_min[i]);
            m_max[row] = std::max(m_max[row], right + m_disc.dx_max[i]);
        }
    }

    void fill(QImage& image, QRgb color) const
    {
        if (m_top > m_bottom)
            return;
        uchar* const bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        for (int row = m_top; row <= m_bottom; ++row) {
            const int from = std::max(m_min[row], 0);
            const int to = std::min(m_max[row], CANVAS_WIDTH - 1);
            auto* line = reinterpret_cast<QRgb*>(bits + row * stride);
            for (int x = from; x <= to; ++x)
                line[x] = color;
        }
    }

private:
    const Disc& m_disc;
    const int m_top;
    const int m_bottom;
    // Only the rows from m_top to m_bottom are set.
    std::array<int, CANVAS_HEIGHT> m_min;
    std::array<int, CANVAS_HEIGHT> m_max;
};

} // namespace

ImageSurface::ImageSurface() : m_image(CANVAS_WIDTH, CANVAS_HEIGHT, QImage::Format_RGB32)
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
    Spans spans(DISCS[m_pen_width], y, y);
    spans.add(x, x, y);
    spans.fill(m_image, color | 0xFF000000u);
}

void ImageSurface::draw_line(int x1, int y1, int x2, int y2, QRgb color)
{
    if (m_pen_width == 1) {
        thin_line(x1, y1, x2, y2, color | 0xFF000000u);
        return;
    }
    Spans spans(DISCS[m_pen_width], std::min(y1, y2), std::max(y1, y2));
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    // Steps on one row are added together as a run, one disc update per row of the walk.
    int run_x = x1;
    for (int x = x1, y = y1;;) {
        if (x == x2 && y == y2) {
            spans.add(std::min(run_x, x), std::max(run_x, x), y);
            break;
        }
        const int e2 = 2 * err;
        int next_x = x;
        int next_y = y;
        if (e2 >= dy) {
            err += dy;
            next_x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            next_y += sy;
        }
        if (next_y != y) {
            spans.add(std::min(run_x, x), std::max(run_x, x), y);
            run_x = next_x;
        }
        x = next_x;
        y = next_y;
    }
    spans.fill(m_image, color | 0xFF000000u);
}

// A one-pixel pen covers just the walk, whose pixels are all different.
void ImageSurface::thin_line(int x1, int y1, int x2, int y2, QRgb color)
{
    uchar* const bits = m_image.bits();
    const qsizetype stride = m_image.bytesPerLine();
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (int x = x1, y = y1;;) {
        if (unsigned(x) < unsigned(CANVAS_WIDTH) && unsigned(y) < unsigned(CANVAS_HEIGHT))
            reinterpret_cast<QRgb*>(bits + y * stride)[x] = color;
        if (x == x2 && y == y2)
            return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void ImageSurface::print_text(const QString& text)
{
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(StampFont::shared().font());
    painter.setPen(QColor::fromRgb(m_fore_color));
    painter.drawText(m_x, m_y + painter.fontMetrics().ascent(), text);
}
