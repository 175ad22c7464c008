/*
 * Works out which columns a round pen covers on each row. The discs of all widths are built during
 * static initialisation; Spans carries a disc along a Bresenham walk and widens one interval per
 * row; LineShapes keeps the results for short lines, relative to their start, in tables filled on
 * demand. Filling a table reads DISCS, so of_width() must not run before the static objects here
 * are initialised.
 */
#include "pen_shapes.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace pen_shapes {

namespace {

// Offsets span -(w-1)/2 .. w/2, so an even disc is centred on the lower-right corner of its
// pixel; a pixel belongs to the disc when its centre lies within the diameter w.
Disc make_disc(int w)
{
    const int parity = (w % 2 == 0) ? 1 : 0;
    Disc disc;
    disc.top = -(w - 1) / 2;
    for (int dy = disc.top; dy <= w / 2; ++dy) {
        // Doubled offsets keep the half-pixel centre of even widths in integers. Width 4 at dy -1:
        // uy is -3; dx_max 2 gives 9 + 9 > 16, 1 gives 1 + 9, so the row covers columns 0 to 1.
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

const std::array<Disc, MAX_WIDTH + 1> DISCS = [] {
    std::array<Disc, MAX_WIDTH + 1> all;
    for (int w = 1; w <= MAX_WIDTH; ++w)
        all[w] = make_disc(w);
    return all;
}();

LineShape make_line_shape(const Disc& disc, int dx, int dy)
{
    Spans spans(disc, std::min(dy, 0) + disc.top, std::max(dy, 0) + disc.top + disc.rows - 1);
    spans.add_line(0, 0, dx, dy);
    LineShape shape{};
    // Offsets stay within -22 to 22, SHORT_LINE plus half the widest disc, so eight bits hold
    // them.
    shape.top = std::int8_t(spans.first());
    shape.rows = std::int8_t(spans.last() - spans.first() + 1);
    for (int i = 0; i < shape.rows; ++i) {
        shape.left[i] = std::int8_t(spans.left(spans.first() + i));
        shape.right[i] = std::int8_t(spans.right(spans.first() + i));
    }
    return shape;
}

} // namespace

const Disc& disc(int width)
{
    return DISCS[width];
}

Spans::Spans(const Disc& d, int first, int last) : m_disc(d), m_first(first), m_last(last)
{
    for (int row = m_first; row <= m_last; ++row) {
        // Starting from the opposite extremes lets the first add() set both ends.
        m_min[row - m_first] = std::numeric_limits<int>::max();
        m_max[row - m_first] = std::numeric_limits<int>::min();
    }
}

void Spans::add(int left, int right, int y)
{
    const int top_row = y + m_disc.top;
    // Clips the disc to the kept rows; one wholly outside gives from > to and adds nothing.
    const int from = std::max(0, m_first - top_row);
    const int to = std::min(m_disc.rows - 1, m_last - top_row);
    for (int i = from; i <= to; ++i) {
        const int index = top_row + i - m_first;
        m_min[index] = std::min(m_min[index], left + m_disc.dx_min[i]);
        m_max[index] = std::max(m_max[index], right + m_disc.dx_max[i]);
    }
}

void Spans::add_line(int x1, int y1, int x2, int y2)
{
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    // Steps on one row are added together as a run, one disc update per row of the walk.
    int run_x = x1;
    for (int x = x1, y = y1;;) {
        if (x == x2 && y == y2) {
            add(std::min(run_x, x), std::max(run_x, x), y);
            return;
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
        // The run ends at x, not next_x: after a diagonal step the new column belongs to the next
        // row.
        if (next_y != y) {
            add(std::min(run_x, x), std::max(run_x, x), y);
            run_x = next_x;
        }
        x = next_x;
        y = next_y;
    }
}

const LineShapes& LineShapes::of_width(int width)
{
    // Zero-initialised and filled in place, so no width costs memory before it is drawn with.
    static std::array<LineShapes, MAX_WIDTH + 1> tables;
    static std::array<std::once_flag, MAX_WIDTH + 1> made;
    // A second thread asking for the same width waits here until its table is full.
    std::call_once(made[width], [width] { tables[width].make(width); });
    return tables[width];
}

void LineShapes::make(int width)
{
    for (int dy = -SHORT_LINE; dy <= SHORT_LINE; ++dy) {
        for (int dx = -SHORT_LINE; dx <= SHORT_LINE; ++dx)
            m_shapes[index(dx, dy)] = make_line_shape(disc(width), dx, dy);
    }
}

} // namespace pen_shapes
