#pragma once

#include "mod_main.h"
#include "picture_outlet.h"
#include "picture_surface.h"

#include <QRgb>

class TextStamp;

// Turns pointer input on the canvas into stroke segments in draw_data, drawn at once, and
// sends or erases the picture.
class StrokeCapture
{
public:
    static constexpr int LEFT_BUTTON = 1;
    static constexpr int RIGHT_BUTTON = 2;

    // What the window does after a press.
    enum class PressOutcome
    {
        Nothing,
        // End the slow-pointer mode, then pop up the tool menu at the pointer.
        ToolMenu,
    };

    StrokeCapture(ModMain& state, PictureSurface& canvas, PictureOutlet& outlet,
                  TextStamp& text_stamp);

    // A press on the canvas while the text box is hidden (button 1 left, 2 right).
    PressOutcome press(int button, float x, float y);
    // A pointer move over the canvas, after the slow-pointer Shift rule has run.
    void move(float x, float y, int tick_count);
    // A release on the canvas; true for the left button: the window ends the slow-pointer mode.
    bool release(int button);
    // Send: the rest of draw_data and the end marker go out; the canvas starts afresh.
    void send();
    // Erase: draw_data is dropped and the erase marker goes out; the canvas starts afresh.
    void erase();
    // The stroke ends without a release: the window hides, or a text stamp opens.
    void end_stroke();

    // A stroke is in progress.
    bool pen_down() const { return m_pen_down; }

    // Where the last right press on the canvas was.
    float click_x_bef = 0;
    float click_y_bef = 0;

private:
    void start_stroke();
    QString header(int x, int y) const;
    QRgb pen_color() const;
    int pen_width() const;
    void start_afresh();

    ModMain& m_state;
    PictureSurface& m_canvas;
    PictureOutlet& m_outlet;
    TextStamp& m_text_stamp;
    bool m_pen_down = false;
    int m_last_x = 0;
    int m_last_y = 0;
    int m_last_move_tick = 0;
};
