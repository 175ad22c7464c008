#pragma once

#include "picture_string.h"

#include <array>
#include <cstdint>

// Where a round pen puts its pixels, as one interval of columns per row: the geometry
// ImageSurface fills (see image_surface.h for the rule a dot and a line follow).
namespace pen_shapes {

constexpr int MAX_WIDTH = 15;

// A pen disc as row extents: row top + i covers dx_min[i] .. dx_max[i] around the point.
struct Disc
{
    int top = 0;
    int rows = 0;
    std::array<int, MAX_WIDTH> dx_min{};
    std::array<int, MAX_WIDTH> dx_max{};
};

// The disc of a width from 1 to MAX_WIDTH, made once.
const Disc& disc(int width);

// The covered columns of the rows from first to last, at most a canvas height of them. A run of
// discs along an 8-connected walk covers one interval per row, since every disc row holds
// its centre column; so lines are collected as intervals first and each pixel is written
// once. A row nothing covers has left() > right().
class Spans
{
public:
    static constexpr int MAX_ROWS = picture::CANVAS_HEIGHT;

    Spans(const Disc& d, int first, int last);

    int first() const { return m_first; }
    int last() const { return m_last; }
    int left(int row) const { return m_min[row - m_first]; }
    int right(int row) const { return m_max[row - m_first]; }

    // Discs centred on row y at every column from left to right.
    void add(int left, int right, int y);
    // Discs at every step of a Bresenham walk between the two points, ends included.
    void add_line(int x1, int y1, int x2, int y2);

private:
    const Disc& m_disc;
    const int m_first;
    const int m_last;
    // Only the rows from m_first to m_last are set.
    std::array<int, MAX_ROWS> m_min;
    std::array<int, MAX_ROWS> m_max;
};

// Lines at most this long across and down have their shapes made once per pen width: the
// pointer moves a few pixels between two ticks of the 20 ms timer, so nearly every line of a
// drawing is that short, and its shape costs more to work out than to fill.
constexpr int SHORT_LINE = 15;

// The rows a line from (0, 0) covers: row top + i from column left[i] to right[i].
struct LineShape
{
    static constexpr int MAX_ROWS = SHORT_LINE + MAX_WIDTH;

    std::int8_t top;
    std::int8_t rows;
    std::array<std::int8_t, MAX_ROWS> left;
    std::array<std::int8_t, MAX_ROWS> right;
};

// The shapes of every short line of one pen width.
class LineShapes
{
public:
    // Made on first use: a drawing uses a few widths, and each table is 60 kB.
    static const LineShapes& of_width(int width);

    static bool holds(int dx, int dy)
    {
        return dx >= -SHORT_LINE && dx <= SHORT_LINE && dy >= -SHORT_LINE && dy <= SHORT_LINE;
    }

    // The shape of the line from (0, 0) to (dx, dy), which holds() must accept.
    const LineShape& to(int dx, int dy) const { return m_shapes[index(dx, dy)]; }

private:
    static constexpr int ACROSS = 2 * SHORT_LINE + 1;

    static int index(int dx, int dy) { return (dy + SHORT_LINE) * ACROSS + dx + SHORT_LINE; }
    void make(int width);

    std::array<LineShape, ACROSS * ACROSS> m_shapes;
};

} // namespace pen_shapes
