#pragma once

#include "image_surface.h"
#include "mod_main.h"
#include "replay.h"

#include <QImage>
#include <QRandomGenerator>
#include <QStringList>

// What a history view must show, made afresh for every look: the stored picture replayed on
// a new surface with its blue "time nick" caption, or white.
namespace fresh_view {

struct Shown
{
    QImage image;
    bool failed = false;
};

inline Shown of(ModMain& state, int k)
{
    ImageSurface surface;
    Shown shown;
    if (state.pic_store.contains(k)) {
        try {
            draw(surface, state.pic_store.value(k), state.pen_colors);
        } catch (const ReplayError&) {
            shown.failed = true;
        }
        surface.set_fore_color(0xFF0000FF);
        surface.set_current_xy(0, 0);
        surface.print_text(state.pic_time.value(k) + u' ' + state.pic_sender.value(k));
    }
    shown.image = surface.image();
    return shown;
}

// The pieces of a random picture as a sender sends them: one to four strokes of one to six
// points, any colour and width. In a broken picture one stroke's colour digit, D, is
// outside the palette.
inline QStringList random_pieces(QRandomGenerator& random, bool broken)
{
    const int strokes = random.bounded(1, 5);
    const int broken_stroke = broken ? random.bounded(strokes) : -1;
    QStringList pieces;
    for (int s = 0; s < strokes; ++s) {
        const int color = s == broken_stroke ? 0xD : random.bounded(PALETTE_SIZE);
        QString piece = QString::asprintf("_%X%d", color, random.bounded(1, 10));
        for (int p = random.bounded(1, 7); p > 0; --p)
            piece += QString::asprintf("%02X%02X", random.bounded(256), random.bounded(128));
        pieces.append(piece);
    }
    return pieces;
}

} // namespace fresh_view
