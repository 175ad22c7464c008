/*
 * Carries the menus' views, pen width and colour to and from the kept choices. A colour is one
 * number running across the eraser and two pen lists: choose_color splits it to click the matching
 * item, and chosen_color rebuilds it from the check marks.
 */
#include "kept_tools.h"

#include "frm_menu.h"
#include "view_layout.h"

#include <QAction>

static_assert(KEPT_MOST_VIEWS == history::MAX_VIEWS);

namespace {

constexpr int DEFAULT_VIEWS = 3;
constexpr int DEFAULT_COLOR = 1;
constexpr int DEFAULT_WIDTH = 1;
// Palette indexes: the eraser, then the pens of the menu, then those of its submenu.
constexpr int FIRST_MENU_PEN = 1;
constexpr int FIRST_SUBMENU_PEN = 6;

// Color 7, for example, clicks item 7 - 6 = 1 of pen2.
void choose_color(FrmMenu& menu, int color)
{
    if (color == 0)
        menu.eraser_Click();
    else if (color < FIRST_SUBMENU_PEN)
        menu.pen_Click(color - FIRST_MENU_PEN);
    else
        menu.pen2_Click(color - FIRST_SUBMENU_PEN);
}

std::optional<int> checked(const QList<QAction*>& items)
{
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->isChecked())
            return i;
    }
    return std::nullopt;
}

std::optional<int> chosen_color(const FrmMenu& menu)
{
    if (menu.eraser->isChecked())
        return 0;
    if (const auto pen = checked(menu.pen))
        return *pen + FIRST_MENU_PEN;
    if (const auto pen = checked(menu.pen2))
        return *pen + FIRST_SUBMENU_PEN;
    return std::nullopt;
}

} // namespace

// The width first: a pen takes the width checked, the eraser its own.
void choose_kept_tools(FrmMenu& menu, const KeptChoices& kept)
{
    // Views are kept as a count but clicked by index: the default 3 clicks item 2.
    menu.view_Click(kept.views.value_or(DEFAULT_VIEWS) - 1);
    menu.pen_width_Click(kept.width.value_or(DEFAULT_WIDTH));
    choose_color(menu, kept.color.value_or(DEFAULT_COLOR));
}

void note_tools(const FrmMenu& menu, KeptChoices& choices)
{
    // With no view checked, the value already in choices stays; colour and width are overwritten
    // even when nothing is checked.
    if (const auto views = checked(menu.views))
        choices.views = *views + 1;
    choices.color = chosen_color(menu);
    choices.width = checked(menu.pen_width);
}
