/*
 * Places a window by fitting its framed rectangle to the areas of the current screens.
 */
#include "window_places.h"

#include "screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QList<QRect> screen_areas()
{
    QList<QRect> areas;
    // The available geometry leaves out space reserved for taskbars and panels.
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

} // namespace

void move_on_screen(QWidget& window, QPoint place, QSize frame)
{
    window.move(on_screen(QRect(place, frame), screen_areas()));
}
