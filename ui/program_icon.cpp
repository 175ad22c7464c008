#include "program_icon.h"

#include <QPainter>

namespace {

// The icon is laid out on this grid and scaled to the size asked for.
constexpr qreal GRID = 32;
// The sizes a window manager picks from; 32 is the size the drawing was made for.
constexpr int WINDOW_SIZES[] = {16, 32, 48, 64};

} // namespace

void paint_program_icon(QPainter& painter, int size)
{
    painter.save();
    painter.scale(size / GRID, size / GRID);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 255), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(2.5, 6.5, 27, 19), 2, 2);
    painter.setPen(QPen(QColor(255, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawPolyline(QPolygonF({{6, 20}, {11, 12}, {16, 18}, {21, 11}}));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(240, 224, 0));
    painter.drawPolygon(QPolygonF({{22, 21}, {29, 14}, {31, 16}, {24, 23}, {21, 24}}));
    painter.restore();
}

QImage program_icon_image(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint_program_icon(painter, size);
    return image;
}

QIcon program_icon()
{
    QIcon icon;
    for (const int size : WINDOW_SIZES)
        icon.addPixmap(QPixmap::fromImage(program_icon_image(size)));
    return icon;
}
