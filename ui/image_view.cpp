#include "image_view.h"

#include <QMouseEvent>
#include <QPainter>

int shift_state(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) + (modifiers & Qt::ControlModifier ? 2 : 0) +
           (modifiers & Qt::AltModifier ? 4 : 0);
}

static int button_number(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    default:
        return 0;
    }
}

static ImageView::Mouse mouse_of(const QMouseEvent* event)
{
    const QPointF p = event->position();
    return {button_number(event->button()), shift_state(event->modifiers()), float(p.x()),
            float(p.y())};
}

ImageView::ImageView(const QImage* image, QWidget* parent) : QWidget(parent), m_image(image)
{
    setFixedSize(256, 128);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, *m_image);
}

void ImageView::mousePressEvent(QMouseEvent* event)
{
    if (on_press)
        on_press(mouse_of(event));
}

void ImageView::mouseMoveEvent(QMouseEvent* event)
{
    if (on_move)
        on_move(mouse_of(event));
}

void ImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (on_release)
        on_release(mouse_of(event));
}
