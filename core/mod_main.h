#pragma once

#include "shared_map.h"

#include <QString>

#include <array>
#include <functional>

// One palette entry: the menu caption (the source text, the menu shows its translation) and
// the colour as 0xRRGGBB.
struct PenColor
{
    QString name;
    unsigned color = 0;
};

constexpr int PALETTE_SIZE = 13;
using Palette = std::array<PenColor, PALETTE_SIZE>;
using PenWidths = std::array<int, 4>;

// The shared drawing state and tables, one instance per run.
struct ModMain
{
    Palette pen_colors{};
    PenWidths pen_widths{};
    int cur_color = 0;
    int cur_width = 0;
    int view_count = 0;
    int sel_view = 0;
    QString draw_data;

    SharedMap<QString> pending_pics;
    SharedMap<int> pic_store;
    SharedMap<int> pic_sender;
    SharedMap<int> pic_time;
    SharedMap<int> member_list;
};

// The program's one shared state.
ModMain& modMain();

// Creates the maps and tables, sets the current tool, then shows the connection window.
void startup(ModMain& state, const std::function<void()>& show_connection_window);
