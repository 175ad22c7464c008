#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// Compares a photograph of a surface with the picture it should show. A blue label drawn
// over the surface's top-left corner (the nickname, a caption) may change pixels there,
// each only towards blue, inside a box of the given size; any other difference is a fault,
// described in the result. Empty when they agree.
QString compare_under_label(const QImage& photo, const QImage& picture, QSize label_limit);
// How many pixels of the image have exactly this colour.
int count_pixels(const QImage& image, QRgb colour);
// Saves the screens side by side as build/e2e/<name>.png, for people to look at.
bool save_shot(const QString& name, const QList<QImage>& screens);
