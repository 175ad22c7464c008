/*
 * Computes the window's geometry by adding one VIEW_STEP per view beyond the first to the sizes
 * measured with one view.
 */
#include "view_layout.h"

#include <QtMath>

namespace history {

float window_height_twips(int view_count, float base_window_height_twips)
{
    return base_window_height_twips + float((view_count - 1) * VIEW_STEP * TWIPS_PER_PIXEL);
}

ViewLayout view_layout(int view_count, float base_panel_top, float base_window_height_twips)
{
    ViewLayout layout;
    for (int i = 0; i < view_count; ++i)
        layout.view_tops.append(i * VIEW_STEP);
    // Leaves out the last gap: three views start at 0, 130 and 260, and the bar's 388 pixels end
    // with the last view.
    layout.scroll_bar_height = view_count * VIEW_STEP - 2;
    layout.panel_top = qRound(base_panel_top + float((view_count - 1) * VIEW_STEP));
    layout.window_height =
        qRound(window_height_twips(view_count, base_window_height_twips) / TWIPS_PER_PIXEL);
    return layout;
}

} // namespace history
