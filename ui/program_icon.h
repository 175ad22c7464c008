#pragma once

#include <QIcon>
#include <QImage>

class QPainter;

// The program's icon, drawn in code: a small canvas with a stroke and a pencil.
QIcon program_icon();
// The icon drawn into a square of size × size pixels.
QImage program_icon_image(int size);
// Draws the icon onto painter over (0, 0)-(size, size); the shapes scale with size.
void paint_program_icon(QPainter& painter, int size);
