/*
 * Finds the place for a window frame on a set of screen areas. The frame stays put when the areas
 * together cover it; otherwise one area is picked by overlap, then by distance, and each axis is
 * clamped into it on its own.
 */
#include "screen_fit.h"

#include <algorithm>

namespace {

qint64 surface(const QRect& rect)
{
    // Widened before multiplying, so a huge frame cannot overflow int.
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

qint64 overlap(const QRect& frame, const QRect& area)
{
    return surface(frame.intersected(area));
}

// Screens do not overlap, so the parts on each add up to the whole frame only when every
// pixel of it is on one.
bool covered(const QRect& frame, const QList<QRect>& areas)
{
    qint64 shown = 0;
    for (const QRect& area : areas)
        shown += overlap(frame, area);
    return shown >= surface(frame);
}

qint64 gap(const QRect& frame, const QRect& area)
{
    // Zero when the spans meet on this axis; a frame ending at 99 and an area starting at 200 give
    // 101. Squared distances suffice for comparing.
    const qint64 dx = std::max({0, area.left() - frame.right(), frame.left() - area.right()});
    const qint64 dy = std::max({0, area.top() - frame.bottom(), frame.top() - area.bottom()});
    return dx * dx + dy * dy;
}

const QRect& best_area(const QRect& frame, const QList<QRect>& areas)
{
    // Needs at least one area, which on_screen() checks first. The comparison puts the larger
    // overlap first.
    return *std::min_element(areas.begin(), areas.end(), [&](const QRect& a, const QRect& b) {
        const qint64 on_a = overlap(frame, a);
        const qint64 on_b = overlap(frame, b);
        return on_a != on_b ? on_a > on_b : gap(frame, a) < gap(frame, b);
    });
}

int within(int start, int length, int low, int high)
{
    // high is the last pixel inside, hence the 1: in 0 to 1919, a length of 800 starting at 1500
    // moves to 1120. The outer max lets low win when the length does not fit.
    return std::max(low, std::min(start, high + 1 - length));
}

} // namespace

QPoint on_screen(const QRect& frame, const QList<QRect>& areas)
{
    if (areas.isEmpty() || covered(frame, areas))
        return frame.topLeft();
    const QRect& area = best_area(frame, areas);
    return {within(frame.left(), frame.width(), area.left(), area.right()),
            within(frame.top(), frame.height(), area.top(), area.bottom())};
}
