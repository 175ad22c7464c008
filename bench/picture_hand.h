#pragma once

#include "mod_main.h"
#include "stroke_capture.h"

#include <random>

// Draws pictures as a user's hand does, through a session's stroke capture: the lines it
// queues are the ones the client sends.
class PictureHand
{
public:
    PictureHand(ModMain& state, StrokeCapture& capture);

    // Random-walk strokes of 30 to 120 points, in every colour and pen width, until about
    // points are drawn; chunks that fill up are queued as they would be while drawing.
    void draw(unsigned seed, int points);
    // The send button: the rest of the picture and its end marker are queued.
    void send();

private:
    void stroke(int length, std::mt19937& rng);

    ModMain& m_state;
    StrokeCapture& m_capture;
    int m_tick = 0;
};
