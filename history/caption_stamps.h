#pragma once

#include <QHash>
#include <QImage>
#include <QString>

#include <vector>

namespace history {

// Captions drawn from their pixels, found once per caption text: a burst files picture after
// picture under the same "time nick", and a fresh QPainter and text layout for each cost more
// than the rest of showing it.
class CaptionStamps
{
public:
    // Captions longer than this are drawn afresh each time and not kept: a nick is a few
    // characters, and a server's long ones must not fill the memory.
    static constexpr qsizetype MAX_KEPT_LENGTH = 64;
    // Captions kept at most; the cache starts afresh when full.
    static constexpr qsizetype MAX_KEPT = 64;

    // Draws caption at the top left of image (32 bits a pixel) in color, pixel for pixel as
    // QPainter's drawText in the stamp font without antialiasing does.
    void stamp(QImage& image, const QString& caption, QRgb color);

private:
    // A row's run of caption pixels.
    struct Run
    {
        int y;
        int x;
        int length;
    };
    using Runs = std::vector<Run>;

    static Runs find_runs(const QString& caption);
    const Runs& kept_runs(const QString& caption);

    QHash<QString, Runs> m_kept;
};

} // namespace history
