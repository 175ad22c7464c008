/*
 * Shrinks a label's font pixel by pixel, to 1 at the least, until the text fits, starting from the
 * parent's font so that earlier shrinking does not add up.
 */
#include "fitting_text.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

void set_fitting_text(QLabel& label, const QString& text)
{
    QFont font = label.parentWidget() ? label.parentWidget()->font() : QFont();
    const int room = label.contentsRect().width();
    for (int pixels = QFontInfo(font).pixelSize();
         pixels > 1 && QFontMetrics(font).horizontalAdvance(text) > room; --pixels)
        font.setPixelSize(pixels - 1);
    label.setFont(font);
    label.setText(text);
}
