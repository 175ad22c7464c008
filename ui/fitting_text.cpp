#include "fitting_text.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace {

// The first characters of text, without half of a surrogate pair at the end.
QString first_characters(const QString& text, qsizetype count)
{
    if (text.size() <= count)
        return text;
    if (count > 0 && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

bool fits(QFont font, int pixels, const QString& text, int room)
{
    font.setPixelSize(pixels);
    return QFontMetrics(font).horizontalAdvance(text) <= room;
}

// The largest pixel size below largest at which text fits, or 1. Widths grow about in
// proportion to the size, so the search starts where that puts it and takes a step or two.
int fitting_pixels(const QFont& font, const QString& text, int room, int largest, int width)
{
    int pixels = std::clamp(int(qint64(largest) * std::max(room, 0) / width), 1, largest - 1);
    while (pixels > 1 && !fits(font, pixels, text, room))
        --pixels;
    while (pixels + 1 < largest && fits(font, pixels + 1, text, room))
        ++pixels;
    return pixels;
}

} // namespace

void set_fitting_text(QLabel& label, const QString& text)
{
    QFont font = label.parentWidget() ? label.parentWidget()->font() : QFont();
    const int room = label.contentsRect().width();
    const QString shown = first_characters(text, std::max(room, 1));
    const int pixels = QFontInfo(font).pixelSize();
    const int width = QFontMetrics(font).horizontalAdvance(shown);
    if (width > room && pixels > 1)
        font.setPixelSize(fitting_pixels(font, shown, room, pixels, width));
    label.setFont(font);
    label.setText(shown);
}
