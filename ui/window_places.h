#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// Moves window to place, its top left corner with the frame, then onto the current screens
// should they no longer show it there (screens change between runs). frame is the size the
// window will have with its frame.
void move_on_screen(QWidget& window, QPoint place, QSize frame);
