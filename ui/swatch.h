#pragma once

#include <QWidget>

// The pen swatch Shape1: a rounded rectangle filled with the current colour, white border,
// its height the pen width + 2, growing downwards from a fixed top.
class Swatch : public QWidget
{
public:
    explicit Swatch(QWidget* parent);

    void set_fill(QRgb color);
    void set_pen_height(int height);
    QRgb fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb m_fill = 0xFF000000;
};
