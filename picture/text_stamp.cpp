#include "text_stamp.h"

#include "picture_string.h"

#include <algorithm>

namespace {

constexpr float LINE_STEP = 16;
constexpr float LAST_LINE_Y = 112;
constexpr float COLUMN_STEP = 84;
constexpr float LAST_COLUMN_X = 172;

// Ideographic spaces count too: a Japanese input method types them for the space bar.
bool is_blank(const QString& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c == u' ' || c == QChar(0x3000); });
}

} // namespace

TextStamp::TextStamp(ModMain& state, PictureSurface& canvas, PictureOutlet& outlet, EventPump& pump)
    : m_state(state), m_canvas(canvas), m_outlet(outlet), m_pump(pump)
{
}

void TextStamp::next_text_pos()
{
    click_y += LINE_STEP;
    if (click_y > LAST_LINE_Y) {
        click_y = LINE_STEP;
        click_x += COLUMN_STEP;
        if (click_x > LAST_COLUMN_X)
            click_x = 0;
    }
}

TextStamp::Opening TextStamp::open_from_keyboard()
{
    next_text_pos();
    return open();
}

TextStamp::Opening TextStamp::open_from_menu(float click_x_bef, float click_y_bef)
{
    click_x = click_x_bef;
    click_y = click_y_bef;
    return open();
}

bool TextStamp::commit(const QString& text)
{
    // A focus loss reported while this commit runs, or after it, belongs to the same opening.
    if (!m_open || m_committing)
        return false;
    m_committing = true;
    if (!is_blank(text))
        stamp(text);
    m_committing = false;
    m_open = false;
    return true;
}

bool TextStamp::cancel()
{
    if (!m_open || m_committing)
        return false;
    m_open = false;
    return true;
}

TextStamp::Opening TextStamp::open()
{
    m_open = true;
    return {click_x, click_y, 0xFF000000u | m_state.pen_colors[m_state.cur_color].color};
}

void TextStamp::stamp(const QString& text)
{
    m_pump.run_pending();
    m_canvas.set_fore_color(0xFF000000u | m_state.pen_colors[m_state.cur_color].color);
    m_canvas.set_current_xy(picture::round_coordinate(click_x), picture::round_coordinate(click_y));
    m_canvas.print_text(picture::as_received(text));
    const QString segment = picture::text_segment(m_state.cur_color, click_x, click_y, text);
    // A stamp that does not fit the room left goes whole into the next chunk.
    m_outlet.append_whole(m_state.draw_data, segment, picture::Whole::Chunk);
}
