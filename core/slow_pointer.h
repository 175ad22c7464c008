#pragma once

#include "pointer_speed.h"

// The main window's slow-pointer mode: while Shift is held over the lower panel the
// system pointer runs at its slowest, for fine strokes.
class SlowPointer
{
public:
    explicit SlowPointer(PointerSpeed& speed);

    // The window became active: remembers the speed in force unless the mode is on.
    void activate();
    // A mouse move with the modifier state shift (1 Shift, 2 Ctrl, 4 Alt, added up).
    void shift_rule(int shift);
    // Puts the remembered speed back and turns the mode off, if it is on.
    void restore();
    // The 20 ms watchdog: ends the mode when the pointer leaves the panel outside a
    // stroke, or when the window is not active.
    void tick(bool window_active, bool pointer_inside_panel, bool pen_down);
    // The program ends: never leave the desktop with the slowest speed.
    void at_exit();
    // Whether the mode is on (the speed is lowered by this window).
    bool on() const { return m_mouse_speed_change_now; }

private:
    PointerSpeed& m_speed;
    bool m_mouse_speed_change_now = false;
};
