#pragma once

#include "picture_string.h"

#include <QRgb>

#include <algorithm>
#include <array>
#include <climits>

// Writing row runs into the canvas pixels, whose rows lie back to back.
namespace canvas_rows {

// Columns from .. to of a canvas row; the columns off the canvas are left out.
inline void fill(QRgb* canvas, int row, int from, int to, QRgb color)
{
    QRgb* const line = canvas + row * picture::CANVAS_WIDTH;
    const int end = std::min(to, picture::CANVAS_WIDTH - 1);
    for (int x = std::max(from, 0); x <= end; ++x)
        line[x] = color;
}

// The rows of one stroke as it is drawn: each row holds back the run its lines covered so far,
// widens it by every span that overlaps or touches it, and writes it only when a span apart
// from it comes or the stroke ends. Consecutive lines share a disc and a stroke keeps coming
// back over its own rows, so most pixels that several lines cover are written once; all are
// the stroke's colour, so which line wrote a pixel changes nothing.
class StrokeRows
{
public:
    // Spans come for rows first .. last only, on the canvas.
    StrokeRows(QRgb* canvas, QRgb color, int first, int last)
        : m_canvas(canvas), m_color(color), m_first(first), m_last(last)
    {
        for (int row = first; row <= last; ++row) {
            m_left[row] = INT_MAX / 2;
            m_right[row] = INT_MIN / 2;
        }
    }

    void add(int row, int from, int to)
    {
        int& left = m_left[row];
        int& right = m_right[row];
        if (from > right + 1 || to < left - 1) {
            if (left <= right)
                fill(m_canvas, row, left, right, m_color);
            left = from;
            right = to;
        } else {
            left = std::min(left, from);
            right = std::max(right, to);
        }
    }

    // Writes the runs held back.
    void finish() const
    {
        for (int row = m_first; row <= m_last; ++row) {
            if (m_left[row] <= m_right[row])
                fill(m_canvas, row, m_left[row], m_right[row], m_color);
        }
    }

private:
    QRgb* const m_canvas;
    const QRgb m_color;
    const int m_first;
    const int m_last;
    std::array<int, picture::CANVAS_HEIGHT> m_left;
    std::array<int, picture::CANVAS_HEIGHT> m_right;
};

} // namespace canvas_rows
