#pragma once

#include "event_pump.h"
#include "image_surface.h"
#include "mod_main.h"
#include "picture_outlet.h"
#include "stroke_capture.h"
#include "text_stamp.h"

#include <random>

// Draws pictures as a user's hand does, through the program's stroke capture on a canvas of
// its own: the lines that reach the outlet are the ones the client sends.
class PictureHand
{
public:
    PictureHand(ModMain& state, PictureOutlet& outlet);

    // Random-walk strokes of 30 to 120 points, in every colour and pen width, until about
    // points are drawn; chunks that fill up go to the outlet as they would while drawing.
    void draw(unsigned seed, int points);
    // The send button: the rest of the picture and its end marker go to the outlet.
    void send();

private:
    void stroke(int length, std::mt19937& rng);

    ModMain& m_state;
    ImageSurface m_canvas;
    QtEventPump m_pump;
    TextStamp m_text_stamp;
    StrokeCapture m_capture;
    int m_tick = 0;
};
