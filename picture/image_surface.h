#pragma once

#include "picture_surface.h"

#include <QImage>

// A picture surface over a 256 x 128 QImage; points and lines are rasterised directly
// into the pixels (crisp, no antialiasing), text goes through QPainter.
class ImageSurface : public PictureSurface
{
public:
    ImageSurface();

    const QImage& image() const { return m_image; }

    void clear() override;
    void set_pen_width(int width) override;
    void set_fore_color(QRgb color) override;
    void set_current_xy(int x, int y) override;
    void plot_point(int x, int y, QRgb color) override;
    void draw_line(int x1, int y1, int x2, int y2, QRgb color) override;
    void print_text(const QString& text) override;

private:
    QImage m_image;
    int m_pen_width = 1;
    QRgb m_fore_color = 0xFF000000;
    int m_x = 0;
    int m_y = 0;
};
