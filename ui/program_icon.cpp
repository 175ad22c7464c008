#include "program_icon.h"

#include <QPainter>
#include <QPixmap>

QIcon program_icon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 255), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(2.5, 6.5, 27, 19), 2, 2);
    painter.setPen(QPen(QColor(255, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawPolyline(QPolygonF({{6, 20}, {11, 12}, {16, 18}, {21, 11}}));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(240, 224, 0));
    painter.drawPolygon(QPolygonF({{22, 21}, {29, 14}, {31, 16}, {24, 23}, {21, 24}}));
    return QIcon(pixmap);
}
