// Replay cost: the direct rasteriser of ImageSurface against QPainter wide pens on the same
// picture and against the bare cost of writing as many pixels, and the cost of a picture
// made of text stamps.
#include "figures.h"
#include "image_surface.h"
#include "picture_string.h"
#include "replay.h"
#include "sample_pictures.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// One row run of pixels written.
struct Run
{
    int row;
    int from;
    int to;
};

// Records the row runs the rasteriser writes: each dot and line is drawn alone on a white
// scratch surface, where every pixel it writes turns black; a clear writes every row.
class RunRecorder : public PictureSurface
{
public:
    void clear() override
    {
        for (int row = 0; row < CANVAS_HEIGHT; ++row)
            runs.push_back({row, 0, CANVAS_WIDTH - 1});
    }
    void set_pen_width(int width) override { m_scratch.set_pen_width(width); }
    void set_fore_color(QRgb) override {}
    void set_current_xy(int, int) override {}
    void plot_point(int x, int y, QRgb) override
    {
        m_scratch.clear();
        m_scratch.plot_point(x, y, BLACK);
        record();
    }
    void draw_line(int x1, int y1, int x2, int y2, QRgb) override
    {
        m_scratch.clear();
        m_scratch.draw_line(x1, y1, x2, y2, BLACK);
        record();
    }
    void print_text(const QString&) override {}

    std::vector<Run> runs;

private:
    static constexpr QRgb BLACK = 0xFF000000;

    void record()
    {
        const QImage& image = m_scratch.image();
        for (int row = 0; row < CANVAS_HEIGHT; ++row) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
            for (int x = 0; x < CANVAS_WIDTH; ++x) {
                if (line[x] != BLACK)
                    continue;
                const int from = x;
                while (x + 1 < CANVAS_WIDTH && line[x + 1] == BLACK)
                    ++x;
                runs.push_back({row, from, x});
            }
        }
    }

    ImageSurface m_scratch;
};

// The row runs the replay of the stroke picture writes, clears included.
const std::vector<Run>& stroke_picture_runs()
{
    static const std::vector<Run> runs = [] {
        RunRecorder recorder;
        draw(recorder, stroke_picture(), palette());
        return recorder.runs;
    }();
    return runs;
}

qint64 pixels_written()
{
    qint64 pixels = 0;
    for (const Run& run : stroke_picture_runs())
        pixels += run.to - run.from + 1;
    return pixels;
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
// The floor under any rasteriser: as many pixels as the replay writes, stored one after the
// other into the same image.
void BM_stroke_picture_pixel_bound(benchmark::State& state)
{
    const qint64 pixels = pixels_written();
    QImage image(CANVAS_WIDTH, CANVAS_HEIGHT, QImage::Format_RGB32);
    auto* const first = reinterpret_cast<QRgb*>(image.bits());
    const qint64 size = qint64(CANVAS_WIDTH) * CANVAS_HEIGHT;
    QRgb color = 0xFF000000;
    for (auto _ : state) {
        for (qint64 left = pixels; left > 0; left -= size)
            std::fill_n(first, std::min(left, size), color);
        ++color;
        benchmark::ClobberMemory();
    }
}
// The same pixels in the same row runs, without parsing or walking lines: what writing
// them costs once a rasteriser knows where they are.
void BM_stroke_picture_span_bound(benchmark::State& state)
{
    const std::vector<Run>& runs = stroke_picture_runs();
    QImage image(CANVAS_WIDTH, CANVAS_HEIGHT, QImage::Format_RGB32);
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    QRgb color = 0xFF000000;
    for (auto _ : state) {
        for (const Run& run : runs) {
            auto* line = reinterpret_cast<QRgb*>(bits + run.row * stride);
            std::fill(line + run.from, line + run.to + 1, color);
        }
        ++color;
        benchmark::ClobberMemory();
    }
}
void BM_text_picture(benchmark::State& state)
{
    replay<ImageSurface>(state, text_picture());
}

BENCHMARK(BM_stroke_picture_direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stroke_picture_qpainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stroke_picture_pixel_bound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stroke_picture_span_bound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_text_picture)->Unit(benchmark::kMillisecond);

} // namespace

void replay_figures(const Timings& ms, Summary& summary)
{
    const QString picture = stroke_picture();
    std::printf("stroke picture: %d points, %lld characters, %lld pixels written in %lld row "
                "runs\n",
                sample::STROKE_POINTS, static_cast<long long>(picture.size()),
                static_cast<long long>(pixels_written()),
                static_cast<long long>(stroke_picture_runs().size()));
    const auto direct = ms.find("BM_stroke_picture_direct");
    const auto painter = ms.find("BM_stroke_picture_qpainter");
    const auto bound = ms.find("BM_stroke_picture_pixel_bound");
    const auto spans = ms.find("BM_stroke_picture_span_bound");
    const auto text = ms.find("BM_text_picture");
    if (direct == ms.end())
        return;
    summary.add("stroke picture replay: %.3f ms", direct->second);
    if (painter != ms.end()) {
        summary.add("replay speed-up vs QPainter: %.1fx", painter->second / direct->second);
        summary.add("QPainter stroke picture replay: %.3f ms", painter->second);
    }
    if (bound != ms.end())
        summary.add("replay vs pixel bound: %.1fx", direct->second / bound->second);
    if (spans != ms.end())
        summary.add("replay vs span bound: %.1fx", direct->second / spans->second);
    if (text != ms.end())
        summary.add("text picture replay: %.2f ms", text->second);
}
