#pragma once

#include "twips.h"

#include <QList>

// Where the history views, their scroll bar and the lower panel sit for a number of views.
namespace history {

constexpr int MAX_VIEWS = 5;
// 128 pixels of view and 2 pixels of gap.
constexpr int VIEW_STEP = 130;
constexpr int VIEW_LEFT = 2;
constexpr int SCROLL_BAR_LEFT = 260;
constexpr int SCROLL_BAR_WIDTH = 25;
// Top of the lower panel in a freshly loaded window, laid out for one view.
constexpr int LOADED_PANEL_TOP = 132;

struct ViewLayout
{
    QList<int> view_tops;
    int scroll_bar_height = 0;
    int panel_top = 0;
    int window_height = 0;

    bool operator==(const ViewLayout&) const = default;
};

// Layout for view_count views; base_panel_top in pixels and base_window_height_twips (the
// outer height in twips) are the window's values when it was loaded for one view.
ViewLayout view_layout(int view_count, float base_panel_top, float base_window_height_twips);

// Outer window height in twips for view_count views.
float window_height_twips(int view_count, float base_window_height_twips);

} // namespace history
