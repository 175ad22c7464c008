#pragma once

#include <QImage>
#include <QLine>

#include <cstdlib>

// The pen rule pixel by pixel, with none of the rasteriser's spans or tables: what it is
// checked against. A dot of width w covers the pixels whose centres lie within the circle of
// diameter w centred on the pixel (odd w) or on its lower-right corner (even w); a line is a
// dot at every step of an 8-connected Bresenham walk, both ends included.
namespace reference_raster {

// Calls visit(x, y) at every step of the walk from (x1, y1) to (x2, y2), both ends included.
template <typename Visit> void walk(int x1, int y1, int x2, int y2, Visit visit)
{
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (int x = x1, y = y1;;) {
        visit(x, y);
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

// In half-pixel units a pixel is covered when (2 dx - even)^2 + (2 dy - even)^2 <= w^2, even
// being 1 for an even w; the pixels off the image are left out.
inline void dot(QImage& image, int x, int y, int w, QRgb color)
{
    const int even = w % 2 == 0 ? 1 : 0;
    for (int py = y - w; py <= y + w; ++py) {
        for (int px = x - w; px <= x + w; ++px) {
            const int ux = 2 * (px - x) - even;
            const int uy = 2 * (py - y) - even;
            if (ux * ux + uy * uy <= w * w && image.rect().contains(px, py))
                image.setPixel(px, py, color);
        }
    }
}

inline void line(QImage& image, QLine line, int w, QRgb color)
{
    walk(line.x1(), line.y1(), line.x2(), line.y2(),
         [&](int x, int y) { dot(image, x, y, w, color); });
}

} // namespace reference_raster
