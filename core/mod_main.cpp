/*
 * Holds the one shared state and gives it its starting values. modMain() builds it on the first
 * call and returns the same object from then on; startup() empties the maps, fills the palette and
 * widths, and only then opens the window.
 */
#include "mod_main.h"

ModMain& modMain()
{
    static ModMain state;
    return state;
}

static Palette make_palette()
{
    return {{
        {QStringLiteral("消しゴム"), 0xFFFFFF},
        {QStringLiteral("くろ"), 0x000000},
        {QStringLiteral("あお"), 0x0000FF},
        {QStringLiteral("あか"), 0xFF0000},
        {QStringLiteral("みどり"), 0x00C000},
        {QStringLiteral("きいろ"), 0xF0E000},
        {QStringLiteral("はいいろ"), 0xC0C0C0},
        {QStringLiteral("みずいろ"), 0xB0E0E6},
        {QStringLiteral("はだいろ"), 0xF5DEB3},
        {QStringLiteral("オレンジ"), 0xFFA500},
        {QStringLiteral("ちゃいろ"), 0x8B4513},
        {QStringLiteral("ピンク"), 0xFF69B4},
        {QStringLiteral("むらさき"), 0x9932CC},
    }};
}

void startup(ModMain& state, const std::function<void()>& show_connection_window)
{
    state.pic_store.remove_all();
    state.pic_time.remove_all();
    state.pic_sender.remove_all();
    state.pending_pics.remove_all();
    state.member_list.remove_all();
    state.pen_colors = make_palette();
    state.pen_widths = {1, 2, 4, 9};
    state.cur_color = 1;
    state.view_count = 1;
    state.cur_width = 0;
    state.sel_view = 0;
    // Comes last because the callback may read the state, which is complete only now.
    show_connection_window();
}
