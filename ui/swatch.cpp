#include "swatch.h"

#include <QPainter>

Swatch::Swatch(QWidget* parent) : QWidget(parent)
{
    // A press on the swatch counts as a press on the panel.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Swatch::set_fill(QRgb color)
{
    m_fill = color | 0xFF000000;
    update();
}

void Swatch::set_pen_height(int height)
{
    resize(width(), height);
}

void Swatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::white);
    painter.setBrush(QColor(m_fill));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
}
