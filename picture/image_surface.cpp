#include "image_surface.h"

#include "picture_string.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using picture::CANVAS_HEIGHT;
using picture::CANVAS_WIDTH;

constexpr QRgb WHITE = 0xFFFFFFFF;

// One row of a pen disc, as offsets from the pen's point.
struct DiscRow
{
    int dy;
    int dx_min;
    int dx_max;
};

using Disc = std::vector<DiscRow>;

// Offsets span -(w-1)/2 .. w/2, so an even disc is centred on the lower-right corner of its
// pixel; a pixel belongs to the disc when its centre lies within the diameter w.
Disc make_disc(int w)
{
    const int parity = (w % 2 == 0) ? 1 : 0;
    Disc rows;
    for (int dy = -(w - 1) / 2; dy <= w / 2; ++dy) {
        const int uy = 2 * dy - parity;
        int dx_max = w / 2;
        while (dx_max > 0 && (2 * dx_max - parity) * (2 * dx_max - parity) + uy * uy > w * w)
            --dx_max;
        const int dx_min = parity - dx_max;
        rows.push_back({dy, dx_min, dx_max});
    }
    return rows;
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
        : m_disc(d), m_top(std::max(y_low + d.front().dy, 0)),
          m_bottom(std::min(y_high + d.back().dy, CANVAS_HEIGHT - 1))
    {
        for (int row = m_top; row <= m_bottom; ++row) {
            m_min[row] = std::numeric_limits<int>::max();
            m_max[row] = std::numeric_limits<int>::min();
        }
    }

    // Discs centred on row y at every column from x_a to x_b.
    void add(int x_a, int x_b, int y)
    {
        const int left = std::min(x_a, x_b);
        const int right = std::max(x_a, x_b);
        for (const DiscRow& r : m_disc) {
            const int row = y + r.dy;
            if (row < m_top || row > m_bottom)
                continue;
            m_min[row] = std::min(m_min[row], left + r.dx_min);
            m_max[row] = std::max(m_max[row], right + r.dx_max);
        }
    }

    void fill(QImage& image, QRgb color) const
    {
        uchar* const bits = image.bits();
        const qsizetype stride = image.bytesPerLine();
        for (int row = m_top; row <= m_bottom; ++row) {
            const int from = std::max(m_min[row], 0);
            const int to = std::min(m_max[row], CANVAS_WIDTH - 1);
            if (from > to)
                continue;
            auto* line = reinterpret_cast<QRgb*>(bits + row * stride);
            std::fill(line + from, line + to + 1, color);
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
            spans.add(run_x, x, y);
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
            spans.add(run_x, x, y);
            run_x = next_x;
        }
        x = next_x;
        y = next_y;
    }
    spans.fill(m_image, color | 0xFF000000u);
}

void ImageSurface::print_text(const QString& text)
{
    QFont font = QGuiApplication::font();
    font.setStyleStrategy(QFont::NoAntialias);
    QPainter painter(&m_image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(m_fore_color));
    painter.drawText(m_x, m_y + QFontMetrics(font).ascent(), text);
}
