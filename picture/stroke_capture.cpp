#include "stroke_capture.h"

#include "payload_budget.h"
#include "picture_string.h"
#include "text_stamp.h"

#include <algorithm>

namespace {

// Rounded first, then kept inside: 255.7 must give 255, not 256, which the field sends as 0.
// "Not at least 0" rather than "below 0", so that a NaN lands on the edge too.
int snap(float v, int size)
{
    if (!(v >= 0))
        return 0;
    if (v >= size)
        return size - 1;
    return std::min(picture::round_coordinate(v), size - 1);
}

} // namespace

StrokeCapture::StrokeCapture(ModMain& state, PictureSurface& canvas, PictureOutlet& outlet,
                             TextStamp& text_stamp)
    : m_state(state), m_canvas(canvas), m_outlet(outlet), m_text_stamp(text_stamp)
{
}

StrokeCapture::PressOutcome StrokeCapture::press(int button, float x, float y)
{
    if (button == LEFT_BUTTON) {
        m_pen_down = true;
        m_last_x = snap(x, picture::CANVAS_WIDTH);
        m_last_y = snap(y, picture::CANVAS_HEIGHT);
        start_stroke();
        return PressOutcome::Nothing;
    }
    if (button == RIGHT_BUTTON && !m_pen_down) {
        click_x_bef = float(snap(x, picture::CANVAS_WIDTH));
        click_y_bef = float(snap(y, picture::CANVAS_HEIGHT));
        return PressOutcome::ToolMenu;
    }
    return PressOutcome::Nothing;
}

void StrokeCapture::move(float x, float y, int tick_count)
{
    if (!m_pen_down || tick_count == m_last_move_tick)
        return;
    const int px = snap(x, picture::CANVAS_WIDTH);
    const int py = snap(y, picture::CANVAS_HEIGHT);
    QString& data = m_state.draw_data;
    if (data.isEmpty()) {
        // Sent or erased with the button held: the stroke goes on in the new picture.
        start_stroke();
    } else if (picture::move_cuts(data.size(), m_outlet.payload_budget())) {
        m_outlet.send_chunks(data);
        data = header(m_last_x, m_last_y);
    }
    if (px != m_last_x || py != m_last_y) {
        data += picture::point_group(px, py);
        m_canvas.set_pen_width(pen_width());
        m_canvas.draw_line(m_last_x, m_last_y, px, py, pen_color());
        m_last_x = px;
        m_last_y = py;
    }
    m_last_move_tick = tick_count;
}

bool StrokeCapture::release(int button)
{
    if (button != LEFT_BUTTON)
        return false;
    m_pen_down = false;
    return true;
}

void StrokeCapture::end_stroke()
{
    m_pen_down = false;
}

void StrokeCapture::send()
{
    if (!m_state.draw_data.isEmpty())
        m_outlet.send_chunks(m_state.draw_data);
    m_outlet.send_chunk(picture::END_MARKER);
    m_canvas.clear();
    m_state.draw_data.clear();
    start_afresh();
}

void StrokeCapture::erase()
{
    m_state.draw_data.clear();
    m_canvas.clear();
    m_outlet.send_chunk(picture::ERASE_MARKER);
    start_afresh();
}

// A header at the last point, in a new chunk when it would take this one past the budget.
void StrokeCapture::start_stroke()
{
    m_outlet.append_whole(m_state.draw_data, header(m_last_x, m_last_y),
                          picture::Whole::StrokeHeader);
    m_canvas.set_pen_width(pen_width());
    m_canvas.plot_point(m_last_x, m_last_y, pen_color());
}

QString StrokeCapture::header(int x, int y) const
{
    return picture::stroke_header(m_state.cur_color, pen_width(), x, y);
}

QRgb StrokeCapture::pen_color() const
{
    return 0xFF000000u | m_state.pen_colors[m_state.cur_color].color;
}

int StrokeCapture::pen_width() const
{
    return m_state.pen_widths[m_state.cur_width];
}

void StrokeCapture::start_afresh()
{
    m_text_stamp.click_x = 0;
    m_text_stamp.click_y = 0;
}
