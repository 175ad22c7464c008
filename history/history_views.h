#pragma once

#include "image_surface.h"
#include "mod_main.h"
#include "view_layout.h"

#include <QImage>

#include <array>
#include <functional>

namespace history {

// The stacked history views and their scroll position, without widgets: the window paints
// each view's image and mirrors min/max/value in its scroll bar.
class HistoryViews
{
public:
    // Reads view_count, the palette and the picture maps from state.
    explicit HistoryViews(ModMain& state);

    // Called after min, max or value changed; mirror them with the scroll bar's signals
    // blocked, and forward the user's scrolling to set_value.
    std::function<void()> on_scroll_changed;

    int min() const { return m_min; }
    int max() const { return m_max; }
    // Picture number of the lowest view.
    int value() const { return m_value; }
    // Value limited to the range between min and max; a changed value redraws the views.
    void set_value(int value);

    // Redraws every view: its picture with the blue "time nick" caption, or white.
    void draw_all();
    // Rescrolls and redraws after view_count changed.
    void view_change();
    // Moves max, then value, to the newest picture (or to view_count when fewer are stored).
    void jump_to_newest();
    // Empties the picture maps (not the pending pictures) and blanks the views.
    void histclear();

    // Picture number shown by view i (it may be absent from the store).
    int picture_at(int view) const;
    // Whether view i shows a stored picture.
    bool has_picture(int view) const;
    // Whether picture k is in view and failed to replay whole at its last drawing.
    bool replay_failed(int k) const;
    // Surface of view i, 0 at the top; saving uses the lowest one as scratch.
    ImageSurface& surface(int view) { return m_views.at(view); }
    // Image of view i as shown, caption included.
    const QImage& image(int view) const { return m_views.at(view).image(); }

private:
    void set_min(int min);
    void set_max(int max);
    void draw_view(int view);
    void scroll_changed();

    ModMain& m_state;
    std::array<ImageSurface, MAX_VIEWS> m_views;
    std::array<bool, MAX_VIEWS> m_failed{};
    int m_min = 1;
    int m_max = 1;
    int m_value = 1;
};

} // namespace history
