#pragma once

#include "mod_main.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <vector>

// Realistic picture strings for the benchmarks, built the way a sender cuts them.
namespace sample {

// Builds a picture the way a sender does: chunks cut at CHUNK_LIMIT characters.
class PictureWriter
{
public:
    void stroke(int color, int width, const std::vector<QPoint>& points);
    void text(int color, int x, int y, const QString& text);
    // Chunks cut off so far.
    qsizetype complete_chunks() const { return m_chunks.size(); }
    // Cuts off the rest and returns every chunk.
    QStringList finish();
    // finish(), each chunk followed by the separator that reception adds.
    QString picture();

private:
    void cut();

    QString m_buffer;
    QStringList m_chunks;
};

constexpr int STROKE_POINTS = 3000;
constexpr unsigned SEED = 20240601;
constexpr int TEXT_STAMPS = 20;

// Random-walk strokes of 30 to 120 points in every colour and all four pen widths.
QString stroke_picture(unsigned seed = SEED, int points = STROKE_POINTS);
// The same kind of strokes cut into count chunks of about 400 characters.
QStringList stroke_chunks(int count, unsigned seed = SEED);
// TEXT_STAMPS text stamps of kana, kanji and ASCII.
QString text_picture();

// The palette as startup sets it.
Palette palette();

} // namespace sample
