/*
 * Owns the one shared state and gives it its starting values. startup() empties the maps, fills
 * the colour and width tables and selects the first tool, and only then calls the function that
 * shows the connection window, so whatever that window uses is already in place.
 */
#include "mod_main.h"

ModMain& modMain()
{
    // Built at the first call, so code that runs during static initialisation can use it too.
    static ModMain state;
    return state;
}

static Palette make_palette()
{
    // The position in this table is the colour's index, which the settings file also keeps:
    // reordering entries would change what a stored number means.
    return {{
        {QStringLiteral(QT_TRANSLATE_NOOP("Palette", "消しゴム")), 0xFFFFFF},
        {QStringLiteral(QT_TRANSLATE_NOOP("Palette", "くろ")), 0x000000},
        {QStringLiteral(QT_TRANSLATE_NOOP("Palette", "あお")), 0x0000FF},
        {QStringLiteral(QT_TRANSLATE_NOOP("Palette", "あか")), 0xFF0000},
        {QStringLiteral(QT_TRANSLATE_NOOP("Palette", "みどり")), 0x00C000},
        {QStringLiteral(QT_TRANSLATE_NOOP("Palette", "きいろ")), 0xF0E000},
        {QStringLiteral(QT_TRANSLATE_NOOP("Palette", "はいいろ")), 0xC0C0C0},
        {QStringLiteral(QT_TRANSLATE_NOOP("Palette", "みずいろ")), 0xB0E0E6},
        {QStringLiteral(QT_TRANSLATE_NOOP("Palette", "はだいろ")), 0xF5DEB3},
        {QStringLiteral(QT_TRANSLATE_NOOP("Palette", "オレンジ")), 0xFFA500},
        {QStringLiteral(QT_TRANSLATE_NOOP("Palette", "ちゃいろ")), 0x8B4513},
        {QStringLiteral(QT_TRANSLATE_NOOP("Palette", "ピンク")), 0xFF69B4},
        {QStringLiteral(QT_TRANSLATE_NOOP("Palette", "むらさき")), 0x9932CC},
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
    // Indexes, not values: colour 1 is black, as 0 is the eraser, and width 0 selects the pen 1
    // wide.
    state.cur_color = 1;
    state.view_count = 1;
    state.cur_width = 0;
    state.sel_view = 0;
    show_connection_window();
}
