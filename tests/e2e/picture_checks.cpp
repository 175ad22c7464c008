/*
 * Checks screenshots pixel by pixel and lays several of them out in one PNG file. The two checks
 * convert their images to RGB32 first, so that pictures stored in different formats are compared
 * by colour alone. The comparison stops at the first pixel that breaks the rule and returns text
 * naming its place and both colours.
 */
#include "picture_checks.h"

#include <QDir>
#include <QPainter>

namespace {

// A label pixel is the picture's colour mixed with pure blue: no more red or green than the
// picture had there, and no less blue.
bool blended_towards_blue(QRgb photo, QRgb picture)
{
    // Over white (#ffffff) a photographed #8080ff passes, while #ff8080 fails because its blue has
    // dropped.
    return qRed(photo) <= qRed(picture) && qGreen(photo) <= qGreen(picture) &&
           qBlue(photo) >= qBlue(picture);
}

} // namespace

QString compare_under_label(const QImage& photo, const QImage& picture, QSize label_limit)
{
    const QImage seen = photo.convertToFormat(QImage::Format_RGB32);
    const QImage wanted = picture.convertToFormat(QImage::Format_RGB32);
    // The loop below reads both images at the same coordinates, so they must be equally large.
    if (seen.size() != wanted.size())
        return QStringLiteral("sizes differ: %1x%2 and %3x%4")
            .arg(seen.width())
            .arg(seen.height())
            .arg(wanted.width())
            .arg(wanted.height());
    // A limit of 100x20 covers x from 0 to 99 and y from 0 to 19.
    const QRect label(QPoint(0, 0), label_limit);
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
            const QRgb a = seen.pixel(x, y);
            const QRgb b = wanted.pixel(x, y);
            if (a == b || (label.contains(x, y) && blended_towards_blue(a, b)))
                continue;
            return QStringLiteral("pixel (%1, %2) is #%3, the picture has #%4")
                .arg(x)
                .arg(y)
                .arg(a & 0xffffff, 6, 16, QLatin1Char('0'))
                .arg(b & 0xffffff, 6, 16, QLatin1Char('0'));
        }
    }
    return {};
}

int count_pixels(const QImage& image, QRgb colour)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        // The mask drops the alpha byte, so the caller's colour may carry any alpha.
        for (int x = 0; x < rgb.width(); ++x)
            count += (rgb.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    }
    return count;
}

bool save_shot(const QString& name, const QList<QImage>& screens)
{
    constexpr int GAP = 8;
    int width = 0;
    int height = 0;
    for (const QImage& screen : screens) {
        width += screen.width() + GAP;
        height = std::max(height, screen.height());
    }
    // The sum holds a gap after the last screen too: two screens 100 wide add up to 216 and need
    // 208. With no screens it would be -8, hence the lower bound of 1.
    QImage shot(std::max(width - GAP, 1), std::max(height, 1), QImage::Format_RGB32);
    shot.fill(Qt::darkGray);
    QPainter painter(&shot);
    int left = 0;
    for (const QImage& screen : screens) {
        painter.drawImage(left, 0, screen);
        left += screen.width() + GAP;
    }
    painter.end();
    const QDir dir(QStringLiteral(E2E_SHOT_DIR));
    return dir.mkpath(QStringLiteral(".")) &&
           shot.save(dir.filePath(name + QStringLiteral(".png")), "PNG");
}
