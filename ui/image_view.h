#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

// A 256 x 128 surface widget that shows an image kept elsewhere (a history view or the canvas)
// and reports mouse events with the canvas coordinates.
class ImageView : public QWidget
{
public:
    struct Mouse
    {
        int button = 0; // 1 left, 2 right, 0 none
        int shift = 0;  // 1 Shift, 2 Ctrl, 4 Alt, added up
        float x = 0;
        float y = 0;
    };
    using Handler = std::function<void(const Mouse&)>;

    ImageView(const QImage* image, QWidget* parent);

    // Lets an input method compose on the view while it has the focus. Unlike
    // Qt::WA_InputMethodEnabled, the focus leaving the view does not commit the input method,
    // which would reset it: a composition begun here goes on in the widget given the focus.
    void accept_input_methods() { m_input_methods = true; }

    Handler on_press;
    Handler on_move;
    Handler on_release;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    const QImage* m_image;
    bool m_input_methods = false;
};

// Shift, Ctrl and Alt as the sum 1, 2, 4.
int shift_state(Qt::KeyboardModifiers modifiers);
