#pragma once

#include "event_pump.h"
#include "mod_main.h"
#include "picture_outlet.h"
#include "picture_surface.h"

#include <QRgb>

// Short texts typed over the canvas: the stamp position, the text box's opening and
// closing, and the commit that prints the text and appends its segment to draw_data.
class TextStamp
{
public:
    // Where the window places its text box, and the box's text colour.
    struct Opening
    {
        float x = 0;
        float y = 0;
        QRgb color = 0;
    };

    TextStamp(ModMain& state, PictureSurface& canvas, PictureOutlet& outlet, EventPump& pump);

    // Top-left corner of the next stamp and of the text box.
    float click_x = 0;
    float click_y = 0;

    // Steps to the next of the 21 stamp positions: three columns of seven lines.
    void next_text_pos();
    // Space or an input-method start: the next position, then the box opens there.
    Opening open_from_keyboard();
    // "文字入力": the box opens where the right press was.
    Opening open_from_menu(float click_x_bef, float click_y_bef);
    // Enter, focus loss, canvas press; true if this closed the box: hide, empty, focus canvas.
    bool commit(const QString& text);
    // Esc: closes the box without drawing; true as for commit.
    bool cancel();
    // The box is shown, also while a commit lets pending events run.
    bool is_open() const { return m_open; }

private:
    Opening open();
    void stamp(const QString& text);

    ModMain& m_state;
    PictureSurface& m_canvas;
    PictureOutlet& m_outlet;
    EventPump& m_pump;
    bool m_open = false;
    bool m_committing = false;
};
