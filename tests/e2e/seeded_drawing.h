#pragma once

#include "tekuri_client.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

// What one picture is made of, in canvas points: strokes, single clicks, a text stamp.
struct Drawing
{
    QList<QList<QPoint>> strokes;
    QList<QPoint> dots;
    QString stamp;
};

// Two strokes, a few dots and a short stamp of letters and digits, the same for one seed.
Drawing seeded_drawing(quint32 seed);
// Dots all over the canvas: a picture of several chunks.
Drawing dot_field();
// Draws the picture on the client's canvas, photographs the canvas into *canvas and presses
// Enter. Why it failed; empty on success.
QString draw_and_send(TekuriClient& client, const Drawing& drawing, QImage* canvas);
