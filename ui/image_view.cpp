/*
 * Draws an image owned elsewhere and hands mouse events to the matching handler, if one is set.
 * Only a pointer is kept, so the image has to outlive the view, and a change of its pixels shows
 * only after the view is updated.
 */
#include "image_view.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

int shift_state(Qt::KeyboardModifiers modifiers)
{
    // Shift with Alt gives 1 + 4 = 5.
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

// On a scaled screen positions fall between whole pixels (10.5 is device pixel 21 at a ratio
// of 2); the picture pixel under the pointer is the one they lie in.
static ImageView::Mouse mouse_of(const QMouseEvent* event)
{
    const QPointF p = event->position();
    // floor differs from a plain cast left of or above the view: -0.5 becomes -1, not 0. Move
    // events carry no button of their own, so their number is 0.
    return {button_number(event->button()), shift_state(event->modifiers()),
            float(std::floor(p.x())), float(std::floor(p.y()))};
}

ImageView::ImageView(const QImage* image, QWidget* parent) : QWidget(parent), m_image(image)
{
    setFixedSize(256, 128);
    setMouseTracking(true);
    // Qt no longer clears the background, so the image has to cover the whole 256 x 128.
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

QVariant ImageView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return m_input_methods;
    return QWidget::inputMethodQuery(query);
}
