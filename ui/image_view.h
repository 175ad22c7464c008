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

    Handler on_press;
    Handler on_move;
    Handler on_release;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QImage* m_image;
};

// Shift, Ctrl and Alt as the sum 1, 2, 4.
int shift_state(Qt::KeyboardModifiers modifiers);
