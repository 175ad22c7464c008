#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where a window whose frame would be frame goes so that the user can reach it on the
// screens' usable areas: where it is when they cover it whole; otherwise moved into the area
// it overlaps most, or the nearest one when it overlaps none, its top left corner kept on
// screen when it is larger than the area. No areas: it stays.
QPoint on_screen(const QRect& frame, const QList<QRect>& areas);
