// Replay cost: the direct rasteriser of ImageSurface against QPainter wide pens on the same
// picture, and the cost of a picture made of text stamps.
#include "image_surface.h"
#include "picture_string.h"
#include "replay.h"

#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

using namespace picture;
using sample::palette;
using sample::stroke_picture;
using sample::text_picture;

// The obvious surface: QPainter with a round-capped wide pen, no antialiasing.
class PainterSurface : public PictureSurface
{
public:
    PainterSurface()
        : m_image(CANVAS_WIDTH, CANVAS_HEIGHT, QImage::Format_RGB32), m_painter(&m_image)
    {
        m_painter.setRenderHint(QPainter::Antialiasing, false);
    }

    void clear() override
    {
        m_painter.fillRect(m_image.rect(), Qt::white);
        m_x = m_y = 0;
    }
    void set_pen_width(int width) override { m_width = width; }
    void set_fore_color(QRgb color) override { m_fore = color; }
    void set_current_xy(int x, int y) override
    {
        m_x = x;
        m_y = y;
    }
    void plot_point(int x, int y, QRgb color) override
    {
        m_painter.setPen(pen(color));
        m_painter.drawPoint(x, y);
    }
    void draw_line(int x1, int y1, int x2, int y2, QRgb color) override
    {
        m_painter.setPen(pen(color));
        m_painter.drawLine(x1, y1, x2, y2);
    }
    void print_text(const QString& text) override
    {
        m_painter.setPen(QColor::fromRgb(m_fore));
        m_painter.drawText(m_x, m_y + m_painter.fontMetrics().ascent(), text);
    }

private:
    QPen pen(QRgb color) const
    {
        return QPen(QColor::fromRgb(color), m_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    }

    QImage m_image;
    QPainter m_painter;
    int m_width = 1;
    QRgb m_fore = 0xFF000000;
    int m_x = 0;
    int m_y = 0;
};

Palette palette()
{
    ModMain state;
    startup(state, [] {});
    return state.pen_colors;
}

template <typename Surface> void replay(benchmark::State& state, const QString& data)
{
    const Palette colors = palette();
    Surface surface;
    for (auto _ : state) {
        draw(surface, data, colors);
        benchmark::ClobberMemory();
    }
}

void BM_stroke_picture_direct(benchmark::State& state)
{
    replay<ImageSurface>(state, stroke_picture());
}
void BM_stroke_picture_qpainter(benchmark::State& state)
{
    replay<PainterSurface>(state, stroke_picture());
}
void BM_text_picture(benchmark::State& state)
{
    replay<ImageSurface>(state, text_picture());
}

BENCHMARK(BM_stroke_picture_direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stroke_picture_qpainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_text_picture)->Unit(benchmark::kMillisecond);

