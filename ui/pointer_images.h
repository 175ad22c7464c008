#pragma once

#include <QCursor>

// The canvas pointers, drawn in code as 32 x 32 one-bit images.
QCursor pen_cursor();    // a pencil pointing to the upper left, hot spot (4, 5)
QCursor eraser_cursor(); // a 7 x 7 white square with a black border, hot spot (7, 8)
