/*
 * Paints captions into pictures from lists of horizontal pixel runs. A caption is drawn once on a
 * scratch image and scanned into runs; short ones are kept by their text, and stamping then only
 * fills those runs with the wanted colour, which is why one entry serves every colour.
 */
#include "caption_stamps.h"

#include "picture_string.h"
#include "stamp_font.h"

#include <QPainter>

#include <algorithm>

namespace history {

// The text drawn alone on a clear image: with antialiasing off, every pixel it touches is
// opaque and every other stays clear.
CaptionStamps::Runs CaptionStamps::find_runs(const QString& caption)
{
    QImage drawn(picture::CANVAS_WIDTH, picture::CANVAS_HEIGHT, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(StampFont::shared().font());
        painter.setPen(Qt::black);
        // drawText takes the baseline, so the ascent puts the top of the text at row 0.
        painter.drawText(0, painter.fontMetrics().ascent(), caption);
    }
    Runs runs;
    for (int y = 0; y < drawn.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        // Both branches advance x themselves. Opaque pixels at 3, 4 and 5 become one run with x 3
        // and length 3.
        for (int x = 0; x < drawn.width();) {
            if (qAlpha(row[x]) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < drawn.width() && qAlpha(row[x]) != 0)
                ++x;
            runs.push_back({y, start, x - start});
        }
    }
    return runs;
}

const CaptionStamps::Runs& CaptionStamps::kept_runs(const QString& caption)
{
    const auto found = m_kept.constFind(caption);
    if (found != m_kept.cend())
        return *found;
    // Emptied before the insert, never after, so the returned reference stays good until the next
    // call.
    if (m_kept.size() >= MAX_KEPT)
        m_kept.clear();
    return *m_kept.insert(caption, find_runs(caption));
}

void CaptionStamps::stamp(QImage& image, const QString& caption, QRgb color)
{
    // Holds a long caption's runs for as long as the reference below needs them.
    const Runs fresh = caption.size() > MAX_KEPT_LENGTH ? find_runs(caption) : Runs();
    const Runs& runs = caption.size() > MAX_KEPT_LENGTH ? fresh : kept_runs(caption);
    for (const Run& run : runs) {
        // Runs carry canvas coordinates and are not clipped here, so image must be at least as
        // large as the canvas.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(run.y));
        std::fill_n(row + run.x, run.length, color);
    }
}

} // namespace history
