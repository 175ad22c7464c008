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

// Builds a picture string the way a sender does: chunks cut at CHUNK_LIMIT characters,
// each followed by the separator that reception adds.
class PictureWriter
{
public:
    void stroke(int color, int width, const std::vector<QPoint>& points)
    {
        m_buffer += stroke_header(color, width, points[0].x(), points[0].y());
        for (std::size_t i = 1; i < points.size(); ++i) {
            if (m_buffer.size() >= CHUNK_LIMIT) {
                cut();
                m_buffer = stroke_header(color, width, points[i - 1].x(), points[i - 1].y());
            }
            m_buffer += point_group(points[i].x(), points[i].y());
        }
    }

    void text(int color, int x, int y, const QString& text)
    {
        const QString segment = text_segment(color, x, y, text);
        if (m_buffer.size() + segment.size() >= CHUNK_LIMIT)
            cut();
        m_buffer += segment;
    }

    QString finish()
    {
        cut();
        return m_picture;
    }

private:
    void cut()
    {
        if (!m_buffer.isEmpty())
            m_picture += m_buffer + CHUNK_SEPARATOR;
        m_buffer.clear();
    }

    QString m_buffer;
    QString m_picture;
};

constexpr int STROKE_POINTS = 3000;
constexpr unsigned SEED = 20240601;

// Random-walk strokes of 30 to 120 points in every colour and all four pen widths.
QString stroke_picture()
{
    std::mt19937 rng(SEED);
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(rng); };
    constexpr int WIDTHS[] = {1, 2, 4, 9};
    PictureWriter writer;
    int total = 0;
    for (int n = 0; total < STROKE_POINTS; ++n) {
        const int count = std::min(uniform(30, 120), STROKE_POINTS - total);
        QPoint p(uniform(0, CANVAS_WIDTH - 1), uniform(0, CANVAS_HEIGHT - 1));
        std::vector<QPoint> points{p};
        while (int(points.size()) < count) {
            p.setX(std::clamp(p.x() + uniform(-6, 6), 0, CANVAS_WIDTH - 1));
            p.setY(std::clamp(p.y() + uniform(-6, 6), 0, CANVAS_HEIGHT - 1));
            points.push_back(p);
        }
        writer.stroke(uniform(0, PALETTE_SIZE - 1), WIDTHS[n % 4], points);
        total += count;
    }
    return writer.finish();
}

constexpr int TEXT_STAMPS = 20;

QString text_picture()
{
    PictureWriter writer;
    for (int i = 0; i < TEXT_STAMPS; ++i)
        writer.text(1 + i % (PALETTE_SIZE - 1), (i % 2) * 128, (i / 2) * 12,
                    QStringLiteral("テクリ%1 chat あいう").arg(i));
    return writer.finish();
}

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

// Keeps each benchmark's time per iteration in milliseconds for the summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean"))
                continue;
            ms[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> ms;
};

} // namespace

int main(int argc, char** argv)
{
    // Text needs fonts, not a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& ms = reporter.ms;
    const auto direct = ms.find("BM_stroke_picture_direct");
    const auto painter = ms.find("BM_stroke_picture_qpainter");
    const auto text = ms.find("BM_text_picture");
    // A line of its own for the colour reset the console reporter leaves behind.
    std::printf("\n");
    std::printf("stroke picture points: %d points\n", STROKE_POINTS);
    std::printf("stroke picture size: %lld characters\n",
                static_cast<long long>(stroke_picture().size()));
    if (direct != ms.end() && painter != ms.end()) {
        std::printf("replay speed-up vs QPainter: %.1fx\n", painter->second / direct->second);
        std::printf("stroke picture replay: %.3f ms\n", direct->second);
        std::printf("QPainter stroke picture replay: %.3f ms\n", painter->second);
    }
    if (text != ms.end())
        std::printf("text picture replay: %.2f ms\n", text->second);
    return 0;
}
