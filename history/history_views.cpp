#include "history_views.h"

#include "replay.h"

#include <algorithm>

namespace history {

namespace {
constexpr QRgb CAPTION_COLOR = 0xFF0000FF;
}

HistoryViews::HistoryViews(ModMain& state) : m_state(state) {}

void HistoryViews::set_min(int min)
{
    m_min = min;
    scroll_changed();
}

void HistoryViews::set_max(int max)
{
    m_max = max;
    scroll_changed();
}

void HistoryViews::set_value(int value)
{
    const int clamped = std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max));
    if (clamped == m_value)
        return;
    m_value = clamped;
    scroll_changed();
    draw_all();
}

void HistoryViews::scroll_changed()
{
    if (on_scroll_changed)
        on_scroll_changed();
}

int HistoryViews::picture_at(int view) const
{
    return m_value - (m_state.view_count - 1) + view;
}

bool HistoryViews::has_picture(int view) const
{
    return m_state.pic_store.contains(picture_at(view));
}

bool HistoryViews::replay_failed(int k) const
{
    const int view = k - picture_at(0);
    return view >= 0 && view < m_state.view_count && m_failed.at(view);
}

void HistoryViews::draw_all()
{
    for (int i = 0; i < m_state.view_count; ++i)
        draw_view(i);
}

void HistoryViews::draw_view(int view)
{
    ImageSurface& surface = m_views.at(view);
    const int k = picture_at(view);
    m_failed.at(view) = false;
    if (!m_state.pic_store.contains(k)) {
        surface.clear();
        return;
    }
    // One picture that cannot be replayed keeps what it drew; the caption and the other
    // views must still appear.
    try {
        draw(surface, m_state.pic_store.value(k), m_state.pen_colors);
    } catch (const ReplayError&) {
        m_failed.at(view) = true;
    }
    surface.set_fore_color(CAPTION_COLOR);
    surface.set_current_xy(0, 0);
    surface.print_text(m_state.pic_time.value(k) + u' ' + m_state.pic_sender.value(k));
}

void HistoryViews::view_change()
{
    set_min(m_state.view_count);
    jump_to_newest();
    draw_all();
}

void HistoryViews::jump_to_newest()
{
    const int newest = std::max(m_state.view_count, m_state.pic_store.count());
    set_max(newest);
    set_value(newest);
}

void HistoryViews::histclear()
{
    m_state.pic_store.remove_all();
    m_state.pic_sender.remove_all();
    m_state.pic_time.remove_all();
    for (int i = 0; i < m_state.view_count; ++i)
        m_views.at(i).clear();
    set_min(m_state.view_count);
    set_max(m_state.view_count);
    set_value(m_state.view_count);
}

} // namespace history
