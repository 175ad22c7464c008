#include "slow_pointer.h"

namespace {
constexpr int SHIFT_ONLY = 1;
}

SlowPointer::SlowPointer(PointerSpeed& speed) : m_speed(speed) {}

void SlowPointer::activate()
{
    // While the mode is on the speed in force is our own slowest one, not the user's.
    if (!m_mouse_speed_change_now)
        m_speed.save_current();
}

void SlowPointer::shift_rule(int shift)
{
    if (shift == SHIFT_ONLY && !m_mouse_speed_change_now) {
        m_speed.set_slowest();
        m_mouse_speed_change_now = true;
    } else if (shift != SHIFT_ONLY) {
        restore();
    }
}

void SlowPointer::restore()
{
    if (!m_mouse_speed_change_now)
        return;
    m_speed.restore_saved();
    m_mouse_speed_change_now = false;
}

void SlowPointer::tick(bool window_active, bool pointer_inside_panel, bool pen_down)
{
    if (!window_active || (!pointer_inside_panel && !pen_down))
        restore();
}

void SlowPointer::at_exit()
{
    restore();
}
