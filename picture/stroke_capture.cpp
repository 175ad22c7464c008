#include "stroke_capture.h"

#include "picture_string.h"
#include "text_stamp.h"

namespace {

// "Not at least 0" rather than "below 0", so that a NaN lands on the edge too.
float clamp_to_canvas(float v, int size)
{
    if (!(v >= 0))
        return 0;
    if (v >= size)
        return static_cast<float>(size - 1);
    return v;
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
        m_last_x = x;
        m_last_y = y;
        m_state.draw_data += header(x, y);
        m_canvas.set_pen_width(pen_width());
        m_canvas.plot_point(picture::round_coordinate(x), picture::round_coordinate(y),
                            pen_color());
        return PressOutcome::Nothing;
    }
    if (button == RIGHT_BUTTON && !m_pen_down) {
        click_x_bef = x;
        click_y_bef = y;
        return PressOutcome::ToolMenu;
    }
    return PressOutcome::Nothing;
}

void StrokeCapture::move(float x, float y, int tick_count)
{
    if (!m_pen_down || tick_count == m_last_move_tick)
        return;
    x = clamp_to_canvas(x, picture::CANVAS_WIDTH);
    y = clamp_to_canvas(y, picture::CANVAS_HEIGHT);
    QString& data = m_state.draw_data;
    if (data.size() >= picture::CHUNK_LIMIT) {
        m_outlet.send_chunk(data);
        data = header(m_last_x, m_last_y);
    }
    if (x != m_last_x || y != m_last_y) {
        data += picture::point_group(x, y);
        m_canvas.set_pen_width(pen_width());
        m_canvas.draw_line(picture::round_coordinate(m_last_x), picture::round_coordinate(m_last_y),
                           picture::round_coordinate(x), picture::round_coordinate(y), pen_color());
        m_last_x = x;
        m_last_y = y;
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

void StrokeCapture::Command1_Click()
{
    if (!m_state.draw_data.isEmpty())
        m_outlet.send_chunk(m_state.draw_data);
    m_outlet.send_chunk(picture::END_MARKER);
    m_canvas.clear();
    m_state.draw_data.clear();
    start_afresh();
}

void StrokeCapture::Command2_Click()
{
    m_state.draw_data.clear();
    m_canvas.clear();
    m_outlet.send_chunk(picture::ERASE_MARKER);
    start_afresh();
}

QString StrokeCapture::header(float x, float y) const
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
