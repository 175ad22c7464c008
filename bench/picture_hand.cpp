#include "picture_hand.h"

#include "picture_string.h"

#include <algorithm>

namespace {

constexpr int STEP = 6;

// Both ends are inclusive, hence the - 1 on sizes below.
int uniform(std::mt19937& rng, int low, int high)
{
    return std::uniform_int_distribution(low, high)(rng);
}

} // namespace

PictureHand::PictureHand(ModMain& state, StrokeCapture& capture)
    : m_state(state), m_capture(capture)
{
}

void PictureHand::draw(unsigned seed, int points)
{
    std::mt19937 rng(seed);
    for (int drawn = 0; drawn < points;) {
        // The last stroke is cut to what is left: after 200 of 250 points it gets at most 50, even
        // fewer than 30.
        const int length = std::min(uniform(rng, 30, 120), points - drawn);
        stroke(length, rng);
        drawn += length;
    }
}

// The tool menu's colour and width first, then a press, the moves and the release.
void PictureHand::stroke(int length, std::mt19937& rng)
{
    m_state.cur_color = uniform(rng, 0, PALETTE_SIZE - 1);
    m_state.cur_width = uniform(rng, 0, int(m_state.pen_widths.size()) - 1);
    int x = uniform(rng, 0, picture::CANVAS_WIDTH - 1);
    int y = uniform(rng, 0, picture::CANVAS_HEIGHT - 1);
    m_capture.press(StrokeCapture::LEFT_BUTTON, float(x), float(y));
    // The press is the first point, so 30 points take 29 moves.
    for (int i = 1; i < length; ++i) {
        x = std::clamp(x + uniform(rng, -STEP, STEP), 0, picture::CANVAS_WIDTH - 1);
        y = std::clamp(y + uniform(rng, -STEP, STEP), 0, picture::CANVAS_HEIGHT - 1);
        // The capture takes one move per tick of the window's 20 ms timer.
        m_capture.move(float(x), float(y), ++m_tick);
    }
    m_capture.release(StrokeCapture::LEFT_BUTTON);
}

void PictureHand::send()
{
    m_capture.send();
}
