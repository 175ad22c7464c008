#include "history_views.h"

#include "image_surface.h"
#include "replay.h"

#include <algorithm>

namespace history {

HistoryViews::HistoryViews(ModMain& state, qsizetype history_bytes, qsizetype read_back_bytes)
    : m_state(state), m_renderings(state), m_read_back(read_back_bytes),
      m_blank(ImageSurface().image()), m_history_bytes(history_bytes)
{
    m_images.fill(m_blank);
}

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
    if (!move_value(value))
        return;
    scroll_changed();
    draw_all();
}

bool HistoryViews::move_value(int value)
{
    const int clamped = std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max));
    if (clamped == m_value)
        return false;
    m_value = clamped;
    return true;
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
    const int k = picture_at(view);
    // A picture read back may have left the readings since; its rendering is on show.
    return m_state.pic_store.contains(k) ||
           (k < m_oldest && k >= first() && m_shown.at(view) != BLANK);
}

void HistoryViews::read_back_from(OlderPictures* older, int first)
{
    if (!older && !m_read_back.active())
        return;
    m_read_back.set_source(older, first);
    m_min = lowest_min();
    if (m_max < m_min)
        m_max = m_min;
    const bool moved = move_value(m_value);
    scroll_changed();
    if (moved)
        draw_all();
}

int HistoryViews::first() const
{
    return m_read_back.active() ? std::min(m_read_back.first(), m_oldest) : m_oldest;
}

QString HistoryViews::picture(int k)
{
    const std::optional<Filed> found = filed(k);
    return found ? QString::fromUtf8(found->text) : QString();
}

std::optional<HistoryViews::Filed> HistoryViews::filed(int k)
{
    if (m_state.pic_store.contains(k))
        return Filed{m_state.pic_store.stored(k),
                     m_state.pic_time.value(k) + u' ' + m_state.pic_sender.value(k)};
    if (k >= m_oldest)
        return std::nullopt;
    const ReadBack::Picture* read =
        m_read_back.get(k, picture_at(0) - margin(),
                        std::min(picture_at(m_state.view_count - 1) + margin(), m_oldest - 1));
    if (!read)
        return std::nullopt;
    return Filed{read->text, read->time + u' ' + read->sender};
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
    // As many pictures again on each side as are in view: a page back and forth comes back
    // without replaying, and at most three views' worth of images is kept.
    m_renderings.keep_only(picture_at(0) - margin(), picture_at(m_state.view_count - 1) + margin());
}

// Views share the images of the renderings; only a view that comes to show something else
// is told to repaint.
void HistoryViews::draw_view(int view)
{
    const int k = picture_at(view);
    const std::optional<Filed> picture = filed(k);
    const PictureRenderings::Rendering* rendering =
        picture ? &m_renderings.get(k, picture->text, picture->caption) : nullptr;
    m_failed.at(view) = rendering && rendering->failed;
    const int shown = rendering ? rendering->serial : BLANK;
    if (m_shown.at(view) != shown)
        show(view, rendering ? rendering->image : m_blank, shown);
}

void HistoryViews::show(int view, const QImage& image, int shown)
{
    m_shown.at(view) = shown;
    m_images.at(view) = image;
    if (on_view_changed)
        on_view_changed(view);
}

bool HistoryViews::draw_uncaptioned(int view, int k)
{
    ImageSurface surface;
    bool whole = true;
    try {
        draw(surface, m_state.pic_store.value(k), m_state.pen_colors);
    } catch (const ReplayError&) {
        whole = false;
    }
    // Matching no rendering, it is replaced at the view's next drawing.
    show(view, surface.image(), UNKNOWN);
    return whole;
}

void HistoryViews::view_change()
{
    m_renderings.clear();
    blank_from(m_state.view_count);
    set_min(lowest_min());
    jump_to_newest();
    draw_all();
}

void HistoryViews::jump_to_newest()
{
    // Filing may have let the oldest pictures go: the range starts at the oldest kept.
    m_min = lowest_min();
    const int newest = std::max(m_min, this->newest());
    m_max = newest;
    const bool moved = move_value(newest);
    // Told once: a scroll bar shown with the new range but the old value would repaint for
    // nothing at every filing.
    scroll_changed();
    if (moved)
        draw_all();
}

void HistoryViews::histclear()
{
    forget_all();
    set_min(lowest_min());
    set_max(m_state.view_count);
    set_value(m_state.view_count);
}

void HistoryViews::restart_after(int last)
{
    forget_all();
    m_oldest = last + 1;
}

void HistoryViews::forget_all()
{
    m_state.pic_store.remove_all();
    m_state.pic_sender.remove_all();
    m_state.pic_time.remove_all();
    m_held = 0;
    m_oldest = 1;
    m_read_back.clear();
    m_renderings.clear();
    blank_from(0);
}

int HistoryViews::file(const QString& picture, const QString& nick, const QString& time)
{
    const int number = newest() + 1;
    keep(number, picture, nick, time);
    while (m_held > m_history_bytes && m_oldest < number)
        forget_oldest();
    return number;
}

bool HistoryViews::file_older(const QString& picture, const QString& nick, const QString& time)
{
    const int number = m_oldest - 1;
    if (number < 1)
        return false;
    const bool first = newest() < m_oldest;
    keep(number, picture, nick, time);
    if (!first && m_held > m_history_bytes) {
        forget(number);
        return false;
    }
    m_oldest = number;
    return true;
}

void HistoryViews::keep(int number, const QString& picture, const QString& nick,
                        const QString& time)
{
    m_state.pic_store.add(number, picture);
    m_state.pic_sender.assign(number, nick);
    m_state.pic_time.assign(number, time);
    m_held += cost(number);
}

qsizetype HistoryViews::cost(int k) const
{
    return m_state.pic_store.stored_size(k) + m_state.pic_sender.stored_size(k) +
           m_state.pic_time.stored_size(k) + FILED_PICTURE_OVERHEAD;
}

// Saved files keep what leaves memory; the range's move upwards is all the user sees.
void HistoryViews::forget_oldest()
{
    forget(m_oldest);
    ++m_oldest;
}

void HistoryViews::forget(int k)
{
    m_held -= cost(k);
    m_state.pic_store.remove(k);
    m_state.pic_sender.remove(k);
    m_state.pic_time.remove(k);
}

// The views beyond view_count keep no picture alive.
void HistoryViews::blank_from(int first)
{
    for (int view = first; view < MAX_VIEWS; ++view) {
        m_failed.at(view) = false;
        if (m_shown.at(view) != BLANK)
            show(view, m_blank, BLANK);
    }
}

} // namespace history
