#pragma once

#include <QList>
#include <QStringList>

class QWidget;

// A control and the fixed texts it shows, one at a time.
struct Caption
{
    QWidget* control = nullptr;
    QStringList texts;
};

// Pixels of width a control gives its one line of text before the style cuts it.
int text_room(const QWidget& control);

// Gives window the largest pixel size, up to that of the 9-point font at 96 dpi the layout
// was made for, at which every caption fits its control.
void fit_caption_font(QWidget& window, const QList<Caption>& captions);
