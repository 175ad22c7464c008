/*
 * Generates picture strings from random-walk strokes and text stamps. The free functions feed a
 * PictureWriter, which collects segments in m_buffer and moves them to m_chunks when the limit is
 * reached. The last, partly filled buffer gets there only through finish(), so drawing comes first
 * and finish() or picture() last.
 */
#include "sample_pictures.h"

#include "picture_string.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <random>

namespace sample {

using namespace picture;

// points must hold at least one point, because the first goes into the header.
void PictureWriter::stroke(int color, int width, const std::vector<QPoint>& points)
{
    m_buffer += stroke_header(color, width, points[0].x(), points[0].y());
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (m_buffer.size() >= CHUNK_LIMIT) {
            cut();
            // The new chunk repeats colour and width and starts at the previous point, so the line
            // continues without a gap across the cut.
            m_buffer = stroke_header(color, width, points[i - 1].x(), points[i - 1].y());
        }
        m_buffer += point_group(points[i].x(), points[i].y());
    }
}

void PictureWriter::text(int color, int x, int y, const QString& text)
{
    const QString segment = text_segment(color, x, y, text);
    // A text segment is never split: if it would bring the buffer to the limit, it opens the next
    // chunk.
    if (m_buffer.size() + segment.size() >= CHUNK_LIMIT)
        cut();
    m_buffer += segment;
}

QStringList PictureWriter::finish()
{
    cut();
    return m_chunks;
}

QString PictureWriter::picture()
{
    QString joined;
    for (const QString& chunk : finish())
        joined += chunk + CHUNK_SEPARATOR;
    return joined;
}

void PictureWriter::cut()
{
    if (!m_buffer.isEmpty())
        m_chunks.append(m_buffer);
    m_buffer.clear();
}

namespace {

// Strokes of 30 to 120 points until max_points are drawn or enough() holds.
void write_strokes(PictureWriter& writer, unsigned seed, int max_points,
                   const std::function<bool()>& enough)
{
    std::mt19937 rng(seed);
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(rng); };
    constexpr int WIDTHS[] = {1, 2, 4, 9};
    int total = 0;
    for (int n = 0; total < max_points && !enough(); ++n) {
        // The last stroke takes what is left: with 2950 of 3000 points drawn, at most 50.
        const int count = std::min(uniform(30, 120), max_points - total);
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
}

} // namespace

QString stroke_picture(unsigned seed, int points)
{
    PictureWriter writer;
    write_strokes(writer, seed, points, [] { return false; });
    return writer.picture();
}

QStringList stroke_chunks(int count, unsigned seed)
{
    PictureWriter writer;
    write_strokes(writer, seed, std::numeric_limits<int>::max(),
                  [&] { return writer.complete_chunks() >= count; });
    // enough() is asked only between strokes, so the last one may cut surplus chunks; mid() drops
    // these and the unfinished rest.
    return writer.finish().mid(0, count);
}

QString text_picture()
{
    PictureWriter writer;
    // Two columns, rows 12 apart: stamp 5 lands at x 128, y 24. Colour 0 is left out.
    for (int i = 0; i < TEXT_STAMPS; ++i)
        writer.text(1 + i % (PALETTE_SIZE - 1), (i % 2) * 128, (i / 2) * 12,
                    QStringLiteral("テクリ%1 chat あいう").arg(i));
    return writer.picture();
}

Palette palette()
{
    ModMain state;
    startup(state, [] {});
    return state.pen_colors;
}

} // namespace sample
