// Replay cost: the direct rasteriser of ImageSurface against QPainter wide pens on the same
// picture (every dot and line alone, or every stroke as one polyline), against the bare cost
// of writing the pixels of its dots and lines filled alone and against writing each pixel of
// each stroke once, and the cost of a picture made of text stamps. The contenders run in
// alternating rounds inside one measurement, so that the drift of a shared machine moves all
// of them alike and leaves the ratios alone; each is timed in the CPU time of its thread,
// which a preemption does not lengthen.
#include "figures.h"
#include "image_surface.h"
#include "painter_surfaces.h"
#include "picture_string.h"
#include "proc_stats.h"
#include "reference_raster.h"
#include "replay.h"
#include "sample_pictures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace picture;
using sample::palette;
using sample::stroke_picture;
using sample::text_picture;

// One row run of pixels written.
struct Run
{
    int row;
    int from;
    int to;
};

constexpr QRgb BLACK = 0xFF000000;

// Appends the row runs of the black pixels of image.
void append_black_runs(const QImage& image, std::vector<Run>& runs)
{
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

void append_clear_runs(std::vector<Run>& runs)
{
    for (int row = 0; row < CANVAS_HEIGHT; ++row)
        runs.push_back({row, 0, CANVAS_WIDTH - 1});
}

// Records the row runs of every dot and line filled alone: each is drawn on a white scratch
// surface, where every pixel it writes turns black; a clear writes every row.
class RunRecorder : public PictureSurface
{
public:
    void clear() override { append_clear_runs(runs); }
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
    void record() { append_black_runs(m_scratch.image(), runs); }

    ImageSurface m_scratch;
};

// Each stroke's covered pixels, by the reference rasteriser: a stroke begins with its dot,
// and its pixels gather in black on a white scratch image until the next one begins.
class StrokeCoverage : public PictureSurface
{
public:
    StrokeCoverage() { m_scratch.fill(Qt::white); }

    // The clears' rows and each stroke's pixels as row runs, the stroke in progress ended.
    const std::vector<Run>& runs()
    {
        finish();
        return m_runs;
    }

    void clear() override
    {
        finish();
        append_clear_runs(m_runs);
    }
    void set_pen_width(int width) override { m_width = width; }
    void set_fore_color(QRgb) override {}
    void set_current_xy(int, int) override {}
    void plot_point(int x, int y, QRgb) override
    {
        finish();
        reference_raster::dot(m_scratch, x, y, m_width, BLACK);
    }
    void draw_line(int x1, int y1, int x2, int y2, QRgb) override
    {
        reference_raster::line(m_scratch, QLine(x1, y1, x2, y2), m_width, BLACK);
    }
    void print_text(const QString&) override {}

private:
    void finish()
    {
        append_black_runs(m_scratch, m_runs);
        m_scratch.fill(Qt::white);
    }

    QImage m_scratch{CANVAS_WIDTH, CANVAS_HEIGHT, QImage::Format_RGB32};
    std::vector<Run> m_runs;
    int m_width = 1;
};

// The row runs of the stroke picture drawn dot by dot and line by line, clears included.
const std::vector<Run>& stroke_picture_runs()
{
    static const std::vector<Run> runs = [] {
        RunRecorder recorder;
        draw(recorder, stroke_picture(), palette());
        return recorder.runs;
    }();
    return runs;
}

// The floor of the stroke picture: the clear's rows, then each pixel of each stroke once,
// in the longest row runs they make. Strokes are drawn in turn, so a pixel that two strokes
// cover is written by both.
const std::vector<Run>& stroke_picture_floor_runs()
{
    static const std::vector<Run> runs = [] {
        StrokeCoverage coverage;
        draw(coverage, stroke_picture(), palette());
        return coverage.runs();
    }();
    return runs;
}

qint64 pixels_in(const std::vector<Run>& runs)
{
    qint64 pixels = 0;
    for (const Run& run : runs)
        pixels += run.to - run.from + 1;
    return pixels;
}

qint64 pixels_written()
{
    return pixels_in(stroke_picture_runs());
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
void BM_text_picture(benchmark::State& state)
{
    replay<ImageSurface>(state, text_picture());
}

// The floor under any rasteriser: as many pixels as the replay writes, stored one after the
// other into the same image.
class PixelBound
{
public:
    void run()
    {
        auto* const first = reinterpret_cast<QRgb*>(m_image.bits());
        const qint64 size = qint64(CANVAS_WIDTH) * CANVAS_HEIGHT;
        for (qint64 left = m_pixels; left > 0; left -= size)
            std::fill_n(first, std::min(left, size), m_color);
        ++m_color;
    }

private:
    const qint64 m_pixels = pixels_written();
    QImage m_image{CANVAS_WIDTH, CANVAS_HEIGHT, QImage::Format_RGB32};
    QRgb m_color = 0xFF000000;
};

// Row runs written one by one, without parsing or walking lines: what writing them costs
// once a rasteriser knows where they are. With the replay's own runs, the span bound; with
// the floor's, the pixel floor.
class SpanBound
{
public:
    explicit SpanBound(const std::vector<Run>& runs) : m_runs(runs) {}

    void run()
    {
        uchar* const bits = m_image.bits();
        const qsizetype stride = m_image.bytesPerLine();
        for (const Run& run : m_runs) {
            auto* line = reinterpret_cast<QRgb*>(bits + run.row * stride);
            std::fill(line + run.from, line + run.to + 1, m_color);
        }
        ++m_color;
    }

private:
    const std::vector<Run>& m_runs;
    QImage m_image{CANVAS_WIDTH, CANVAS_HEIGHT, QImage::Format_RGB32};
    QRgb m_color = 0xFF000000;
};

enum Contender
{
    DIRECT,
    QPAINTER,
    POLYLINE,
    PIXEL_BOUND,
    SPAN_BOUND,
    PIXEL_FLOOR,
    CONTENDERS
};

constexpr std::array<const char*, CONTENDERS> CONTENDER_NAMES = {
    "direct", "qpainter", "polyline", "pixel_bound", "span_bound", "pixel_floor"};

// Milliseconds of each contender, one entry per round of the latest run.
using Rounds = std::vector<std::array<double, CONTENDERS>>;

Rounds& latest_rounds()
{
    static Rounds rounds;
    return rounds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Medians over the rounds: one contender's time, or one contender's time over another's in
// the same round.
double median_ms(const Rounds& rounds, Contender c)
{
    std::vector<double> ms;
    for (const auto& round : rounds)
        ms.push_back(round[c]);
    return median(ms);
}
double median_ratio(const Rounds& rounds, Contender over, Contender under)
{
    std::vector<double> ratios;
    for (const auto& round : rounds)
        ratios.push_back(round[over] / round[under]);
    return median(ratios);
}

constexpr double WARM_UP_SECONDS = 0.002;

// One iteration is one round: every contender draws the stroke picture for 2 ms untimed, then
// once timed, starting with a different contender each round, so that none always follows the
// same neighbour.
void BM_stroke_picture_contenders(benchmark::State& state)
{
    const QString data = stroke_picture();
    const Palette colors = palette();
    ImageSurface direct;
    PainterSurface painter;
    PolylineSurface polyline;
    PixelBound pixel_bound;
    SpanBound span_bound(stroke_picture_runs());
    SpanBound pixel_floor(stroke_picture_floor_runs());
    const std::array<std::function<void()>, CONTENDERS> runs = {
        [&] { draw(direct, data, colors); },
        [&] { draw(painter, data, colors); },
        [&] {
            draw(polyline, data, colors);
            polyline.finish();
        },
        [&] { pixel_bound.run(); },
        [&] { span_bound.run(); },
        [&] { pixel_floor.run(); },
    };
    Rounds& rounds = latest_rounds();
    rounds.clear();
    for (auto _ : state) {
        std::array<double, CONTENDERS> ms{};
        for (int i = 0; i < CONTENDERS; ++i) {
            const int c = (i + int(rounds.size())) % CONTENDERS;
            // Untimed first, and long enough: the contender before left its own data in the
            // caches, and right after a QPainter draw the replay ran at half speed on this
            // machine for up to 2 ms, whatever it had in the caches.
            const double warm_until = proc_stats::now_seconds() + WARM_UP_SECONDS;
            do
                runs[c]();
            while (proc_stats::now_seconds() < warm_until);
            // The thread's CPU time: under load, wall time counts the long QPainter draws
            // preempted far more often than the short replay.
            const double start = proc_stats::thread_cpu_seconds();
            runs[c]();
            benchmark::ClobberMemory();
            ms[c] = (proc_stats::thread_cpu_seconds() - start) * 1000;
        }
        rounds.push_back(ms);
    }
    for (int c = 0; c < CONTENDERS; ++c)
        state.counters[CONTENDER_NAMES[c]] = median_ms(rounds, Contender(c));
}

BENCHMARK(BM_stroke_picture_direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_stroke_picture_contenders)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_text_picture)->Unit(benchmark::kMillisecond);

} // namespace

void replay_figures(const Timings& ms, Summary& summary)
{
    const QString picture = stroke_picture();
    std::printf("stroke picture: %d points, %lld characters, %lld pixels in %lld row runs "
                "drawn dot by dot and line by line\n",
                sample::STROKE_POINTS, static_cast<long long>(picture.size()),
                static_cast<long long>(pixels_written()),
                static_cast<long long>(stroke_picture_runs().size()));
    std::printf("stroke picture floor: %lld pixels in %lld row runs\n",
                static_cast<long long>(pixels_in(stroke_picture_floor_runs())),
                static_cast<long long>(stroke_picture_floor_runs().size()));
    const auto text = ms.find("BM_text_picture");
    const Rounds& rounds = latest_rounds();
    if (!rounds.empty()) {
        std::printf("stroke picture contenders: %zu rounds\n", rounds.size());
        const double speed_up = median_ratio(rounds, QPAINTER, DIRECT);
        const double polyline_speed_up = median_ratio(rounds, POLYLINE, DIRECT);
        const double over_spans = median_ratio(rounds, DIRECT, SPAN_BOUND);
        const double over_floor = median_ratio(rounds, DIRECT, PIXEL_FLOOR);
        summary.add("stroke picture replay: %.3f ms", median_ms(rounds, DIRECT));
        summary.add("replay speed-up vs qpainter: %.1fx%s", speed_up,
                    goal_note(speed_up >= 40, ">= 40x"));
        summary.add("QPainter stroke picture replay: %.3f ms", median_ms(rounds, QPAINTER));
        summary.add("replay speed-up vs qpainter polyline: %.1fx%s", polyline_speed_up,
                    goal_note(polyline_speed_up >= 30, ">= 30x"));
        summary.add("QPainter polyline stroke picture replay: %.3f ms",
                    median_ms(rounds, POLYLINE));
        summary.add("replay vs pixel bound: %.1fx", median_ratio(rounds, DIRECT, PIXEL_BOUND));
        summary.add("replay vs span bound: %.1fx%s", over_spans,
                    over_spans <= 2 ? "" : "  (goal ≤ 2x missed)");
        summary.add("replay vs pixel floor: %.1fx%s", over_floor,
                    goal_note(over_floor <= 2, "<= 2.0x"));
    }
    if (text != ms.end())
        summary.add("text picture replay: %.2f ms", text->second);
}
