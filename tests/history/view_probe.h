#pragma once

#include "history_views.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

// Test pictures: picture k is one 9-pixel black dot centred at (16 + 24k, 64), below the caption.
namespace view_probe {

constexpr int DOT_Y = 64;

inline int dot_x(int k)
{
    return 16 + 24 * k;
}

// The stored string of test picture k.
inline QString picture(int k)
{
    return QString::asprintf("_19%02X%02X|", dot_x(k), DOT_Y);
}

// Number of the test picture an image shows, 0 when the dot row is white.
inline int shown_picture(const QImage& image)
{
    for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, DOT_Y) == qRgb(0, 0, 0))
            return qRound((x + 4 - dot_x(0)) / 24.0);
    return 0;
}

inline bool has_caption(const QImage& image)
{
    const QRect area(0, 0, image.width(), 20);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == qRgb(0, 0, 255))
                return true;
    return false;
}

inline bool is_white(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

// What each of the first view_count views shows: the test picture's number, 0 for white,
// -1 for a picture without its caption or no test picture.
inline QList<int> shown(const history::HistoryViews& views, int view_count)
{
    QList<int> pictures;
    for (int i = 0; i < view_count; ++i) {
        const QImage& image = views.image(i);
        const int k = shown_picture(image);
        if (is_white(image))
            pictures.append(0);
        else
            pictures.append(k != 0 && has_caption(image) ? k : -1);
    }
    return pictures;
}

// The picture number each of the first view_count views holds, 0 where none.
inline QList<int> numbers(const history::HistoryViews& views, int view_count)
{
    QList<int> pictures;
    for (int i = 0; i < view_count; ++i)
        pictures.append(views.has_picture(i) ? views.picture_at(i) : 0);
    return pictures;
}

} // namespace view_probe
